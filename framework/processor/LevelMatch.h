#pragma once

#include "processor/KWeightingFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tamber
{
/** Scales the wet signal so that its K-weighted loudness over about three seconds follows the dry
    signal's, within +-24 dB, with a 1.5 s glide; after it is switched off the gain glides back to
    unity. */
class LevelMatch
{
public:
    static constexpr int ringBlocks = 30;

    /** Prepares the filters, the block length and the glide for the rate; gain back to unity. */
    void prepare (double sampleRate) noexcept;

    /** Clears the filters and the measuring window; the gain is kept. */
    void reset() noexcept;

    /** The next `numSamples` samples that process is given (from the start of its next block) are
        not measured: the wet signal is held silent there. A longer hold already pending stays. */
    void skipMeasuring (int numSamples) noexcept { unmeasured = juce::jmax (unmeasured, numSamples); }

    /** Audio thread: measures dry and wet and scales wet in place (channels 0 and 1 only). */
    void process (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& wet, int numChannels,
                  int numSamples, bool enabled) noexcept;

    double getGain() const noexcept { return gain; }
    double getTargetGain() const noexcept { return targetGain; }
    int getBlockLength() const noexcept { return blockLength; }

    /** 20 log10 of the gain as of the last block, for the editor. */
    std::atomic<float> matchGainDb { 0.0f };

private:
    /** Switches measuring on or off; false when the gain is at unity and Match is off, so the
        block is left alone. */
    bool startBlock (bool enabled) noexcept;
    void completeBlock() noexcept;

    KWeightingFilter dryFilter, wetFilter;
    int blockLength = 4800;
    int blockPos = 0;
    double dryBlockSum = 0.0, wetBlockSum = 0.0;
    double dryRing[ringBlocks] {};
    double wetRing[ringBlocks] {};
    int ringIndex = 0;
    int ringCount = 0;
    bool measuring = false;
    int unmeasured = 0;
    double gain = 1.0, targetGain = 1.0;
    double glideCoef = 0.00001;
};
} // namespace tamber
