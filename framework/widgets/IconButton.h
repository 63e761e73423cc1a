#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber
{
/** A push button showing a stroked icon on the 24-unit grid. It clicks on a release inside it and on
    Return; an inactive button is drawn faint and ignores both.
*/
class IconButton : public juce::Component
{
public:
    /** The title is the help text up to its first ":". */
    IconButton (const juce::Path& icon, const juce::String& help);
    ~IconButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The action. */
    std::function<void()> onClick;

    juce::Path icon;
    /** Shows the button as switched on (accent tint). */
    bool lit = false;
    /** An inactive button ignores clicks and Return. */
    bool active = true;
    /** Under the instrument skin: drawn white for a dark background. */
    bool onDark = false;

    bool isHovered() const noexcept { return hover; }
    bool isPressed() const noexcept { return pressed; }

private:
    void click();

    bool hover = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace tamber
