#pragma once

#include "engine/ShelfFilter.h"
#include "processor/SmoothedValue.h"

#include <array>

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

    /** Prepares both chains for the rate (states cleared) and settles the morph on the slope. */
    void prepare (double sampleRate, bool slope24);

    /** Clears all nine sections' states. */
    void clear() noexcept;

    /** Moves the shelves of each crossover to its frequency; gains and states stay. */
    void retune (const Frequencies& frequencies) noexcept;

    /** At each block's start: the morph's target, and the 24 dB chain cleared when it leaves a
        settled 12 dB slope. True when the 24 dB chain runs in this block. */
    bool startBlock (bool slope24, bool freshStart) noexcept;

    /** One sample of the morph: 0 = 12 dB, 1 = 24 dB. */
    float nextMorph() noexcept { return slopeMorph.getNextValue(); }
    float getMorph() const noexcept { return slopeMorph.getCurrentValue(); }

    /** The shelves' gains for the band gains g (floored, so no ratio is 0 or infinite); sections whose
        ratio has not changed keep their coefficients. */
    void setGains (const float (&g)[numBands], float morph, bool use24) noexcept
    {
        const Frequencies ratios { g[1] / g[0], g[2] / g[1], g[3] / g[2] };

        if (morph < 1.0f && ratios != ratios12)
        {
            ratios12 = ratios;
            ShelfFilter::setChainGains (shelves12, ratios[0], ratios[1], ratios[2]);
        }

        if (use24 && ratios != ratios24)
        {
            ratios24 = ratios;
            ShelfFilter::setChainGains (shelves24, ratios[0], ratios[1], ratios[2]);
        }
    }

    /** One sample of each of `channels` channels (0 to 2) through the chains in use, in place. */
    void process (float (&u)[2], int channels, float morph, bool use24) noexcept
    {
        if (! use24)
        {
            run (shelves12, u, channels);
            return;
        }

        float y24[2] = { u[0], u[1] };
        run (shelves24, y24, channels);

        if (morph >= 1.0f)
        {
            u[0] = y24[0], u[1] = y24[1];
            return;
        }

        run (shelves12, u, channels);
        for (int c = 0; c < channels; ++c)
            u[c] += (y24[c] - u[c]) * morph;
    }

private:
    template <typename Chain>
    static void run (Chain& chain, float (&y)[2], int channels) noexcept
    {
        if (channels == 2)
            ShelfFilter::processChainStereo (chain, y[0], y[1]);
        else if (channels == 1)
            y[0] = ShelfFilter::processChain (chain, 0, y[0]);
    }

    ShelfFilter::Chain12 shelves12;
    ShelfFilter::Chain24 shelves24;
    Frequencies ratios12 { -1.0f, -1.0f, -1.0f }, ratios24 { -1.0f, -1.0f, -1.0f };
    tamber::SmoothedValue<float> slopeMorph;
};
} // namespace ostrel
