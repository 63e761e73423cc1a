#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber::render
{
/** Peak and RMS level of everything it was given, over all channels. A sample that is not finite
    counts as 0, as the plug-in's input sanitising makes it, and is counted. */
class LevelMeter
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int numSamples);
    void add (float sample) noexcept;

    /** As "peak -2.4 dBFS, RMS -16.7 dBFS", and "(3 samples not finite, taken as 0)" after it
        when there were any. */
    juce::String describe() const;

private:
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 count = 0, notFinite = 0;
};
} // namespace tamber::render
