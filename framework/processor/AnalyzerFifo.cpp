/*
 * Writes the mono mix of each audio block into the ring read by the analyzer. It averages the
 * first two channels, or copies a single channel, into the space prepareToWrite grants, which may
 * wrap into two parts.
 */
#include "processor/AnalyzerFifo.h"

namespace tamber
{
void AnalyzerFifo::push (const juce::AudioBuffer<float>& block) noexcept
{
    if (! enabled.load() || block.getNumChannels() <= 0)
        return;

    // Further channels are ignored. The scale is 0.5 for stereo and 1 for mono.
    const auto k = juce::jmin (block.getNumChannels(), 2);
    const auto scale = 1.0f / (float) k;
    const auto n = block.getNumSamples();

    int start1, size1, start2, size2;
    fifo.prepareToWrite (n, start1, size1, start2, size2);

    const auto* left = block.getReadPointer (0);
    const auto* right = k > 1 ? block.getReadPointer (1) : nullptr;

    const auto write = [&] (int destStart, int count, int sourceStart)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto s = sourceStart + i;
            data[(size_t) (destStart + i)] = (right != nullptr ? left[s] + right[s] : left[s]) * scale;
        }
    };

    write (start1, size1, 0);
    // The second part continues at source sample size1. When less than n is free, size1 + size2 <
    // n and the tail of the block is dropped.
    write (start2, size2, size1);
    fifo.finishedWrite (size1 + size2);
}
} // namespace tamber
