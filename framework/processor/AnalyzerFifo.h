#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace tamber
{
/** Single-writer single-reader FIFO of the mono mix of each block, for the spectrum analyzer.
    The writer pushes only while the reader has set `enabled`; samples that do not fit are dropped. */
class AnalyzerFifo
{
public:
    static constexpr int capacity = 32768;

    /** Audio thread. */
    void push (const juce::AudioBuffer<float>& block) noexcept;

    juce::AbstractFifo fifo { capacity };
    std::array<float, capacity> data {};
    std::atomic<bool> enabled { false };
    std::atomic<double> sampleRate { 44100.0 };
};
} // namespace tamber
