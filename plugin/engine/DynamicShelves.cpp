/*
 * Runs the Dynamic mode's shelving path one block at a time. prepare and retune set each section's
 * rate and cutoff, and startBlock sets the slope morph's target and reports whether the 24 dB
 * chain runs. computeGains then fills one SampleGains per sample with the morph and the shelf
 * coefficients derived from neighbouring band gains, and process reads that array to filter the
 * audio in place. Both paths end in keepGains, so each chain holds the coefficients of the last
 * sample that used it.
 */
#include "engine/DynamicShelves.h"

namespace ostrel
{
void DynamicShelves::prepare (double sampleRate, bool slope24)
{
    ShelfFilter::prepareChain (shelves12, sampleRate);
    ShelfFilter::prepareChain (shelves24, sampleRate);

    slopeMorph.reset (sampleRate, 0.02);
    slopeMorph.setCurrentAndTargetValue (slope24 ? 1.0f : 0.0f);
}

void DynamicShelves::reset() noexcept
{
    for (auto& s : shelves12)
        s.clearState();
    for (auto& s : shelves24)
        s.clearState();
}

void DynamicShelves::retune (const Frequencies& f) noexcept
{
    for (size_t j = 0; j < f.size(); ++j)
    {
        shelves12[j].setCutoff (f[j]);
        shelves24[j].setCutoff (f[j]);
        // Sections j and j + 3 of the 24 dB chain are crossover j's two cascaded sections, so both
        // take the same cutoff.
        shelves24[j + 3].setCutoff (f[j]);
    }
}

bool DynamicShelves::startBlock (bool slope24, bool freshStart) noexcept
{
    const auto target = slope24 ? 1.0f : 0.0f;

    // A fresh start snaps the morph with no fade. Leaving a settled 12 dB slope (morph at 0, not
    // moving) means the 24 dB chain was not run, so its old states are cleared before it fades in.
    if (freshStart)
        slopeMorph.setCurrentAndTargetValue (target);
    else if (slope24 && slopeMorph.getCurrentValue() <= 0.0f && ! slopeMorph.isSmoothing())
        for (auto& s : shelves24)
            s.clearState();

    slopeMorph.setTargetValue (target);
    // The 24 dB chain keeps running during a fall back to 12 dB until the morph reaches 0, which
    // takes the 0.02 s ramp set in prepare.
    return slope24 || slopeMorph.isSmoothing() || slopeMorph.getCurrentValue() > 0.0f;
}

namespace
{
    Float4 ratiosOf (const float (&g)[4]) noexcept
    {
        // Lanes are g1/g0, g2/g1, g3/g2 and a padding 1. For example g = {1, 0.5, 0.5, 0.25} gives
        // {0.5, 1, 0.5, 1}.
        return Float4 { g[1], g[2], g[3], 1.0f } / Float4 { g[0], g[1], g[2], 1.0f };
    }
} // namespace

__attribute__ ((target_clones ("avx", "default"))) void
DynamicShelves::computeGains (const float (*g)[numBands], SampleGains* out, int numSamples, bool use24,
                              bool audible) noexcept
{
    // The morph advances once per sample even when unheard, so it stays in step with the audio.
    for (int i = 0; i < numSamples; ++i)
        out[i].morph = slopeMorph.getNextValue();

    if (audible)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto ratios = ratiosOf (g[i]);

            // Once the morph reaches 1, process uses only the 24 dB output, so the 12 dB gains are
            // not needed.
            if (out[i].morph < 1.0f)
                ShelfFilter::chainGains (shelves12, ratios, out[i].gains12);

            if (use24)
                ShelfFilter::chainGains (shelves24, ratios, out[i].gains24);
        }

        return;
    }

    // Unheard, the chains only need the gains they keep: those of the last sample that sets them.
    if (numSamples == 0)
        return;

    if (use24)
        ShelfFilter::chainGains (shelves24, ratiosOf (g[numSamples - 1]), out[numSamples - 1].gains24);

    // Searching backwards finds the last sample in which the 12 dB chain is used. If none is
    // found, that chain keeps its earlier gains.
    for (int i = numSamples - 1; i >= 0; --i)
        if (out[i].morph < 1.0f)
        {
            ShelfFilter::chainGains (shelves12, ratiosOf (g[i]), out[i].gains12);
            break;
        }

    // With audible false, process is not called for these samples, so the gains are applied here.
    keepGains (out, numSamples, use24);
}

void DynamicShelves::keepGains (const SampleGains* gains, int numSamples, bool use24) noexcept
{
    if (numSamples == 0)
        return;

    if (use24)
        for (size_t s = 0; s < shelves24.size(); ++s)
            shelves24[s].setGainCoefficients (gains[numSamples - 1].gains24[s]);

    // This is the same backward search as in computeGains, so only filled gains12 entries are
    // read.
    for (int i = numSamples - 1; i >= 0; --i)
        if (gains[i].morph < 1.0f)
        {
            for (size_t s = 0; s < shelves12.size(); ++s)
                shelves12[s].setGainCoefficients (gains[i].gains12[s]);
            break;
        }
}

