#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <set>
#include <vector>

namespace tamber
{
/** Turns parameter change gestures into undo transactions of the parameter tree's undo manager:
    a gesture that begins while no other is open begins a new transaction, and while a gesture is
    open every new value of its parameter is written into the tree through the undo manager, so that
    one undo restores what one gesture (or several overlapping ones) changed.

    While a named operation applies its changes, its gestures join its own transaction. One that
    runs while a control's gesture is open (a key pressed during a drag) takes effect at once, but its
    step is recorded when the open gestures have ended, after theirs: the drag stays one step and the
    operation is one of its own. Message thread only. */
class GestureRecorder
{
public:
    explicit GestureRecorder (juce::AudioProcessorValueTreeState& tree);

    void gestureBegan (int parameterIndex);
    void gestureEnded (int parameterIndex);

    /** Writes the parameter's value into the tree when its gesture is open. */
    void valueChanged (int parameterIndex);

    /** A named operation begins or ends applying its changes; operations may nest, each begins a
        step of its own. */
    void beginNamedOperation (const juce::String& name);
    void endNamedOperation();

    /** Performs an action of the running named operation and records it in the operation's step. */
    void perform (std::unique_ptr<juce::UndoableAction> action);

    /** Forgets the steps of named operations still waiting for open gestures to end: the history
        they belong to has been cleared. */
    void discardWaitingSteps();

private:
    struct WaitingStep
    {
        juce::String name;
        std::vector<std::unique_ptr<juce::UndoableAction>> actions; // performed already
    };

    void recordForOperation (juce::ValueTree child, const juce::var& value);
    void recordWaitingSteps();

    juce::AudioProcessorValueTreeState& apvts;
    std::set<int> openGestures;      // parameter indices of the controls' gestures
    std::set<int> operationGestures; // those of the running named operation
    int namedOperationDepth = 0;
    std::vector<WaitingStep> waitingSteps; // of operations run while gestures were open
};
} // namespace tamber
