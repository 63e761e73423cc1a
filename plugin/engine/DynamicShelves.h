#pragma once

#include "engine/ShelfFilter.h"
#include "processor/SmoothedValue.h"

#include <array>
#include <cstddef>

namespace ostrel
{
/** The Dynamic mode's shelving path: the 12 dB chain (three shelves) and the 24 dB chain (three
    pairs), the morph between them while the "Shelf Slope" changes, and their gains, the ratios of
    neighbouring band gains. */
class DynamicShelves
{
public:
    static constexpr int numBands = 4;
    using Frequencies = std::array<float, 3>;

    /** One sample's morph (0 = 12 dB, 1 = 24 dB) and the coefficients of its shelves' gains. */
    struct SampleGains
    {
        float morph;
        ShelfFilter::GainCoefficients gains12[3], gains24[6];
    };

    /** Prepares both chains for the rate (states cleared) and settles the morph on the slope. */
    void prepare (double sampleRate, bool slope24);

    /** Clears all nine sections' states. */
    void reset() noexcept;

    /** Moves the shelves of each crossover to its frequency; gains and states stay. */
    void retune (const Frequencies& frequencies) noexcept;

    /** At each block's start: the morph's target, and the 24 dB chain cleared when it leaves a
        settled 12 dB slope. True when the 24 dB chain runs in this block. */
    bool startBlock (bool slope24, bool freshStart) noexcept;

    float getMorph() const noexcept { return slopeMorph.getCurrentValue(); }

    /** The next numSamples samples' morph and shelf gains for the band gains g (floored, so no ratio
        is 0 or infinite): the ratios of neighbouring bands, for the 12 dB chain while the morph is
        below 1 and for the 24 dB chain while it runs. With audible false (the shelves are not heard)
        only the gains the chains keep at the end are computed, and the chains take them at once;
        otherwise process takes them. */
    void computeGains (const float (*g)[numBands], SampleGains* out, int numSamples, bool use24,
                       bool audible) noexcept;

    /** numSamples samples of `channels` channels (0 to 2) through the chains in use, in place, each
        sample with its gains; the chains keep the gains of the last sample that set them. */
    void process (const SampleGains* gains, float (*u)[2], int numSamples, int channels, bool use24) noexcept;

private:
    void keepGains (const SampleGains* gains, int numSamples, bool use24) noexcept;

    template <typename Chain, std::size_t n>
    static void runWith (Chain& chain, const ShelfFilter::GainCoefficients (&gains)[n], float (&y)[2],
                         int channels) noexcept;

    template <std::size_t n>
    static Float4 runPair (const std::array<ShelfFilter, n>& chain,
                           const ShelfFilter::GainCoefficients (&gains)[n],
                           ShelfFilter::PairState (&states)[n], Float4 x) noexcept;
    void processStereo (const SampleGains* gains, float (*u)[2], int numSamples, bool use24) noexcept;

    ShelfFilter::Chain12 shelves12;
    ShelfFilter::Chain24 shelves24;
    tamber::SmoothedValue<float> slopeMorph;
};
} // namespace ostrel
