#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber
{
/** For a product that writes its own dry signal: blends the framework's delayed dry signal over to
    it in 256 samples, beginning when the hold after a fresh start ends. */
class ProductDryBlend
{
public:
    /** A fresh start: the blend begins after holdSamples. */
    void reset (int holdSamples) noexcept;

    /** Blends dry toward productDry in place for channels < numChannels (nothing when productDry
        is null), then counts the block. */
    void process (juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>* productDry, int numChannels,
                  int numSamples) noexcept;

private:
    static constexpr int samplesSinceStartCap = 1 << 30;

    int samplesSinceStart = samplesSinceStartCap;
    int rampStartSample = 0;
};
} // namespace tamber
