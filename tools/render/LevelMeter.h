#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber::render
{
/** Peak and RMS level of everything it was given, over all channels. */
class LevelMeter
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int numSamples);
    void add (float sample) noexcept;

    /** As "peak -2.4 dBFS, RMS -16.7 dBFS". */
    juce::String describe() const;

private:
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 count = 0;
};
} // namespace tamber::render
