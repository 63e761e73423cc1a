#pragma once

#include "editor/paint/Finish.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace tamber::vesk
{
/** A glass window that shows a value and opens a popup menu. What it shows and does comes from its
    callbacks (a binding such as ChoiceAttachment fills them); an empty callback makes its feature absent.
*/
class GlassDropdown : public juce::Component
{
public:
    GlassDropdown();
    ~GlassDropdown() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    void enablementChanged() override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Opens the menu that fillMenu fills, under the dropdown and at least as wide; its items carry
        their own actions. Nothing when disabled or without fillMenu.
    */
    void showPopup();

    /** The text shown. */
    std::function<juce::String()> text;
    /** Optional icon (24-unit grid) at the left. */
    std::function<juce::Path()> icon;
    /** Fills the popup menu. */
    std::function<void (juce::PopupMenu&)> fillMenu;
    /** Colour finish of the glass; empty = purple. */
    std::function<Finish()> finish;
    /** Keyboard stepping: the current item, the number of items, and choosing one. */
    std::function<int()> index;
    std::function<int()> count;
    std::function<void (int)> select;

    /** What the window shows of text(), upper-cased: a leading number before the first blank and the
        unit after it, or the whole text as the number with no unit.
    */
    std::pair<juce::String, juce::String> shownNumberAndUnit() const;

    bool isHovered() const noexcept { return hover; }

private:
    bool hover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassDropdown)
};
} // namespace tamber::vesk
