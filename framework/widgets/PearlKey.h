#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber::vesk
{
/** A square light key with an icon, lit while isOn() is true. It acts on press, not on release. */
class PearlKey : public juce::Component
{
public:
    PearlKey (const juce::Path& icon, const juce::String& title);
    ~PearlKey() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    std::function<void()> onClick;
    /** The lit state; empty = never lit, and no on/off state for screen readers. */
    std::function<bool()> isOn;
    /** Icon on the 24-unit grid. */
    juce::Path icon;

    bool isHovered() const noexcept { return hover; }

private:
    void press();

    bool hover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PearlKey)
};

/** The pearl key's face in the area: shadow, well, face (pressed in when lit), edges and icon; hover
    (0..1) brightens the face.
*/
void paintPearlKey (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& icon, bool lit,
                    float hover);
} // namespace tamber::vesk
