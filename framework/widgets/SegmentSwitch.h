#pragma once

#include "editor/paint/CachedDropShadow.h"
#include "editor/paint/Finish.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber::vesk
{
/** A glass window of two or more segments, one of them selected; or a single on/off segment, which
    alone can have none selected (-1, off). The user's picks are reported through onSelect; setSelected
    only shows a state.
*/
class SegmentSwitch : public juce::Component
{
public:
    /** segments: at least one label. */
    SegmentSwitch (juce::StringArray segments, const juce::String& title);
    ~SegmentSwitch() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Shows the index (limited to the legal range); does not call onSelect. */
    void setSelected (int index);

    /** The user's choice: nothing when it equals the selection or the switch is disabled; otherwise the
        index is limited, shown, and reported to onSelect (also when limiting brought it back).
    */
    void pick (int index);

    int getSelected() const noexcept { return selected; }
    int getNumSegments() const noexcept { return segments.size(); }

    /** Told the index the user picked. */
    std::function<void (int)> onSelect;
    /** Colour finish of the glass; empty = purple. */
    std::function<Finish()> finish;

private:
    int lowestIndex() const noexcept;
    int limited (int index) const noexcept;
    int toggledIndex() const noexcept;
    bool isOffOn() const;

    const juce::StringArray segments;
    int selected = 0;
    CachedDropShadow capShadow { juce::Colours::black.withAlpha (0.7f), 3, { 0, 1 } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentSwitch)
};
} // namespace tamber::vesk
