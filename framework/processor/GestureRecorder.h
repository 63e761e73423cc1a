#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <set>

namespace tamber
{
/** Turns parameter change gestures into undo transactions of the parameter tree's undo manager:
    a gesture that begins while no other is open begins a new transaction, and while a gesture is
    open every new value of its parameter is written into the tree through the undo manager, so that
    one undo restores what one gesture (or several overlapping ones) changed. While a named
    operation applies its changes, gestures join its transaction. Message thread only. */
class GestureRecorder
{
public:
    explicit GestureRecorder (juce::AudioProcessorValueTreeState& tree);

    void gestureBegan (int parameterIndex);
    void gestureEnded (int parameterIndex);

    /** Writes the parameter's value into the tree when its gesture is open. */
    void valueChanged (int parameterIndex);

    /** A named operation begins or ends applying its changes; operations may nest. */
    void beginNamedOperation();
    void endNamedOperation();

private:
    juce::AudioProcessorValueTreeState& apvts;
    std::set<int> openGestures; // parameter indices
    int namedOperationDepth = 0;
};
} // namespace tamber
