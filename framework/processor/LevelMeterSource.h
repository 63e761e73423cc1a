#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tamber
{
/** Peak, sum of squares and sample count of up to two channels, accumulated by the audio thread
    since the reader last took them. */
class LevelMeterSource
{
public:
    struct Reading
    {
        float peak = 0.0f;
        float sumSquares = 0.0f;
        int numSamples = 0;

        /** A block arrived since the last reading. The writer raises the peak before it adds the count,
            so a reading taken in between has a peak without a count: either one counts.
        */
        bool hasData() const noexcept { return numSamples > 0 || peak > 0.0f; }
    };

    /** Audio thread. */
    void pushBlock (const juce::AudioBuffer<float>& block) noexcept;

    /** Reader thread: takes one channel's values and leaves zeros behind. */
    Reading take (int channel) noexcept;

    int getNumChannels() const noexcept { return numChannels.load (std::memory_order_relaxed); }

    std::atomic<float> peak[2] {};
    std::atomic<float> sumSquares[2] {};
    std::atomic<int> numSamples[2] {};
    std::atomic<int> numChannels { 2 };
};
} // namespace tamber
