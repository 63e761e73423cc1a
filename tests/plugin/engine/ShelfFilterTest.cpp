/*
 * Tests ShelfFilter and its chains against the analogue shelf prototype after bilinear frequency
 * warping. Measurements run a unit impulse through a copy of a filter and evaluate the response
 * with responseAt at chosen frequencies. Other tests compare two runs sample for sample, which
 * needs equal settings and states to give equal output. Chain24 pairs sections i and i + 3 for
 * corner i, each taking the square root of that band's gain.
 */
#include "engine/ShelfFilter.h"

#include "ResponseMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace ostrel
{
namespace
{
    constexpr double rate = 48000.0;

    // Maps each input sample through process into a new vector of the same length.
    template <typename Process>
    std::vector<float> run (const std::vector<float>& input, Process&& process)
    {
        std::vector<float> output (input.size());
        std::transform (input.begin(), input.end(), output.begin(), process);
        return output;
    }

    // Takes the filter by value, so the caller's filter and its state are unchanged. The impulse
    // runs through channel 0.
    std::vector<float> impulseResponse (ShelfFilter filter, size_t length = 1 << 16)
    {
        std::vector<float> x (length, 0.0f);
        x[0] = 1.0f;
        return run (x, [&] (float v) { return filter.process (0, v); });
    }

    // Corner and damping are set before prepare and gain after it, the same order every test uses.
    ShelfFilter makeShelf (double fs, float cutoff, float damping, float gain)
    {
        ShelfFilter shelf;
        shelf.setCutoff (cutoff);
        shelf.setDamping (damping);
        shelf.prepare (fs);
        shelf.setGain (gain);
        return shelf;
    }

    /** Magnitude of the analogue prototype of the shelf, at f after the bilinear frequency warp. */
    double shelfMagnitude (double f, double cutoff, double damping, double gain, double fs)
    {
        const auto omega = std::tan (M_PI * f / fs) / std::tan (M_PI * cutoff / fs);
        const auto w = std::pow (gain, 0.25);
        const std::complex<double> s { 0.0, omega };
        const auto h =
            (gain * s * s + damping * std::sqrt (gain) * w * s + w * w) / (s * s + damping * w * s + w * w);
        return std::abs (h);
    }

    double gainAt (const std::vector<float>& ir, double f)
    {
        return std::abs (test::responseAt (ir, f, rate));
    }

    // At unity gain every corner and damping must pass noise within 2e-6.
    TEST (ShelfFilter, UnityGainIsTheIdentity)
    {
        const auto input = test::whiteNoise (4096, 1.0f, 4);

        for (auto cutoff : { 30.0f, 1000.0f, 15000.0f })
            for (auto damping :
                 { ShelfFilter::damping12, ShelfFilter::damping24First, ShelfFilter::damping24Second })
            {
                auto shelf = makeShelf (rate, cutoff, damping, 1.0f);
                const auto output = run (input, [&] (float x) { return shelf.process (1, x); });

                for (size_t n = 0; n < input.size(); ++n)
                    ASSERT_NEAR (output[n], input[n], 2.0e-6f)
                        << cutoff << " Hz, k " << damping << ", sample " << n;
            }
    }

    TEST (ShelfFilter, TwelveDecibelShelfHalvesItsGainInDecibelsAtTheCorner)
    {
        // Gain 4 is about 12 dB. The expected values are 2 at the corner, 1 near DC and 4 near
        // Nyquist.
        const auto ir = impulseResponse (makeShelf (rate, 1000.0f, ShelfFilter::damping12, 4.0f));

        EXPECT_NEAR (gainAt (ir, 1000.0), 2.0, 2.0e-4);
        EXPECT_NEAR (gainAt (ir, 10.0), 1.0, 1.0e-3);
        EXPECT_NEAR (gainAt (ir, 22000.0), 4.0, 4.0e-3);

        for (auto f : test::logFrequencies (10.0, 22000.0, 100))
            EXPECT_NEAR (test::toDecibels (gainAt (ir, f)),
                         test::toDecibels (shelfMagnitude (f, 1000.0, ShelfFilter::damping12, 4.0, rate)),
                         0.001)
                << f << " Hz";
    }

    TEST (ShelfFilter, TwentyFourDecibelPairReachesTheSquaredGainWithASteeperSlope)
    {
        ShelfFilter::Chain24 chain;
        ShelfFilter::prepareChain (chain, rate);

        for (auto& s : chain)
            s.setCutoff (1000.0f);

        // Sections 0 and 3 form the pair for the first corner. The expected response assumes the
        // other four pass the signal unchanged.
        chain[0].setGain (2.0f);
        chain[3].setGain (2.0f);

        // prepareChain assigns damping by position.
        EXPECT_EQ (chain[0].getDamping(), ShelfFilter::damping24First);
        EXPECT_EQ (chain[3].getDamping(), ShelfFilter::damping24Second);

        std::vector<float> x (1 << 16, 0.0f);
        x[0] = 1.0f;
        // Two sections of gain 2 multiply to 4, so the corner, DC and top values match the single
        // 12 dB shelf.
        const auto ir24 = run (x, [&] (float v) { return ShelfFilter::processChain (chain, 0, v); });
        const auto ir12 = impulseResponse (makeShelf (rate, 1000.0f, ShelfFilter::damping12, 4.0f));

        EXPECT_NEAR (gainAt (ir24, 1000.0), 2.0, 2.0e-4);
        EXPECT_NEAR (gainAt (ir24, 10.0), 1.0, 1.0e-3);
        EXPECT_NEAR (gainAt (ir24, 22000.0), 4.0, 4.0e-3);

        for (auto f : test::logFrequencies (10.0, 22000.0, 100))
        {
            const auto expected = shelfMagnitude (f, 1000.0, ShelfFilter::damping24First, 2.0, rate) *
                                  shelfMagnitude (f, 1000.0, ShelfFilter::damping24Second, 2.0, rate);
            EXPECT_NEAR (test::toDecibels (gainAt (ir24, f)), test::toDecibels (expected), 0.001)
                << f << " Hz";
        }

        // An octave either side of the corner the 24 dB shelf is nearer its asymptotes.
        EXPECT_GT (gainAt (ir24, 2000.0), gainAt (ir12, 2000.0));
        // Below the corner the 24 dB response stays closer to 1.
        EXPECT_LT (gainAt (ir24, 500.0), gainAt (ir12, 500.0));
    }

    TEST (ShelfFilter, ChainsRunTheirSectionsInOrder)
    {
        // Each section at its own corner and gain: the chain's response is the product of the sections'.
        ShelfFilter::Chain12 chain12;
        ShelfFilter::Chain24 chain24;
        ShelfFilter::prepareChain (chain12, rate);
        ShelfFilter::prepareChain (chain24, rate);
        const float corners[] = { 120.0f, 1000.0f, 6000.0f };
        const float gains[] = { 0.5f, 3.0f, 0.25f };

        for (size_t i = 0; i < 3; ++i)
        {
            // Section i and its partner i + 3 share corner i.
            for (auto* s : { &chain12[i], &chain24[i], &chain24[i + 3] })
                s->setCutoff (corners[i]);

            chain12[i].setGain (gains[i]);
            // The pair each take sqrt, so their product is the band's gain: 0.5 twice gives 0.25.
            chain24[i].setGain (std::sqrt (gains[i]));
            chain24[i + 3].setGain (std::sqrt (gains[i]));
        }

        std::vector<float> x (1 << 16, 0.0f);
        x[0] = 1.0f;
        const auto ir12 = run (x, [&] (float v) { return ShelfFilter::processChain (chain12, 1, v); });
        const auto ir24 = run (x, [&] (float v) { return ShelfFilter::processChain (chain24, 1, v); });

        for (auto f : test::logFrequencies (10.0, 22000.0, 60))
        {
            double expected12 = 1.0, expected24 = 1.0;

            for (size_t i = 0; i < 3; ++i)
            {
                expected12 *= shelfMagnitude (f, corners[i], ShelfFilter::damping12, gains[i], rate);
                expected24 *=
                    shelfMagnitude (f, corners[i], ShelfFilter::damping24First, std::sqrt (gains[i]), rate) *
                    shelfMagnitude (f, corners[i], ShelfFilter::damping24Second, std::sqrt (gains[i]), rate);
            }

            EXPECT_NEAR (test::toDecibels (gainAt (ir12, f)), test::toDecibels (expected12), 0.002)
                << f << " Hz";
            EXPECT_NEAR (test::toDecibels (gainAt (ir24, f)), test::toDecibels (expected24), 0.002)
                << f << " Hz";
        }

        // At 22 kHz every shelf is near its top, so the whole chain gives 0.5 × 3 × 0.25 = 0.375.
        EXPECT_NEAR (gainAt (ir12, 22000.0), 0.5 * 3.0 * 0.25, 0.01);
        EXPECT_NEAR (gainAt (ir24, 22000.0), 0.5 * 3.0 * 0.25, 0.01);
    }

    TEST (ShelfFilter, ChainCallsMatchTheSectionBySectionCalls)
    {
        // setChainGains and processChainStereo against setGain and processChain, bit for bit.
        ShelfFilter::Chain12 single12, together12;
        ShelfFilter::Chain24 single24, together24;
        ShelfFilter::prepareChain (single12, rate);
        ShelfFilter::prepareChain (single24, rate);
        const float corners[] = { 150.0f, 1200.0f, 7000.0f };

        for (size_t i = 0; i < 3; ++i)
            for (auto* s : { &single12[i], &single24[i], &single24[i + 3] })
                s->setCutoff (corners[i]);

        // The copies are made after tuning, so both sets start with the same coefficients and
        // states.
        together12 = single12;
        together24 = single24;
        const auto left = test::whiteNoise (4096, 1.0f, 15);
        const auto right = test::whiteNoise (4096, 1.0f, 16);
        const auto nan = std::numeric_limits<float>::quiet_NaN();

        for (size_t n = 0; n < left.size(); ++n)
        {
            // Gains that move every sample, as the processor sets them, with the odd one to be floored.
            float r[3];

            for (size_t i = 0; i < 3; ++i)
                r[i] = (float) std::pow (2.0, 3.0 * std::sin (0.01 * (double) n + (double) i));

            // Every 1000 samples one gain is made invalid, so setChainGains must floor it exactly
            // as setGain does.
            if (n % 1000 == 7)
                r[n % 3] = n % 2 == 0 ? nan : -1.0f;

            for (size_t i = 0; i < 3; ++i)
            {
                single12[i].setGain (r[i]);
                // sqrt of a negative gain is NaN, so these sections reach the floor from NaN,
                // while setChainGains gets the raw value.
                single24[i].setGain (std::sqrt (r[i]));
                single24[i + 3].setGain (std::sqrt (r[i]));
            }

            ShelfFilter::setChainGains (together12, r[0], r[1], r[2]);
            ShelfFilter::setChainGains (together24, r[0], r[1], r[2]);

            // Gains must match exactly, not just approximately.
            for (size_t i = 0; i < 6; ++i)
                ASSERT_EQ (together24[i].getGain(), single24[i].getGain()) << n;

            auto l12 = left[n], r12 = right[n], l24 = left[n], r24 = right[n];
            ShelfFilter::processChainStereo (together12, l12, r12);
            ShelfFilter::processChainStereo (together24, l24, r24);
            // The stereo call's left and right must equal channels 0 and 1 of processChain.
            ASSERT_EQ (l12, ShelfFilter::processChain (single12, 0, left[n])) << n;
            ASSERT_EQ (r12, ShelfFilter::processChain (single12, 1, right[n])) << n;
            ASSERT_EQ (l24, ShelfFilter::processChain (single24, 0, left[n])) << n;
            ASSERT_EQ (r24, ShelfFilter::processChain (single24, 1, right[n])) << n;
        }
    }

    TEST (ShelfFilter, GainAtOrBelowZeroOrNanTakesTheFloor)
    {
        const auto input = test::whiteNoise (2048, 1.0f, 5);
        // Reference output from a shelf built directly at the floor.
        auto floored = makeShelf (rate, 1000.0f, ShelfFilter::damping12, ShelfFilter::minimumGain);
        const auto expected = run (input, [&] (float x) { return floored.process (0, x); });

        // 1e-9 is positive yet still expected to take the floor, so the floor applies below some
        // positive minimum, not only at or below zero.
        for (auto gain : { 0.0f, -0.0f, -1.0f, 1.0e-9f, -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN() })
        {
            auto shelf = makeShelf (rate, 1000.0f, ShelfFilter::damping12, 2.0f);
            shelf.setGain (gain);
            EXPECT_EQ (shelf.getGain(), ShelfFilter::minimumGain) << gain;
            // Output is compared exactly with the floored reference, so the state history must not
            // depend on the gain that was rejected.
            EXPECT_EQ (run (input, [&] (float x) { return shelf.process (0, x); }), expected) << gain;
        }

        // floored has already processed noise, and impulseResponse copies its state, so it is
        // cleared first.
        floored.clearState();
        const auto ir = impulseResponse (floored);

        for (auto f : { 10.0, 100.0, 1000.0, 10000.0, 22000.0 })
            EXPECT_NEAR (test::toDecibels (gainAt (ir, f)),
                         test::toDecibels (shelfMagnitude (f, 1000.0, ShelfFilter::damping12, 1.0e-6, rate)),
                         0.01)
                << f << " Hz";

        // At 16 kHz the floored shelf already cuts by more than 60 dB.
        EXPECT_LT (test::toDecibels (gainAt (ir, 16000.0)), -60.0);
    }

    TEST (ShelfFilter, PerSampleGainSweepDoesNotClick)
    {
        // A 3 kHz sine through shelves at 1 kHz while their gain sweeps between 1/4 and 4 every sample.
        constexpr double f = 3000.0;
        const auto input = test::sine (24000, f, rate);
        const auto gainAtSample = [] (size_t n)
        {
            const auto phase = std::sin (test::twoPi * 20.0 * (double) n / rate); // full sweep in 25 ms
            // The gain 4^phase swings between 1/4 and 4.
            return (float) std::pow (4.0, phase);
        };

        auto shelf12 = makeShelf (rate, 1000.0f, ShelfFilter::damping12, gainAtSample (0));
        ShelfFilter::Chain24 chain;
        ShelfFilter::prepareChain (chain, rate);

        for (auto& s : chain)
            s.setCutoff (1000.0f);

        std::vector<float> out12 (input.size()), out24 (input.size());

        for (size_t n = 0; n < input.size(); ++n)
        {
            const auto a = gainAtSample (n);
            shelf12.setGain (a);
            // Each section of the pair gets sqrt(a), so the chain sweeps the same overall gain.
            chain[0].setGain (std::sqrt (a));
            chain[3].setGain (std::sqrt (a));
            out12[n] = shelf12.process (0, input[n]);
            out24[n] = ShelfFilter::processChain (chain, 0, input[n]);
        }

        // Largest step of the steady sine at the top gain, plus the largest change of gain in one sample.
        const auto steadyStep = 4.0 * 2.0 * std::sin (M_PI * f / rate);
        // The gain's steepest change per sample is ln4·4·2π·20/fs ≈ 0.0145, applied to a
        // unit-amplitude input.
        const auto gainStep = 4.0 * std::log (4.0) * test::twoPi * 20.0 / rate;

        for (const auto* out : { &out12, &out24 })
        {
            double largest = 0.0;

            for (size_t n = 1; n < out->size(); ++n)
                largest = std::max (largest, (double) std::abs ((*out)[n] - (*out)[n - 1]));

            // Allows 5% over the combined bound.
            EXPECT_LT (largest, 1.05 * (steadyStep + gainStep));
            EXPECT_GT (largest, 0.5 * steadyStep); // the sweep does reach the top gain
        }
    }

    TEST (ShelfFilter, CornerAboveFortyNinePercentOfTheRateIsComputedThere)
    {
        const auto input = test::whiteNoise (2048, 1.0f, 6);
        // At 32 kHz, 49% of the rate is 15680, so a 20 kHz corner must give exactly the output of
        // a 15680 corner.
        auto at20k = makeShelf (32000.0, 20000.0f, ShelfFilter::damping12, 3.0f);
        auto at15680 = makeShelf (32000.0, 15680.0f, ShelfFilter::damping12, 3.0f);

        EXPECT_EQ (run (input, [&] (float x) { return at20k.process (0, x); }),
                   run (input, [&] (float x) { return at15680.process (0, x); }));
    }

    TEST (ShelfFilter, RetuningKeepsGainAndStates)
    {
        const auto input = test::whiteNoise (4096, 1.0f, 7);
        auto shelf = makeShelf (rate, 1000.0f, ShelfFilter::damping12, 3.0f);
        auto reference = shelf;
        std::vector<float> a, b;

        for (size_t n = 0; n < input.size(); ++n)
        {
            // Setting the same corner and damping mid-stream must change neither output nor state.
            if (n == 2000)
            {
                shelf.setCutoff (1000.0f);
                shelf.setDamping (ShelfFilter::damping12);
            }

            a.push_back (shelf.process (0, input[n]));
            b.push_back (reference.process (0, input[n]));
        }

        EXPECT_EQ (a, b);

        // Retuning keeps gain 3, and the new corner shows √3 in the response.
        shelf.setCutoff (200.0f);
        EXPECT_EQ (shelf.getGain(), 3.0f);
        EXPECT_EQ (shelf.getCutoff(), 200.0f);
        shelf.clearState();
        EXPECT_NEAR (gainAt (impulseResponse (shelf), 200.0), std::sqrt (3.0), 1.0e-3);
    }

    TEST (ShelfFilter, PrepareClearsStatesAndKeepsCornerAndGain)
    {
        auto shelf = makeShelf (44100.0, 2500.0f, ShelfFilter::damping24Second, 0.3f);
        run (test::whiteNoise (1000, 1.0f, 8), [&] (float x) { return shelf.process (0, x); });
        // Preparing at a new rate clears the history but keeps corner and gain. The result must be
        // identical to a fresh shelf built at 48 kHz.
        shelf.prepare (rate);

        EXPECT_EQ (impulseResponse (shelf),
                   impulseResponse (makeShelf (rate, 2500.0f, ShelfFilter::damping24Second, 0.3f)));
    }
} // namespace
} // namespace ostrel
