// The Dynamic mode's band meters: the reduction the shelving path applies at each band's centre.

#include "engine/DynamicModeMeter.h"
#include "ResponseMeasurement.h"
#include "engine/ShelfFilter.h"

#include <gtest/gtest.h>

#include <algorithm>

using ostrel::ShelfFilter;

namespace
{
using Reductions = std::array<float, 4>;
using Crossovers = std::array<float, 3>;

/** The gain in dB at `frequency` of a prepared shelf chain, measured from its impulse response. */
template <typename Chain>
double measuredChainDb (Chain& chain, double frequency, double sampleRate)
{
    // Clears state so each call measures from silence; the same chain is reused for every band
    // centre.
    for (auto& s : chain)
        s.clearState();

    std::vector<float> impulseResponse (1 << 14);
    for (size_t n = 0; n < impulseResponse.size(); ++n)
        impulseResponse[n] = ShelfFilter::processChain (chain, 0, n == 0 ? 1.0f : 0.0f);

    return ostrel::test::toDecibels (
        std::abs (ostrel::test::responseAt (impulseResponse, frequency, sampleRate)));
}

/** What the audio path does to a band's centre: the Low band's gain, then the shelves at the
    crossovers with the ratios of neighbouring gains, morphed in dB between the 12 and 24 dB chains. */
Reductions measuredReductions (const Reductions& R, const Crossovers& t, float morph, double fs)
{
    float gains[4];
    // dB to linear with a floor of 1e-4 (-80 dB), so -200 dB maps to 1e-4 and the ratios below
    // never divide by zero; -12 dB becomes about 0.251.
    for (int k = 0; k < 4; ++k)
        gains[k] = std::max (std::pow (10.0f, 0.05f * R[(size_t) k]), 1e-4f);

    ShelfFilter::Chain12 shelves12;
    ShelfFilter::Chain24 shelves24;
    ShelfFilter::prepareChain (shelves12, fs);
    ShelfFilter::prepareChain (shelves24, fs);

    for (size_t j = 0; j < 3; ++j)
    {
        // Shelf j sits at crossover t[j] with the gain of band j+1 over band j, so the stacked
        // shelves step from the Low band's gain up to each higher band's; R {-12, 0, 0, 0} gives
        // about 3.98 (+12 dB) at the first crossover and 1 at the others.
        const auto r = gains[j + 1] / gains[j];
        shelves12[j].setCutoff (t[j]);
        shelves12[j].setGain (r);
        // The 24 dB chain has two sections per crossover, j and j+3, each with sqrt(r), so their
        // product is r.
        for (auto section : { j, j + 3 })
        {
            shelves24[section].setCutoff (t[j]);
            shelves24[section].setGain (std::sqrt (r));
        }
    }

    Reductions result {};
    for (int i = 0; i < 4; ++i)
    {
        const auto lower = i == 0 ? 20.0 : (double) t[(size_t) i - 1];
        const auto upper = i < 3 ? (double) t[(size_t) i] : 20000.0;
        // Band centre is the geometric mean of its edges, with 20 Hz and 20 kHz as the outer
        // edges: 120 to 1000 Hz gives about 346 Hz. The cap of 0.45 fs keeps it below Nyquist, for
        // example 9922.5 Hz at 22050 Hz.
        const auto centre = std::min (std::sqrt (lower * upper), 0.45 * fs);

        const auto h12 = measuredChainDb (shelves12, centre, fs);
        const auto h24 = measuredChainDb (shelves24, centre, fs);
        // The Low band's gain in dB plus the 12 dB chain's response, moved toward the 24 dB
        // chain's by `morph`: 0 reads the 12 dB chain only, 1 the 24 dB chain only.
        const auto db = 20.0 * std::log10 ((double) gains[0]) + h12 + (h24 - h12) * morph;
        // Readings are clamped at 0 dB, so a band lifted by its shelves reads no reduction rather
        // than a boost.
        result[(size_t) i] = (float) std::min (db, 0.0);
    }
    return result;
}
} // namespace

