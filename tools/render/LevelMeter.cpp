/*
 * Keeps a running peak, sum of squares and sample count over everything added, from buffers or one
 * sample at a time, and reports them as peak and RMS in dBFS.
 */
#include "LevelMeter.h"

#include <cmath>

namespace tamber::render
{
namespace
{
    juce::String dbfs (double gain)
    {
        // The -200 dB floor makes a silent meter (gain 0) print "-200.0 dBFS" rather than minus
        // infinity.
        const auto db = juce::Decibels::gainToDecibels (gain, -200.0);
        // The sign shows only above 0.05 dB, so 0.04 dB, which rounds to 0.0, prints "0.0" and not
        // "+0.0".
        return (db > 0.05 ? "+" : "") + juce::String (db, 1) + " dBFS";
    }
} // namespace

void LevelMeter::add (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* samples = buffer.getReadPointer (c);
        for (int i = 0; i < numSamples; ++i)
            add (samples[i]);
    }
}

void LevelMeter::add (float sample) noexcept
{
    if (! std::isfinite (sample))
    {
        ++notFinite;
        sample = 0.0f;
    }

    peak = std::max (peak, std::abs (sample));
    sumOfSquares += (double) sample * sample;
    ++count;
}

juce::String LevelMeter::describe() const
{
    // With no samples added, RMS is taken as 0, not 0/0.
    const auto rms = count > 0 ? std::sqrt (sumOfSquares / (double) count) : 0.0;
    auto text = "peak " + dbfs (peak) + ", RMS " + dbfs (rms);
    if (notFinite > 0)
        text << " (" << notFinite << (notFinite == 1 ? " sample" : " samples") << " not finite, taken as 0)";
    return text;
}
} // namespace tamber::render
