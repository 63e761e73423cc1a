/*
 * Accumulates each block's per-channel peak, sum of squares and sample count into atomics with
 * compare-exchange loops, so a reader on another thread can take and zero them at any moment
 * without a lock. The audio thread only adds to the values and take swaps them with zero, so every
 * block lands in exactly one reading.
 */
#include "processor/LevelMeterSource.h"

#include <limits>

namespace tamber
{
void LevelMeterSource::pushBlock (const juce::AudioBuffer<float>& block) noexcept
{
    const auto n = block.getNumSamples();
    // An empty block returns before touching anything, numChannels included.
    if (n <= 0)
        return;

    // Only the first two channels are measured; a mono block records 1 channel.
    const auto k = juce::jmin (block.getNumChannels(), 2);

    for (int c = 0; c < k; ++c)
    {
        const auto* x = block.getReadPointer (c);
        float p = 0.0f, s = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            p = juce::jmax (p, std::abs (x[i]));
            s += x[i] * x[i];
        }

        auto stored = peak[c].load();
        // Raises the stored peak only when this block's is higher; the loop also stops once
        // another store has made it at least p.
        while (stored < p && ! peak[c].compare_exchange_weak (stored, p))
        {
        }

        auto sum = sumSquares[c].load();
        while (! sumSquares[c].compare_exchange_weak (sum, sum + s))
        {
        }

        // Saturates instead of wrapping when nobody reads for a long time.
        auto count = numSamples[c].load();
        // For example, a count of INT_MAX - 10 plus a 64-sample block stores INT_MAX.
        while (! numSamples[c].compare_exchange_weak (
            count, count > std::numeric_limits<int>::max() - n ? std::numeric_limits<int>::max() : count + n))
        {
        }
    }

    numChannels.store (k, std::memory_order_relaxed);
}

LevelMeterSource::Reading LevelMeterSource::take (int channel) noexcept
{
    if (channel < 0 || channel > 1)
        return {};

    Reading r;
    r.numSamples = numSamples[channel].exchange (0);
    r.peak = peak[channel].exchange (0.0f);
    r.sumSquares = sumSquares[channel].exchange (0.0f);
    return r;
}
} // namespace tamber
