/*
 * Counts samples since the last reset and, once the hold has passed, crossfades the dry buffer
 * toward the product's own dry signal with a linear gain that reaches 1 after 256 samples.
 */
#include "processor/ProductDryBlend.h"

namespace tamber
{
namespace
{
    constexpr int blendSamples = 256;
} // namespace

void ProductDryBlend::reset (int holdSamples) noexcept
{
    samplesSinceStart = 0;
    rampStartSample = holdSamples;
}

void ProductDryBlend::process (juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>* productDry,
                               int numChannels, int numSamples) noexcept
{
    if (productDry != nullptr)
    {
        auto* const* d = dry.getArrayOfWritePointers();
        const auto* const* p = productDry->getArrayOfReadPointers();

        for (int s = 0; s < numSamples; ++s)
        {
            const auto k = samplesSinceStart - rampStartSample + s;
            // With holdSamples 100, a block starting at sample 0 gives g = 0 up to s = 100; at s =
            // 164, k = 64 and g = 0.25.
            const auto g = k <= 0 ? 0.0f : juce::jmin ((float) k / (float) blendSamples, 1.0f);

            for (int c = 0; c < numChannels; ++c)
                d[c][s] += g * (p[c][s] - d[c][s]);
        }
    }

    // The 64-bit sum is capped at 2^30, so the count never wraps. Because it starts at the cap, a
    // blend that was never reset runs at full gain from the first block.
    samplesSinceStart =
        (int) juce::jmin ((juce::int64) samplesSinceStart + numSamples, (juce::int64) samplesSinceStartCap);
}
} // namespace tamber