template <typename Chain, std::size_t n>
void DynamicShelves::runWith (Chain& chain, const ShelfFilter::GainCoefficients (&gains)[n], float (&y)[2],
                              int channels) noexcept
{
    // Crossover by crossover; the 24 dB chain's first section, then its second.
    constexpr std::size_t crossovers = 3, sections = n / crossovers;

    // Stereo runs both channels in lanes 0 and 1 of one vector. With 0 channels, neither branch
    // runs and y is left as it was.
    if (channels == 2)
    {
        auto x = Float4 { y[0], y[1], 0.0f, 0.0f };
        for (std::size_t j = 0; j < crossovers; ++j)
            for (std::size_t k = 0; k < sections; ++k)
                x = chain[j + crossovers * k].processPair (x, gains[j + crossovers * k]);
        y[0] = x[0], y[1] = x[1];
    }
    else if (channels == 1)
    {
        for (std::size_t j = 0; j < crossovers; ++j)
            for (std::size_t k = 0; k < sections; ++k)
                y[0] = chain[j + crossovers * k].process (0, y[0], gains[j + crossovers * k]);
    }
}

template <std::size_t n>
Float4 DynamicShelves::runPair (const std::array<ShelfFilter, n>& chain,
                                const ShelfFilter::GainCoefficients (&gains)[n],
                                ShelfFilter::PairState (&states)[n], Float4 x) noexcept
{
    // Crossover by crossover; the 24 dB chain's first section, then its second.
    constexpr std::size_t crossovers = 3, sections = n / crossovers;

    for (std::size_t j = 0; j < crossovers; ++j)
        for (std::size_t k = 0; k < sections; ++k)
        {
            // For the 24 dB chain (n = 6) the order is 0, 3, 1, 4, 2, 5. For n = 3 it is 0, 1, 2.
            const auto s = j + crossovers * k;
            x = chain[s].processPair (x, gains[s], states[s]);
        }

    return x;
}

__attribute__ ((target_clones ("avx", "default"))) void
DynamicShelves::processStereo (const SampleGains* gains, float (*u)[2], int numSamples, bool use24) noexcept
{
    // The sections' states stay in registers for the whole run.
    ShelfFilter::PairState states12[3], states24[6];
    // The states must be stored back at the end, or the next block would restart from stale
    // states.
    for (size_t s = 0; s < 3; ++s)
        shelves12[s].loadState (states12[s]);
    for (size_t s = 0; s < 6; ++s)
        shelves24[s].loadState (states24[s]);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto& g = gains[i];
        const auto x = Float4 { u[i][0], u[i][1], 0.0f, 0.0f };
        Float4 y;

        if (! use24)
        {
            y = runPair (shelves12, g.gains12, states12, x);
        }
        else
        {
            const auto y24 = runPair (shelves24, g.gains24, states24, x);
            // The 12 dB chain is skipped at morph 1, so its states do not advance. At morph 0.25
            // the output is 75% of the 12 dB result and 25% of the 24 dB result.
            y = g.morph >= 1.0f ? y24
                                : [&]
            {
                const auto y12 = runPair (shelves12, g.gains12, states12, x);
                return y12 + (y24 - y12) * g.morph;
            }();
        }

        u[i][0] = y[0], u[i][1] = y[1];
    }

    for (size_t s = 0; s < 3; ++s)
        shelves12[s].storeState (states12[s]);
    for (size_t s = 0; s < 6; ++s)
        shelves24[s].storeState (states24[s]);
}

void DynamicShelves::process (const SampleGains* gains, float (*u)[2], int numSamples, int channels,
                              bool use24) noexcept
{
    if (channels == 2)
    {
        processStereo (gains, u, numSamples, use24);
        keepGains (gains, numSamples, use24);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto& g = gains[i];
        auto& y = u[i];

        if (! use24)
        {
            runWith (shelves12, g.gains12, y, channels);
            continue;
        }

        // The 24 dB chain runs on a copy, so y still holds the dry input for the 12 dB chain and
        // can then take its result for the blend.
        float y24[2] = { y[0], y[1] };
        runWith (shelves24, g.gains24, y24, channels);

        if (g.morph >= 1.0f)
        {
            y[0] = y24[0], y[1] = y24[1];
            continue;
        }

        runWith (shelves12, g.gains12, y, channels);
        // With one channel only y[0] is blended, and y[1] is left as it was.
        for (int c = 0; c < channels; ++c)
            y[c] += (y24[c] - y[c]) * g.morph;
    }

    keepGains (gains, numSamples, use24);
}
} // namespace ostrel
