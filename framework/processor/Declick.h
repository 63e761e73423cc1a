#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber
{
/** Hides the step that a reset engine leaves between the last output before the reset and the
    first one after it: once armed, the next block starts from the last output sample, and the
    difference fades out over 7 ms with a raised cosine. Channels 0 and 1. */
class Declick
{
public:
    /** Sizes the fade for the rate, then reset. */
    void prepare (double sampleRate) noexcept;

    /** Idle and disarmed, with a last output of zero. */
    void reset() noexcept;

    /** Whether the next block starts a declick. */
    void setArmed (bool armed) noexcept { declickPending = armed; }

    /** Runs the fade over out in place, then keeps the block's last output sample. */
    void process (juce::AudioBuffer<float>& out, int numChannels, int numSamples) noexcept;

private:
    int declickLength = 308, declickPosition = 308;
    bool declickPending = false;
    float lastOutput[2] {};
    float declickOffset[2] {};
};
} // namespace tamber
