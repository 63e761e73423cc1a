#pragma once

#include "editor/paint/AnimatedValue.h"
#include "editor/paint/FrameDelta.h"
#include "editor/platform/FrameClock.h"
#include "widgets/ControlAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tamber
{
/** An on/off pill with a caption. Bound to a parameter, each click is one complete parameter gesture
    (one undo step) and the chip follows the parameter; unbound, it keeps its own state.
*/
class ToggleChip : public juce::Component
{
public:
    /** With a parameter the chip is bound to it (through the undo manager). */
    ToggleChip (const juce::String& text, juce::RangedAudioParameter* parameter = nullptr,
                juce::UndoManager* undoManager = nullptr);
    ~ToggleChip() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Switches the state, as a click does: through the parameter when bound; then onToggle. */
    void toggle();

    /** The display-refresh step (timestamp in seconds); true when the chip repainted. */
    bool advanceFrame (double timestampSeconds);

    /** Called after every toggle with the new state. */
    std::function<void (bool)> onToggle;
    /** When set, an Alt-click calls it instead of toggling. */
    std::function<void()> onAltClick;

    /** Caption (also the title). The owner may change it (the Match chip shows its gain), then repaints. */
    juce::String text;

    /** The state. The owner may set it, with onAnim.target, to show a state that lives elsewhere. */
    bool on = false;
    /** The on colour is the palette's red instead of the accent. */
    bool redWhenOn = false;
    /** Draws icon (24-unit grid) before the caption. */
    bool showIcon = false;
    juce::Path icon;

    AnimatedValue hoverAnim { 0.0f, 0.0f, 80.0f };
    AnimatedValue onAnim { 0.0f, 0.0f, 70.0f };

private:
    void parameterChanged (float value);
    void paintPill (juce::Graphics& g, juce::Colour onColour, float h, float f);
    void paintKey (juce::Graphics& g, juce::Colour onColour, float h, float f);

    std::unique_ptr<ControlAttachment> attachment;
    FrameDelta frameDelta;
    FrameClock vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleChip)
};
} // namespace tamber
