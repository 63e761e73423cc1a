#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tamber
{
/** A control's binding to its parameter: JUCE's ParameterAttachment with the rule that a drag owns
    its parameter, whichever control started it. A gesture begun here holds the parameter until it
    ends; while any control's gesture holds it, every value for it from any other control (a key,
    the wheel, a menu, typed text, a screen reader, another drag) is refused. A value set beside the
    drag would open a second host gesture inside the drag's and split its undo step. Message thread
    only. */
class ControlAttachment
{
public:
    ControlAttachment (juce::RangedAudioParameter& parameter,
                       std::function<void (float)> parameterChangedCallback, juce::UndoManager* undoManager);
    /** Ends a gesture still open, so that the host never keeps one. */
    ~ControlAttachment();

    void sendInitialUpdate();

    /** Begins a gesture that holds the parameter (a new undo transaction, unless another control's
        drag on the same undo history is open: then it joins the drag's); false, beginning nothing,
        while a gesture holds the parameter already. */
    bool beginGesture();
    /** A value of this attachment's open gesture; false, setting nothing, without one. */
    bool setValueAsPartOfGesture (float newDenormalisedValue);
    /** Ends this attachment's open gesture; nothing without one. */
    void endGesture();
    /** One gesture of its own for a changed value (an undo transaction as beginGesture's); false,
        setting nothing, while a gesture holds the parameter. */
    bool setValueAsCompleteGesture (float newDenormalisedValue);

    /** Whether a gesture of any control holds the parameter. */
    bool isHeld() const;

private:
    void beginStep();

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* const undoManager;
    juce::ParameterAttachment attachment; // begins no transactions: beginStep does
    bool holding = false;

    JUCE_DECLARE_NON_COPYABLE (ControlAttachment)
};
} // namespace tamber
