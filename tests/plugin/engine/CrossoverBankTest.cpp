/*
 * Tests a four-band crossover bank by feeding it one sample at a time and reading each band's
 * frequency response from its impulse response. split runs a vector through splitSample on one
 * channel and gathers every band into its own vector; fed impulse, those vectors are impulse
 * responses that test::responseAt evaluates at chosen frequencies. The fixture tunes a bank to
 * 120, 1000 and 6000 Hz at 48 kHz, and tests copy that bank so every copy starts from the same
 * coefficients and state. The checks cover the flat all-pass sum, Linkwitz-Riley band shapes, the
 * -6 dB crossings, DC, retuning, channel independence, bit-exact agreement with a chain of fifteen
 * SVF sections, the limit near Nyquist and sample-rate changes.
 */
#include "engine/CrossoverBank.h"

#include "ResponseMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace ostrel
{
namespace
{
    using Bands = std::array<std::vector<float>, CrossoverBank::numBands>;

    // Shared by the fixture's setSampleRate and every responseAt call; if the two disagreed, each
    // measured frequency would be scaled by their ratio.
    constexpr double rate = 48000.0;

    // Mutates `bank`: a second call continues from the state the first left, which later tests
    // rely on to dirty a bank before probing it.
    Bands split (CrossoverBank& bank, const std::vector<float>& input, int channel = 0)
    {
        Bands bands;

        for (auto& b : bands)
            b.resize (input.size());

        for (size_t n = 0; n < input.size(); ++n)
        {
            // One slot per band; splitSample fills every slot for the given channel.
            float out[CrossoverBank::numBands];
            bank.splitSample (channel, input[n], out);

            for (size_t b = 0; b < bands.size(); ++b)
                bands[b][n] = out[b];
        }

        return bands;
    }

    // A unit impulse; `length` must be at least 1 for the write to x[0].
    std::vector<float> impulse (size_t length)
    {
        std::vector<float> x (length, 0.0f);
        x[0] = 1.0f;
        return x;
    }

    /** Magnitude of the bilinear fourth-order Linkwitz-Riley low-pass at f for a crossover at fc. */
    double lowPassMagnitude (double f, double fc, double fs)
    {
        // Prewarped ratio tan(pi f/fs) / tan(pi fc/fs), so f equal to fc gives omega 1; fc is
        // limited to 0.49 fs, matching the 15.68 kHz limit the 32 kHz test below expects.
        const auto omega = std::tan (M_PI * f / fs) / std::tan (M_PI * std::min (fc, 0.49 * fs) / fs);
        // Fourth-order Linkwitz-Riley low-pass magnitude 1/(1+omega^4); at omega 1 this is 0.5, or
        // -6.02 dB, and the matching high-pass is 1 minus it, since omega^4/(1+omega^4) = 1 -
        // 1/(1+omega^4).
        return 1.0 / (1.0 + std::pow (omega, 4.0));
    }

    class CrossoverBankAt48k : public ::testing::Test
    {
    protected:
        // Runs before each TEST_F body, so every test in the fixture starts from a freshly tuned
        // bank with cleared state.
        void SetUp() override
        {
            bank.setSampleRate (rate);
            bank.setFrequencies (120.0f, 1000.0f, 6000.0f);
        }

        // Linear magnitude of one band's impulse response at f, measured at the fixture's rate.
        double bandGain (const Bands& ir, int band, double f) const
        {
            return std::abs (test::responseAt (ir[(size_t) band], f, rate));
        }

        CrossoverBank bank;
    };

    TEST_F (CrossoverBankAt48k, SumOfTheBandsIsFlatAllPass)
    {
        // 65536 samples leave the 120 Hz sections time to decay, so cutting the impulse response
        // off barely moves the 0.001 dB readings.
        const auto ir = split (bank, impulse (1 << 16));
        std::vector<float> sum (ir[0].size());

        for (size_t n = 0; n < sum.size(); ++n)
            sum[n] = ir[0][n] + ir[1][n] + ir[2][n] + ir[3][n];

        // 200 log-spaced points from 10 Hz to 22 kHz, each within 0.001 dB of unity, so band
        // errors that cancel only at a few points would still show.
        for (auto f : test::logFrequencies (10.0, 22000.0, 200))
            EXPECT_NEAR (test::toDecibels (std::abs (test::responseAt (sum, f, rate))), 0.0, 0.001)
                << f << " Hz";

        // All-pass, not a plain delay: the phase turns through the crossovers.
        EXPECT_GT (std::abs (std::arg (test::responseAt (sum, 1000.0, rate))), 0.5);
    }

    TEST_F (CrossoverBankAt48k, BandsHaveLinkwitzRileyMagnitudes)
    {
        const auto ir = split (bank, impulse (1 << 16));

        for (auto f : test::logFrequencies (10.0, 22000.0, 120))
        {
            const auto lp1 = lowPassMagnitude (f, 120.0, rate);
            const auto lp2 = lowPassMagnitude (f, 1000.0, rate);
            const auto lp3 = lowPassMagnitude (f, 6000.0, rate);
            // Each band is the high-passes of the crossovers below it times the low-pass of its
            // own; at 1000 Hz lp2 is 0.5 and lp1 is nearly 0, so band 1 and band 2 each expect
            // about 0.5.
            const double expected[] = { lp1, (1 - lp1) * lp2, (1 - lp1) * (1 - lp2) * lp3,
                                        (1 - lp1) * (1 - lp2) * (1 - lp3) };

            for (int b = 0; b < CrossoverBank::numBands; ++b)
            {
                // Points where a band is expected below 1e-3 (-60 dB) are skipped, so the 0.01 dB
                // tolerance applies only where the band carries signal.
                if (expected[b] > 1.0e-3)
                {
                    EXPECT_NEAR (test::toDecibels (bandGain (ir, b, f)), test::toDecibels (expected[b]), 0.01)
                        << "band " << b << " at " << f << " Hz";
                }
            }
        }
    }

    TEST_F (CrossoverBankAt48k, AdjacentBandsCrossAtMinusSixDecibels)
    {
        const auto ir = split (bank, impulse (1 << 16));
        const double crossovers[] = { 120.0, 1000.0, 6000.0 };

        for (int n = 0; n < 3; ++n)
        {
            // -6.0206 dB is 20 log10(0.5): at each crossover both neighbouring bands should sit at
            // half amplitude.
            const auto below = test::toDecibels (bandGain (ir, n, crossovers[n]));
            const auto above = test::toDecibels (bandGain (ir, n + 1, crossovers[n]));
            EXPECT_NEAR (below, -6.0206, 0.02) << "crossover " << n + 1;
            EXPECT_NEAR (above, -6.0206, 0.02) << "crossover " << n + 1;
        }
    }

    TEST_F (CrossoverBankAt48k, DcLandsInTheLowBandOnly)
    {
        // One second of constant 0.7: by the last sample the low-pass chain passes DC at unity and
        // the high-passed bands have decayed to zero.
        const auto bands = split (bank, std::vector<float> (48000, 0.7f));

        EXPECT_NEAR (bands[0].back(), 0.7f, 1.0e-5f);

        for (size_t b = 1; b < bands.size(); ++b)
            EXPECT_NEAR (bands[b].back(), 0.0f, 1.0e-5f) << "band " << b;
    }

    TEST_F (CrossoverBankAt48k, RetuningKeepsTheStates)
    {
        // Three copies of the tuned bank get the same 200 Hz sine; at sample `change` one is
        // retuned to its own frequencies and another is retuned and reset.
        const auto input = test::sine (4800, 200.0, rate);
        const size_t change = 2000;

        // Copies by value carry both coefficients and filter state, which the rest of this test
        // depends on.
        auto retuned = bank;
        auto untouched = bank;
        auto resetAtChange = bank;
        Bands a, b, c;

        for (auto* bands : { &a, &b, &c })
            for (auto& band : *bands)
                band.resize (input.size());

        for (size_t n = 0; n < input.size(); ++n)
        {
            if (n == change)
            {
                retuned.setFrequencies (120.0f, 1000.0f, 6000.0f);
                resetAtChange.setFrequencies (120.0f, 1000.0f, 6000.0f);
                resetAtChange.reset();
            }

            // Rows are retuned, untouched and reset-at-change, in that order.
            float out[3][4];
            retuned.splitSample (0, input[n], out[0]);
            untouched.splitSample (0, input[n], out[1]);
            resetAtChange.splitSample (0, input[n], out[2]);

            for (size_t k = 0; k < 4; ++k)
                a[k][n] = out[0][k], b[k][n] = out[1][k], c[k][n] = out[2][k];
        }

        // Retuning to the same frequencies changes nothing; a reset there would.
        EXPECT_EQ (a, b);
        // The reset copy must differ, showing the input is still driving state at sample 2000 and
        // the equality above is not trivial.
        EXPECT_NE (c, b);

        // Retuning to new frequencies mid-signal continues smoothly from the current states.
        auto moved = bank;
        // A fourth copy runs up to `change`, is retuned to different frequencies, then runs the
        // rest; its first output after retuning is compared with its last before.
        const auto before = split (moved, std::vector<float> (input.begin(), input.begin() + (long) change));
        moved.setFrequencies (240.0f, 1500.0f, 5000.0f);
        const auto after = split (moved, std::vector<float> (input.begin() + (long) change, input.end()));

        for (size_t k = 0; k < 4; ++k)
        {
            float largestStep = 0.0f;

            // The largest step between neighbouring samples before the change sets the scale; the
            // jump across the retune may be at most 1.5 times that, plus 1e-6 for bands near
            // silence.
            for (size_t n = 1; n < before[k].size(); ++n)
                largestStep = std::max (largestStep, std::abs (before[k][n] - before[k][n - 1]));

            EXPECT_LE (std::abs (after[k][0] - before[k].back()), 1.5f * largestStep + 1.0e-6f)
                << "band " << k;
        }
    }

    TEST_F (CrossoverBankAt48k, ChannelsAreIndependent)
    {
        // Different signals on the two channels, so crosstalk or a shared state would change one
        // side's output.
        const auto left = test::whiteNoise (4096, 1.0f, 1);
        const auto right = test::sine (4096, 3000.0, rate);

        auto leftOnly = bank;
        auto rightOnly = bank;
        // References use channel 0 on separate copies; the interleaved run below uses channels 0
        // and 1 on one bank and must match bit for bit.
        const auto expectedLeft = split (leftOnly, left, 0);
        const auto expectedRight = split (rightOnly, right, 0);

        auto both = bank;
        // Initialised as copies only to get correctly sized vectors; every sample is overwritten
        // in the loop.
        Bands gotLeft = expectedLeft, gotRight = expectedRight;

        for (size_t n = 0; n < left.size(); ++n)
        {
            float l[4], r[4];
            both.splitSample (0, left[n], l);
            both.splitSample (1, right[n], r);

            for (size_t k = 0; k < 4; ++k)
                gotLeft[k][n] = l[k], gotRight[k][n] = r[k];
        }

        EXPECT_EQ (gotLeft, expectedLeft);
        EXPECT_EQ (gotRight, expectedRight);
    }

    TEST_F (CrossoverBankAt48k, SplitIsTheChainOfTheFifteenSectionsAndTheStereoCallMatchesIt)
    {
        // The reference runs every section through its general output mix, in the bank's topology.
        using R = SvfSection::Response;
        // Fifteen sections with per-channel state: two low-passes and two high-passes per
        // crossover (sections 0 to 11), then all-passes at 1000, 6000 and 6000 Hz (12 to 14).
        SvfSection s[15];
        const std::pair<R, float> tuning[] = {
            { R::lowPass, 120.0f },   { R::lowPass, 120.0f },   { R::highPass, 120.0f },
            { R::highPass, 120.0f },  { R::lowPass, 1000.0f },  { R::lowPass, 1000.0f },
            { R::highPass, 1000.0f }, { R::highPass, 1000.0f }, { R::lowPass, 6000.0f },
            { R::lowPass, 6000.0f },  { R::highPass, 6000.0f }, { R::highPass, 6000.0f },
            { R::allPass, 1000.0f },  { R::allPass, 6000.0f },  { R::allPass, 6000.0f }
        };

        for (size_t i = 0; i < 15; ++i)
        {
            s[i].prepare (rate);
            s[i].setFrequency (tuning[i].first, tuning[i].second);
        }

        const auto reference = [&] (int c, float x, float* out)
        {
            auto run = [&] (size_t i, float v) { return s[i].processSample (c, v); };
            // The low band passes both low-passes at 120 Hz, then all-passes at 1000 and 6000 Hz
            // so its phase tracks the splits the higher bands go through.
            out[0] = run (13, run (12, run (1, run (0, x))));
            const auto h1 = run (3, run (2, x));
            // Band 1 needs only the 6000 Hz all-pass, since it is itself split at 1000 Hz; h1 and
            // h2 are the high-passed signals the upper splits branch from.
            out[1] = run (14, run (5, run (4, h1)));
            const auto h2 = run (7, run (6, h1));
            out[2] = run (9, run (8, h2));
            out[3] = run (11, run (10, h2));
        };

        const auto left = test::whiteNoise (4096, 1.0f, 13);
        const auto right = test::whiteNoise (4096, 1.0f, 14);
        auto mono = bank;
        auto stereo = bank;
        CrossoverBank fourLanes (false); // the path of processors without AVX
        fourLanes.setSampleRate (rate);
        // Built and tuned from scratch rather than copied, since the constructor argument has to
        // be chosen at construction.
        fourLanes.setFrequencies (120.0f, 1000.0f, 6000.0f);

        for (size_t n = 0; n < left.size(); ++n)
        {
            float expected[2][4], gotMono[2][4], gotStereo[2][4], gotFourLanes[2][4];
            reference (0, left[n], expected[0]);
            reference (1, right[n], expected[1]);
            mono.splitSample (0, left[n], gotMono[0]);
            mono.splitSample (1, right[n], gotMono[1]);
            stereo.splitStereoSample (left[n], right[n], gotStereo[0], gotStereo[1]);
            fourLanes.splitStereoSample (left[n], right[n], gotFourLanes[0], gotFourLanes[1]);

            for (int c = 0; c < 2; ++c)
                for (int b = 0; b < 4; ++b)
                {
                    // Exact float equality: mono, stereo and four-lane paths must all perform the
                    // reference's arithmetic in the same order; ASSERT stops at the first mismatch
                    // rather than reporting thousands.
                    ASSERT_EQ (gotMono[c][b], expected[c][b])
                        << "channel " << c << " band " << b << " sample " << n;
                    ASSERT_EQ (gotStereo[c][b], expected[c][b])
                        << "channel " << c << " band " << b << " sample " << n;
                    ASSERT_EQ (gotFourLanes[c][b], expected[c][b])
                        << "four lanes, channel " << c << " band " << b << " sample " << n;
                }
        }
    }

    TEST (CrossoverBank, CrossoverAboveFortyNinePercentOfTheRateIsTunedThere)
    {
        // At 32 kHz a 16 kHz crossover (the Nyquist frequency) is tuned to 15.68 kHz.
        constexpr double fs = 32000.0;
        const auto input = test::whiteNoise (2048, 1.0f, 2);

        // Every run builds a fresh bank, so the runs share no state and differ only in f3.
        auto run = [&] (float f3)
        {
            CrossoverBank bank;
            bank.setSampleRate (fs);
            bank.setFrequencies (120.0f, 1000.0f, f3);
            return split (bank, input);
        };

        // 0.49 * 32000 = 15680, so a 16 kHz request must give output identical to 15.68 kHz, while
        // 15 kHz, below the limit, must not be moved.
        EXPECT_EQ (run (16000.0f), run (15680.0f));
        EXPECT_NE (run (15000.0f), run (15680.0f));

        CrossoverBank bank;
        bank.setSampleRate (fs);
        bank.setFrequencies (120.0f, 1000.0f, 16000.0f);
        const auto ir = split (bank, impulse (1 << 15));
        const auto highMid = std::abs (test::responseAt (ir[2], 15680.0, fs));
        const auto high = std::abs (test::responseAt (ir[3], 15680.0, fs));
        // Both bands meeting at -6.02 dB at 15.68 kHz confirms the crossover sits there, not at
        // the requested 16 kHz.
        EXPECT_NEAR (test::toDecibels (highMid), -6.0206, 0.01);
        EXPECT_NEAR (test::toDecibels (high), -6.0206, 0.01);
    }

    TEST (CrossoverBank, SampleRateChangeClearsStatesAndKeepsCoefficientsUntilRetuned)
    {
        const auto noise = test::whiteNoise (1000, 1.0f, 3);
        const auto probe = impulse (2048);

        CrossoverBank fresh;
        fresh.setSampleRate (48000.0);
        fresh.setFrequencies (120.0f, 1000.0f, 6000.0f);
        auto reference = fresh;
        // Impulse response of a clean bank at 48 kHz, the reference for the checks below.
        const auto at48k = split (reference, probe);

        auto bank = fresh;
        // Output discarded; run only to leave nonzero state in the bank.
        split (bank, noise);
        bank.setSampleRate (96000.0);
        // Equal to the clean 48 kHz response: the rate change cleared the state but kept the 48
        // kHz coefficients.
        EXPECT_EQ (split (bank, probe), at48k);

        split (bank, noise);
        bank.reset();
        // reset() on its own likewise returns to the clean state without touching coefficients.
        EXPECT_EQ (split (bank, probe), at48k);

        bank.reset();
        // Only retuning after the rate change recomputes coefficients, so the low band's -6.02 dB
        // point lands at 120 Hz on the 96 kHz scale.
        bank.setFrequencies (120.0f, 1000.0f, 6000.0f);
        const auto at96k = split (bank, probe);
        EXPECT_NE (at96k, at48k);
        EXPECT_NEAR (test::toDecibels (std::abs (test::responseAt (at96k[0], 120.0, 96000.0))), -6.0206,
                     0.02);
    }
} // namespace
} // namespace ostrel
