/*
 * Synthesises the test signal sample by sample from `position`, so consecutive calls continue
 * where the last left off. The kick's phase is accumulated rather than computed from time, which
 * keeps its falling pitch continuous. The noise comes from a generator seeded with a fixed value,
 * so every render with the same rate and length gives the same samples. Both channels 0 and 1 are
 * written, so `destination` needs at least two.
 */
#include "TestSignal.h"

#include <cmath>

namespace tamber::render
{
TestSignal::TestSignal (double sampleRate, juce::int64 lengthInSamples)
    : rate (sampleRate)
    , length (lengthInSamples)
{
}

bool TestSignal::readNext (juce::AudioBuffer<float>& destination, int numSamples, juce::String&)
{
    const auto twoPi = juce::MathConstants<double>::twoPi;
    // One beat is half a second in samples, which gives 120 beats a minute.
    const auto beat = 0.5 * rate;

    for (int i = 0; i < numSamples; ++i, ++position)
    {
        const auto t = (double) position / rate;
        const auto sinceBeat = std::fmod ((double) position, beat) / rate;

        // Kick: a pitch-dropping sine with a fast decay.
        kickPhase += twoPi * (50.0 + 120.0 * std::exp (-sinceBeat * 30.0)) / rate;
        const auto kick = 0.45 * std::sin (kickPhase) * std::exp (-sinceBeat * 8.0);

        const auto bass = 0.15 * std::sin (twoPi * 55.0 * t) * (0.6 + 0.4 * std::sin (twoPi * 0.25 * t));
        const auto pad = 0.05 * (std::sin (twoPi * 440.0 * t) + std::sin (twoPi * 554.37 * t) +
                                 std::sin (twoPi * 659.25 * t));

        // This is the time since the last quarter-second, so a hat sounds twice per beat.
        const auto sinceHat = std::fmod (sinceBeat + 0.25, 0.25);
        const auto hatEnvelope = std::exp (-sinceHat * 60.0) * 0.1;

        const auto left = kick + bass + pad + hatEnvelope * (random.nextDouble() * 2.0 - 1.0);
        const auto right = kick + bass + 0.9 * pad + hatEnvelope * (random.nextDouble() * 2.0 - 1.0);

        destination.setSample (0, i, (float) left);
        destination.setSample (1, i, (float) right);
    }

    return true;
}
} // namespace tamber::render