TEST (DynamicModeMeter, EqualsTheShelvingPathsGainAtEachBandCentre)
{
    struct Case
    {
        Reductions R;
        Crossovers t;
        float morph;
        double fs;
    };

    // Cases vary reductions, crossovers, morph and rate; the meter must match the measured path
    // within 0.01 dB in every band.
    const Case cases[] = {
        { { -12.0f, 0.0f, 0.0f, 0.0f }, { 120.0f, 1000.0f, 6000.0f }, 0.0f, 48000.0 },
        { { -12.0f, -3.0f, -8.0f, 0.0f }, { 120.0f, 1000.0f, 6000.0f }, 1.0f, 48000.0 },
        { { 0.0f, -10.0f, 0.0f, -5.0f }, { 300.0f, 700.0f, 2000.0f }, 0.5f, 44100.0 },
        { { -30.0f, -2.0f, -15.0f, -1.0f }, { 60.0f, 3000.0f, 12000.0f }, 0.25f, 96000.0 },
        { { -4.0f, -4.5f, -40.0f, -0.5f }, { 250.0f, 2500.0f, 9000.0f }, 1.0f, 48000.0 },
    };

    for (const auto& c : cases)
    {
        const auto meter = ostrel::dynamicModeReductionDb (c.R, c.t, c.morph, c.fs);
        const auto measured = measuredReductions (c.R, c.t, c.morph, c.fs);

        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR (meter[k], measured[k], 0.01f)
                << "band " << k << ", R " << c.R[0] << " " << c.R[1] << " " << c.R[2] << " " << c.R[3]
                << ", morph " << c.morph << " at " << c.fs;
    }
}

TEST (DynamicModeMeter, EqualReductionsGiveFlatShelvesAndTheSameReadingInEveryBand)
{
    // Equal reductions make every shelf ratio 1, so the shelves are flat and every band reads R;
    // -79 dB stays above the -80 dB floor used in measuredReductions.
    for (const auto R : { 0.0f, -0.5f, -6.0f, -20.0f, -79.0f })
        for (const auto morph : { 0.0f, 0.5f, 1.0f })
        {
            const auto meter =
                ostrel::dynamicModeReductionDb ({ R, R, R, R }, { 120.0f, 1000.0f, 6000.0f }, morph, 48000.0);
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR (meter[k], R, 1e-3f) << R << " in band " << k << ", morph " << morph;
        }
}

TEST (DynamicModeMeter, ReductionInTheLowBandOnlyIsRestoredAboveTheFirstCrossover)
{
    for (const auto morph : { 0.0f, 1.0f })
    {
        // A -12 dB Low band is undone by a +12 dB shelf at 120 Hz: band 0 reads within 1 dB of
        // -12, and every higher band reads between -1 and 0 dB.
        const auto meter = ostrel::dynamicModeReductionDb ({ -12.0f, 0.0f, 0.0f, 0.0f },
                                                           { 120.0f, 1000.0f, 6000.0f }, morph, 48000.0);
        EXPECT_NEAR (meter[0], -12.0f, 1.0f) << morph;
        for (size_t k = 1; k < 4; ++k)
        {
            EXPECT_LE (meter[k], 0.0f);
            EXPECT_GT (meter[k], -1.0f) << "band " << k << ", morph " << morph;
        }
    }
}

TEST (DynamicModeMeter, NeverReadsAboveZeroAndStaysFiniteAtTheFloorAndAboveNyquist)
{
    // Gains far below the floor, a crossover above half the rate, boosts relative to the Low band.
    const std::pair<Reductions, Crossovers> cases[] = {
        { { -200.0f, 0.0f, -200.0f, 0.0f }, { 120.0f, 1000.0f, 6000.0f } },
        { { 0.0f, -30.0f, 0.0f, -30.0f }, { 500.0f, 5000.0f, 16000.0f } },
        { { -60.0f, -0.1f, -0.1f, -0.1f }, { 30.0f, 200.0f, 1500.0f } },
    };

    for (const auto& [R, t] : cases)
        for (const auto fs : { 22050.0, 48000.0, 192000.0 })
        {
            // Rates of 22050 Hz put the 16 kHz crossover above Nyquist; readings must stay finite,
            // at most 0 dB and at least -81 dB.
            const auto meter = ostrel::dynamicModeReductionDb (R, t, 0.5f, fs);
            for (size_t k = 0; k < 4; ++k)
            {
                EXPECT_TRUE (std::isfinite (meter[k])) << k << " at " << fs;
                EXPECT_LE (meter[k], 0.0f) << k << " at " << fs;
                EXPECT_GE (meter[k], -81.0f) << k << " at " << fs;
            }
        }
}
