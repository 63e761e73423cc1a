/*
 * Filters dry and wet with K-weighting and sums their energy in 100 ms blocks kept in a ring. Once
 * five blocks are in, it sets a target gain that brings the wet signal's mean square to the dry
 * signal's, within ±24 dB. process glides the applied gain toward that target per sample and
 * publishes it in dB. startBlock starts measuring from a cleared state when enabled; when
 * disabled, it glides back to unity and skips work once there. While unmeasured counts down, the
 * filters stand still but the gain keeps gliding.
 */
#include "processor/LevelMatch.h"

#include <cmath>

namespace tamber
{
namespace
{
    // BS.1770's absolute gate of -70 LUFS as a mean square, before the standard's -0.691 dB offset.
    const double gateMeanSquare = std::pow (10.0, -6.9309);
    constexpr double maxMatchDb = 24.0;
    constexpr int minBlocksForTarget = 5;
} // namespace

void LevelMatch::prepare (double fs) noexcept
{
    dryFilter.prepare (fs);
    wetFilter.prepare (fs);
    // Example: 48000 Hz gives 4800-sample blocks.
    blockLength = juce::jmax (1, (int) std::round (0.1 * fs));
    gain = targetGain = 1.0;
    // One-pole glide with a 1.5 s time constant; at 48 kHz each sample closes about 1/72000 of the
    // gap to the target.
    glideCoef = 1.0 - std::exp (-1.0 / (1.5 * fs));
    unmeasured = 0;
    reset();
    matchGainDb.store (0.0f);
}

void LevelMatch::reset() noexcept
{
    dryFilter.reset();
    wetFilter.reset();
    blockPos = 0;
    dryBlockSum = wetBlockSum = 0.0;
    std::fill (std::begin (dryRing), std::end (dryRing), 0.0);
    std::fill (std::begin (wetRing), std::end (wetRing), 0.0);
    ringIndex = ringCount = 0;
}

void LevelMatch::process (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& wet, int numChannels,
                          int numSamples, bool enabled) noexcept
{
    // At most two channels, since the filters hold state for two.
    const auto k = juce::jmin (numChannels, 2, dry.getNumChannels(), wet.getNumChannels());

    if (! startBlock (enabled))
    {
        // A skipped block still counts the hold down, so it ends when it would have if processed.
        unmeasured = juce::jmax (0, unmeasured - numSamples);
        return;
    }

    const float* dryData[2] {};
    float* wetData[2] {};
    for (int c = 0; c < k; ++c)
    {
        dryData[c] = dry.getReadPointer (c);
        wetData[c] = wet.getWritePointer (c);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // Both filters stand still over a hold, as over a bypass: what they hear on either side of
        // it lines up.
        if (unmeasured > 0)
            --unmeasured;
        else if (measuring)
        {
            double sd = 0.0, sw = 0.0;
            for (int c = 0; c < k; ++c)
            {
                const auto d = dryFilter.processSample (c, dryData[c][i]);
                const auto w = wetFilter.processSample (c, wetData[c][i]);
                sd += d * d;
                sw += w * w;
            }

            dryBlockSum += sd;
            wetBlockSum += sw;

            if (++blockPos >= blockLength)
                completeBlock();
        }

        gain += (targetGain - gain) * glideCoef;

        for (int c = 0; c < k; ++c)
            wetData[c][i] *= (float) gain;
    }

    // Published once per block, as the gain reached at the block's end.
    matchGainDb.store ((float) (20.0 * std::log10 (gain)));
}

bool LevelMatch::startBlock (bool enabled) noexcept
{
    if (enabled)
    {
        if (! measuring)
        {
            // Measurement restarts from cleared filters and ring, while the gain glides on from
            // where it is.
            reset();
            measuring = true;
        }
        return true;
    }

    measuring = false;
    targetGain = 1.0;

    // Still gliding back to unity: keep processing. Within 1e-5 of 1, the gain snaps to exactly 1
    // and later blocks return at once.
    if (! (std::abs (gain - 1.0) < 1e-5))
        return true;

    gain = 1.0;
    matchGainDb.store (0.0f);
    return false;
}

void LevelMatch::completeBlock() noexcept
{
    dryRing[ringIndex] = dryBlockSum;
    wetRing[ringIndex] = wetBlockSum;
    dryBlockSum = wetBlockSum = 0.0;
    blockPos = 0;
    ringIndex = (ringIndex + 1) % ringBlocks;
    ringCount = juce::jmin (ringCount + 1, ringBlocks);

    // Under five blocks (500 ms), the target stays as it was.
    if (ringCount < minBlocksForTarget)
        return;

    double D = 0.0, W = 0.0;
    for (int b = 0; b < ringCount; ++b)
    {
        D += dryRing[b];
        W += wetRing[b];
    }

    // D / N and W / N are energies per sample, summed over the channels.
    const auto N = (double) ringCount * (double) blockLength;
    // Unless both signals pass the gate, the target is kept, so silence does not swing the gain.
    if (D / N >= gateMeanSquare && W / N >= gateMeanSquare)
    {
        // Example: dry energy 4 times the wet gives about 6.02 dB, a target gain near 2; the float
        // cast rounds the dB value first.
        const auto g = juce::jlimit (-maxMatchDb, maxMatchDb, (double) (float) (10.0 * std::log10 (D / W)));
        targetGain = std::pow (10.0, g / 20.0);
    }
}
} // namespace tamber
