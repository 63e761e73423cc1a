/*
 * Measures the real time between blocks with the millisecond counter and, once more than gapMs has
 * passed, checks whether the host's position moved by about as much as that time at processRate.
 * blockEnded records the end time and the position the next block should start at. process only
 * reads these, so the caller runs it at a block's start, before that block's blockEnded.
 * lastBlockTime 0 means no block yet, and prepare and reset restore it.
 */
#include "processor/TransportGapDetector.h"

#include <cmath>

namespace tamber
{
namespace
{
    constexpr juce::uint32 gapMs = 250;
} // namespace

void TransportGapDetector::prepare (double sampleRate) noexcept
{
    processRate = sampleRate;
    reset();
}

void TransportGapDetector::reset() noexcept
{
    lastBlockTime = 0;
    expectedPosition = -1;
}

TransportGapDetector::Gap TransportGapDetector::process (juce::uint32 now,
                                                         juce::int64 position) const noexcept
{
    // No block has ended since prepare or reset, so there is nothing to measure against.
    if (lastBlockTime == 0)
        return Gap::none;

    // The subtraction is unsigned, so it still gives the true difference after the counter wraps.
    const auto elapsed = now - lastBlockTime;
    if (elapsed <= gapMs)
        return Gap::none;

    const auto elapsedSamples = elapsed * 0.001 * processRate;
    // The tolerance is 10% of the elapsed samples plus 0.15 s. At 48 kHz after 1000 ms, 48000
    // samples are expected, so an advance between 36000 and 60000 counts as continuous.
    const auto continuous = position >= 0 && expectedPosition >= 0 &&
                            std::abs ((double) (position - expectedPosition) - elapsedSamples) <=
                                0.1 * elapsedSamples + 0.15 * processRate;

    return continuous ? Gap::continuous : Gap::jump;
}

void TransportGapDetector::blockEnded (juce::uint32 now, juce::int64 position, int numSamples) noexcept
{
    if (numSamples > 0)
        lastBlockTime = now != 0 ? now : 1;

    expectedPosition = position >= 0 ? position + numSamples : -1;
}

bool TransportGapDetector::endedWithin (juce::uint32 now, juce::uint32 milliseconds) const noexcept
{
    return lastBlockTime != 0 && now - lastBlockTime < milliseconds;
}

juce::int64 TransportGapDetector::playingPosition (juce::AudioPlayHead* head)
{
    if (head != nullptr)
        if (const auto info = head->getPosition())
            if (info->getIsPlaying())
                if (const auto samples = info->getTimeInSamples())
                    return *samples;

    return -1;
}
} // namespace tamber
