#pragma once

#include "editor/paint/Accent.h"
#include "editor/paint/AnimatedValue.h"
#include "editor/paint/FrameDelta.h"
#include "editor/platform/FrameClock.h"
#include "widgets/ControlAttachment.h"
#include "widgets/WheelSteps.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tamber
{
/** The rotary control of one host-automatable parameter: a dial with a caption and a value readout,
    driven by dragging, the wheel, the keys, a right-click menu and typed values. Every value it sets goes
    through setNormalised, so that each user action is one host gesture and one undo step.
*/
class Knob : public juce::Component
{
public:
    enum class Style
    {
        unipolar = 0, // value arc from the minimum
        bipolar = 1   // value arc from the centre
    };

    /** Matters only under the instrument skin. */
    enum class Size
    {
        large = 0,
        medium = 1,
        small = 2
    };

    Knob (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager, const juce::String& label,
          Style style);
    ~Knob() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The one value setter: limits v to 0..1, passes it through snap (limited again) and sets it, as
        part of the open gesture or as one complete gesture of its own. A non-finite value (or snap
        result) sets nothing, nor does anything on a disabled knob, nor a complete gesture while a
        drag holds the parameter (this knob's or another control's: the drag owns it until the mouse
        is released); returns whether a value was set.
    */
    bool setNormalised (float v, bool inGesture);

    /** Sets resetValue's value, or the parameter's default, as one gesture. */
    void resetToDefault();

    /** The readout: valueText's text when it gives one, else the parameter's. */
    juce::String getValueText() const;

    /** The readout split for drawing: the number, and the unit when the last word holds no digit. */
    std::pair<juce::String, juce::String> getReadout() const;

    /** Sets the value from a typed or pasted text; false when nothing was set (empty text, a disabled
        knob, or a float parameter's text without a digit that does not name infinity).
    */
    bool applyText (const juce::String& text);

    /** Closes the inline value editor at once, discarding what was typed. */
    void closeTextEntry();

    /** The display-refresh step (timestamp in seconds); true when the knob repainted. */
    bool advanceFrame (double timestampSeconds);

    /** The parameter's normalised value as the attachment last reported it (always finite). */
    float getValue() const noexcept { return value; }
    bool isDragging() const noexcept { return dragging; }
    /** The inline value editor while it is open. */
    juce::TextEditor* getTextEntry() const noexcept { return textEntry.get(); }
    juce::Rectangle<float> getDialArea() const noexcept { return dialArea; }
    juce::Rectangle<int> getCaptionArea() const noexcept { return captionArea; }
    juce::Rectangle<int> getValueArea() const noexcept { return valueArea; }

    /** The knob's value for screen readers: normalised 0..1 in steps of 0.01, settable; a text is
        checked as a typed one is (applyText). */
    class ValueInterface : public juce::AccessibilityValueInterface
    {
    public:
        explicit ValueInterface (Knob& knobToDescribe)
            : knob (knobToDescribe)
        {
        }

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override;
        juce::String getCurrentValueAsString() const override;
        void setValue (double newValue) override;
        void setValueAsString (const juce::String& newValue) override;
        AccessibleValueRange getRange() const override;

        Knob& knob;
    };

    /** Called after every value the knob itself sets. */
    std::function<void()> onChange;
    /** Maps a proposed normalised value (and the parameter's current one) to the value to set. */
    std::function<float (float proposed, float current)> snap;
    /** Replaces the parameter's text in the readout when it returns a non-empty text. */
    std::function<juce::String()> valueText;

    juce::RangedAudioParameter& parameter;
    /** Caption and accessibility title. */
    const juce::String label;
    const Style style;
    /** Accent colours for this knob instead of the palette's (instrument and studio dials). */
    std::optional<Accent> accentOverride;
    /** Draws the value readout. */
    bool showValue = true;
    /** Under the black skin: the value box only, no dial and no caption. */
    bool compact = false;
    Size size = Size::medium;

    /** The displayed value, the hover glow and the drag state, advanced on the display's refresh. */
    AnimatedValue valueAnim { 0.0f, 0.0f, 45.0f };
    AnimatedValue hoverAnim { 0.0f, 0.0f, 80.0f };
    AnimatedValue dragAnim { 0.0f, 0.0f, 60.0f };

    /** The value (in parameter units) a reset goes to; empty = the parameter's default. */
    std::function<float()> resetValue;
    /** Normalised wheel step when wheelStep is empty (an eighth of it with Shift). */
    float wheelFallbackStep = 0.04f;
    /** Wheel step on parameter values; wheel::defaultFor (parameter) unless replaced. */
    WheelStep wheelStep;

private:
    /** Closes the text entry on presses anywhere else; installed on the desktop while registered. */
    class OutsideClickWatcher : public juce::MouseListener
    {
    public:
        ~OutsideClickWatcher() override;
        void mouseDown (const juce::MouseEvent& e) override;

        std::function<void (const juce::MouseEvent&)> callback;
        bool registered = false;
    };

    void parameterChanged (float denormalisedValue);
    /** What a step from the current value to v (a key's or a screen reader's) sets: v, unless the
        snap would put it back at or behind the current value; then the nearest value beyond the
        current one in the step's direction that the snap takes (v when there is none). */
    float stepPastSnap (float v) const;
    void showMenu();
    void showTextEntry();
    void closeTextEntryLater (juce::TextEditor* editor);
    void endDrag();

    float value = 0.0f;
    FrameDelta frameDelta;
    std::optional<FrameClock> vblank;
    bool dragArmed = false;
    bool dragging = false;
    juce::Point<int> dragAnchor;
    bool anchorFine = false;
    float anchorValue = 0.0f;
    juce::Rectangle<float> dialArea;
    juce::Rectangle<int> captionArea;
    juce::Rectangle<int> valueArea;
    std::unique_ptr<juce::TextEditor> textEntry;
    OutsideClickWatcher outsideClickWatcher;
    float wheelRemainder = 0.0f;
    ControlAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace tamber
