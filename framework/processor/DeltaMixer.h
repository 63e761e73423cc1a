#pragma once

#include "processor/SmoothedValue.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber
{
/** Delta: subtracts the delayed dry signal from the output, so that only what the effect adds or
    removes is heard; switched by a 20 ms ramp. */
class DeltaMixer
{
public:
    /** Sizes the ramp for the rate and sets it to the switch's state at once. */
    void prepare (double sampleRate, bool enabled) noexcept;

    /** Subtracts the dry signal from out in place for channels < numChannels, ramping toward the
        switch's state. */
    void process (juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& dry, int numChannels,
                  int numSamples, bool enabled) noexcept;

    /** The dry signal is subtracted now, or the ramp is moving. */
    bool isActive() const noexcept { return deltaRamp.isSmoothing() || deltaRamp.getTargetValue() > 0.0f; }

private:
    SmoothedValue<float> deltaRamp;
};
} // namespace tamber
