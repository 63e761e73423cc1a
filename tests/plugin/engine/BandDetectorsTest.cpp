// One band's compressor: the static curve, the peak and RMS detectors and the attack/release
// smoothing of the gain reduction.

#include "engine/BandDetectors.h"

#include <gtest/gtest.h>

#include <cmath>

using ostrel::BandDetectors;
using ostrel::GainComputer;

namespace
{
constexpr float fs = 48000.0f;

// Builds a curve with a fixed 6 dB knee, so the knee runs from 3 dB below to 3 dB above the
// threshold; the expected values below imply a slope of 0.75 for 4:1, since 10 dB over the
// threshold gives 7.5 dB of reduction.
GainComputer curve (float threshold, float ratio)
{
    GainComputer c;
    c.threshold = threshold;
    c.knee = 6.0f;
    c.slope = GainComputer::slopeForRatio (ratio);
    return c;
}

// Defaults shared by most tests: peak detection and a -20 dB, 4:1 curve at 48 kHz; the four times
// go to setUp in the brace order used there, which must match the band parameter struct's field
// order.
struct Settings
{
    BandDetectors::Mode mode = BandDetectors::Mode::peak;
    float rmsWindowMs = 30.0f, peakDecayMs = 20.0f, attackMs = 30.0f, releaseMs = 200.0f;
    GainComputer computer = curve (-20.0f, 4.0f);
    float sampleRate = fs;
};

/** All four bands with the same settings and the same input: each test checks every band. */
struct Detector
{
    void setUp (const Settings& s)
    {
        for (int band = 0; band < 4; ++band)
            bands.setUp (band, s.mode, { s.rmsWindowMs, s.peakDecayMs, s.attackMs, s.releaseMs, s.computer },
                         s.sampleRate);
    }

    // Feeds one sample to all four bands and checks that every band gives band 0's reduction bit
    // for bit, and that each linear gain is 10^(-dB/20) within a relative 2.4e-7, about two float
    // steps; for example, 6 dB of reduction gives a gain near 0.501.
    float process (float input, bool bypassed)
    {
        const float in[4] = { input, input, input, input };
        const bool bypass[4] = { bypassed, bypassed, bypassed, bypassed };
        float gain[4];
        bands.process (in, bypass, gain);

        for (int band = 0; band < 4; ++band)
        {
            EXPECT_EQ (bands.getReductionDb (band), bands.getReductionDb (0));
            // Computed in double so that the reference adds no float rounding of its own.
            const auto exact = std::pow (10.0, -(double) bands.getReductionDb (band) / 20.0);
            EXPECT_NEAR (gain[band], exact, 2.4e-7 * exact);
        }
        // Read after every sample, so each test sees the block figures as they stand after its
        // last sample.
        blockMinReduction = bands.getBlockMinReduction (0);
        blockMaxLevel = bands.getBlockMaxLevel (0);
        return bands.getReductionDb (0);
    }

    float getReductionDb() const { return bands.getReductionDb (0); }
    void reset() { bands.reset(); }

    BandDetectors bands;
    // The -120 dB floor and the 0 dB reduction are also what a freshly set-up detector reports, as
    // the silence test checks.
    float blockMinReduction = 0.0f, blockMaxLevel = -120.0f;
};

// Calling setUp again mid-run, as several tests do, is expected to restart the block figures while
// the envelopes carry on; copying them here makes them valid before any sample is processed.
void setUp (Detector& d, const Settings& s)
{
    d.setUp (s);
    d.blockMinReduction = d.bands.getBlockMinReduction (0);
    d.blockMaxLevel = d.bands.getBlockMaxLevel (0);
}

/** Runs numSamples of input(i) through the detector; returns the last reduction. */
template <typename Input>
float run (Detector& d, int numSamples, Input&& input, bool bypassed = false)
{
    // Starting from the current reduction means a run of zero samples returns the present value.
    auto r = d.getReductionDb();
    for (int i = 0; i < numSamples; ++i)
        r = d.process (input (i), bypassed);
    return r;
}

float dbToGain (float dB) { return std::pow (10.0f, dB / 20.0f); }
} // namespace

TEST (GainComputer, SoftKneeCurveAtThresholdMinusTwentyRatioFour)
{
    const auto c = curve (-20.0f, 4.0f);

    // Inside the knee the reduction is slope times the squared distance into the knee over twice
    // its width: -22 dB is 1 dB in, giving 0.75 × 1 / 12 = 0.0625, and at the threshold 0.75 × 9 /
    // 12 = 0.5625.
    for (const auto& [level, reduction] : { std::pair { -40.0f, 0.0f },
                                            { -23.0f, 0.0f },
                                            { -22.0f, 0.0625f },
                                            { -20.0f, 0.5625f },
                                            { -17.0f, 2.25f },
                                            { -10.0f, 7.5f },
                                            { 0.0f, 15.0f },
                                            { 12.0f, 24.0f } })
        EXPECT_NEAR (c.targetReductionDb (level), reduction, 1e-5f) << level;
}

TEST (GainComputer, KneeEdgesAreContinuousAndRatioOneOrBelowNeverCompresses)
{
    for (const auto ratio : { 1.5f, 2.0f, 4.0f, 20.0f })
    {
        // 0 dB at 3 dB below the threshold and slope x 3 dB at 3 dB above it, from either side.
        const auto c = curve (-30.0f, ratio);
        const auto slope = GainComputer::slopeForRatio (ratio);
        EXPECT_NEAR (c.targetReductionDb (-33.0f), 0.0f, 1e-6f);
        EXPECT_NEAR (c.targetReductionDb (-27.0f), 3.0f * slope, 1e-5f);
        // The curve's gradient near each edge is at most the slope, so a step of 2e-3 dB across
        // the edge may move the reduction by about 2e-3 × slope and no more.
        for (const auto edge : { -33.0f, -27.0f })
            EXPECT_NEAR (c.targetReductionDb (edge - 1e-3f), c.targetReductionDb (edge + 1e-3f),
                         2.1e-3f * slope)
                << ratio << " at " << edge;
    }

    // At 2:1 the slope is 0.5: 0.5 × 9 / 12 = 0.375.
    EXPECT_FLOAT_EQ (curve (-20.0f, 2.0f).targetReductionDb (-20.0f), 0.375f);

    // Ratios of one or less, including zero and negative ones, must give exactly no reduction at
    // any level.
    for (const auto ratio : { 1.0f, 0.5f, 0.0f, -3.0f })
        for (const auto level : { -60.0f, -20.0f, 0.0f, 24.0f })
            EXPECT_EQ (curve (-20.0f, ratio).targetReductionDb (level), 0.0f) << ratio << ", " << level;
}

TEST (BandDetectors, TimeCoefficientIsOnePoleAndZeroForNoTime)
{
    // The coefficient is exp(-1 / samples in the time constant): 1 ms at 48 kHz is 48 samples, and
    // 30 ms at 44.1 kHz is 1323; zero or negative times give 0, an instant response.
    EXPECT_FLOAT_EQ (BandDetectors::timeCoefficient (1.0f, 48000.0f), std::exp (-1.0f / 48.0f));
    EXPECT_FLOAT_EQ (BandDetectors::timeCoefficient (30.0f, 44100.0f), std::exp (-1.0f / 1323.0f));
    EXPECT_EQ (BandDetectors::timeCoefficient (0.0f, 48000.0f), 0.0f);
    EXPECT_EQ (BandDetectors::timeCoefficient (-5.0f, 48000.0f), 0.0f);
}

TEST (BandDetectors, SteadyInputSettlesOnTheStaticCurve)
{
    // A held level and a steady sine whose samples hit its crests (a quarter of the rate), both
    // through the peak detector; the crest ripple of the sine is below 0.01 dB.
    for (const auto sine : { false, true })
    {
        for (const auto& [level, reduction] : { std::pair { -23.0f, 0.0f },
                                                { -20.0f, 0.5625f },
                                                { -17.0f, 2.25f },
                                                { -10.0f, 7.5f },
                                                { 0.0f, 15.0f } })
        {
            Detector d;
            setUp (d, {});
            const auto a = dbToGain (level);
            const auto input = [a, sine] (int i)
            {
                // Sampling at a quarter of the rate hits 0, 1, 0, -1; the absolute value feeds the
                // detector a rectified signal whose crests the peak decay bridges.
                static constexpr float quarterRateSine[] = { 0.0f, 1.0f, 0.0f, -1.0f };
                return std::abs (sine ? a * quarterRateSine[i & 3] : a);
            };

            // Two seconds to settle, then setUp restarts the block figures so that they cover only
            // the settled 4800 samples.
            run (d, 96000, input);
            setUp (d, {});
            const auto settled = run (d, 4800, input);

            EXPECT_NEAR (settled, reduction, sine ? 0.02f : 1e-3f) << level << (sine ? " sine" : " held");
            // The block minimum holds the reduction as a negative gain in dB.
            EXPECT_NEAR (d.blockMinReduction, -reduction, sine ? 0.02f : 1e-3f) << level;
            EXPECT_NEAR (d.blockMaxLevel, level, 1e-3f) << level;
        }
    }
}

TEST (BandDetectors, AttackAndReleaseReachSixtyThreePercentAtTheirTimeConstants)
{
    struct Case
    {
        float attackMs, releaseMs, rate;
    };

    for (const auto& c : { Case { 30.0f, 200.0f, 48000.0f }, Case { 0.5f, 10.0f, 96000.0f },
                           Case { 200.0f, 2000.0f, 44100.0f }, Case { 2.0f, 160.0f, 96000.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.attackMs << " / " << c.releaseMs << " ms at " << c.rate);

        // An instant detector, so that the level steps with the input.
        Settings s;
        // A zero decay time gives a zero coefficient, so the level follows each sample.
        s.peakDecayMs = 0.0f;
        s.attackMs = c.attackMs;
        s.releaseMs = c.releaseMs;
        s.sampleRate = c.rate;

        Detector d;
        setUp (d, s);

        // Every case's time constants are whole numbers of samples. The one-pole coefficient of a long
        // time constant is a float near 1, which puts its time within 0.3 %.
        const auto attackSamples = (int) std::lround (c.attackMs * 0.001f * c.rate);
        const auto releaseSamples = (int) std::lround (c.releaseMs * 0.001f * c.rate);
        const auto oneOverE = std::exp (-1.0f);

        // 0 dB against -20 dB at 4:1 asks for 15 dB.
        const auto attacked = run (d, attackSamples, [] (int) { return 1.0f; });
        // A one-pole smoother covers 1 - 1/e of a step in one time constant: 15 × 0.632 ≈ 9.48 dB.
        EXPECT_NEAR (attacked, 15.0f * (1.0f - oneOverE), 0.03f);

        // Single precision settles within a few thousandths of a dB of the target.
        const auto settled = run (d, 40 * attackSamples + 48000, [] (int) { return 1.0f; });
        EXPECT_NEAR (settled, 15.0f, 0.01f);

        // With zero input the target falls to 0 dB and the reduction decays to 1/e of where it
        // was, about 5.52 dB.
        const auto released = run (d, releaseSamples, [] (int) { return 0.0f; });
        EXPECT_NEAR (released, settled * oneOverE, 0.02f);
    }
}

TEST (BandDetectors, PeakEnvelopeDecaysWithItsTimeAndAttacksInstantly)
{
    Settings s;
    s.peakDecayMs = 20.0f; // 960 samples at 48 kHz
    s.computer = curve (0.0f, 1.0f);
    Detector d;
    setUp (d, s);

    // 0.5 is -6.0206 dB, reported at once.
    d.process (0.5f, false);
    EXPECT_NEAR (d.blockMaxLevel, -6.0206f, 1e-3f) << "the first sample is the level at once";

    // 959 silent samples plus the one after setUp make 960, one decay time constant; a fall to 1/e
    // in amplitude is 20·log10(e) ≈ 8.6859 dB.
    run (d, 959, [] (int) { return 0.0f; });
    setUp (d, s);
    d.process (0.0f, false);
    EXPECT_NEAR (d.blockMaxLevel, -6.0206f - 8.6859f, 2e-3f) << "one time constant later: 1/e";
}

// A sine's true RMS lies 3 dB below its peak, yet the expected reading is the peak level.
TEST (BandDetectors, RmsOfASteadySineReadsItsPeakLevel)
{
    for (const auto& [frequency, level] :
         { std::pair { 1000.0, -10.0f }, { 250.0, 0.0f }, { 3000.0, -30.0f } })
    {
        Settings s;
        s.mode = BandDetectors::Mode::rms;
        s.rmsWindowMs = 30.0f;
        Detector d;
        setUp (d, s);

        const auto a = dbToGain (level);
        const auto input = [&, f = frequency] (int i)
        { return std::abs (a * (float) std::sin (6.283185307179586 * f * i / fs)); };

        // One second to settle, then the block figures cover 100 ms of the settled sine.
        run (d, 48000, input);
        setUp (d, s);
        run (d, 4800, input);

        EXPECT_NEAR (d.blockMaxLevel, level, 0.06f) << frequency;
        EXPECT_NEAR (d.getReductionDb(), s.computer.targetReductionDb (level), 0.06f) << frequency;
    }
}

// One second loud at 0 dB, then five seconds of silence, 25 release time constants, leave far less
// than 1e-3 dB of reduction.
TEST (BandDetectors, SilenceReadsTheFloorAndReleasesToZero)
{
    Detector d;
    setUp (d, {});
    run (d, 48000, [] (int) { return 1.0f; });

    setUp (d, {});
    run (d, 5 * 48000, [] (int) { return 0.0f; });

    setUp (d, {});
    d.process (0.0f, false);
    EXPECT_EQ (d.blockMaxLevel, -120.0f);
    EXPECT_LT (d.getReductionDb(), 1e-3f);
    EXPECT_GE (d.getReductionDb(), 0.0f);

    // A detector that has never seen signal must report the floor and zero reduction exactly,
    // before and after a silent sample.
    Detector fresh;
    setUp (fresh, {});
    EXPECT_EQ (fresh.blockMaxLevel, -120.0f);
    EXPECT_EQ (fresh.blockMinReduction, 0.0f);
    fresh.process (0.0f, false);
    EXPECT_EQ (fresh.blockMaxLevel, -120.0f);
    EXPECT_EQ (fresh.getReductionDb(), 0.0f);
}

TEST (BandDetectors, BypassReleasesTheReductionAtTheReleaseRateWhileTheInputStaysLoud)
{
    Settings s;
    s.computer = curve (-20.0f, 2.0f); // 0 dB at 2:1 asks for 10 dB
    Detector d;
    setUp (d, s);
    run (d, 48000, [] (int) { return 1.0f; });
    ASSERT_NEAR (d.getReductionDb(), 10.0f, 1e-3f);

    // 9600 samples are the 200 ms release time: bypass drives the reduction toward zero at the
    // release rate, to 10/e ≈ 3.68 dB, even though the 0 dB input is still measured.
    const auto released = run (
        d, 9600, [] (int) { return 1.0f; }, true);
    EXPECT_NEAR (released, 10.0f * std::exp (-1.0f), 2e-3f);
    EXPECT_NEAR (d.blockMaxLevel, 0.0f, 1e-4f) << "the level is still measured";

    // Leaving bypass attacks back to the full 10 dB within a second.
    EXPECT_NEAR (run (
                     d, 48000, [] (int) { return 1.0f; }, false),
                 10.0f, 1e-3f)
        << "and comes back";
}

TEST (BandDetectors, ResetClearsTheDetectorsAndTheReduction)
{
    Detector d;
    setUp (d, {});
    run (d, 48000, [] (int) { return 1.0f; });
    // Reset drops a settled 15 dB reduction to exactly zero in one call.
    d.reset();
    EXPECT_EQ (d.getReductionDb(), 0.0f);

    setUp (d, {});
    d.process (0.0f, false);
    EXPECT_EQ (d.blockMaxLevel, -120.0f) << "no envelope left to decay";
    EXPECT_EQ (d.getReductionDb(), 0.0f);
}

TEST (BandDetectors, BandsAreIndependent)
{
    // Four different bands at once give what each gives on its own.
    const Settings settings[4] = {
        { BandDetectors::Mode::peak, 30.0f, 20.0f, 30.0f, 200.0f, curve (-20.0f, 4.0f) },
        { BandDetectors::Mode::peak, 12.5f, 1.0f, 10.0f, 120.0f, curve (-30.0f, 2.0f) },
        { BandDetectors::Mode::rms, 1.5f, 0.3f, 1.0f, 60.0f, curve (-10.0f, 20.0f) },
        { BandDetectors::Mode::rms, 30.0f, 20.0f, 0.1f, 2000.0f, curve (0.0f, 1.0f) },
    };
    // Each band gets a rectified sine of a different frequency, so a band reading another's state
    // would show.
    const auto input = [] (int band, int i)
    { return std::abs (std::sin (0.001f * (float) (i * (band + 1)))); };

    BandDetectors together;
    Detector alone[4];
    for (int band = 0; band < 4; ++band)
    {
        const auto& s = settings[band];
        together.setUp (band, s.mode, { s.rmsWindowMs, s.peakDecayMs, s.attackMs, s.releaseMs, s.computer },
                        fs);
        setUp (alone[band], s);
    }

    for (int i = 0; i < 20000; ++i)
    {
        const float in[4] = { input (0, i), input (1, i), input (2, i), input (3, i) };
        // Only band 1 is bypassed, from sample 10001 on.
        const bool bypass[4] = { false, i > 10000, false, false };
        float gain[4];
        together.process (in, bypass, gain);

        for (int band = 0; band < 4; ++band)
        {
            alone[band].process (in[band], bypass[band]);
            // Exact equality: four bands run at once must match each band run on its own bit for
            // bit; ASSERT stops at the first mismatch.
            ASSERT_EQ (together.getReductionDb (band), alone[band].getReductionDb()) << band << " at " << i;
            ASSERT_EQ (together.getBlockMaxLevel (band), alone[band].blockMaxLevel) << band << " at " << i;
        }
    }
    // Band 2's -10 dB threshold at 20:1 is exceeded, while band 3's 1:1 ratio never compresses.
    EXPECT_GT (together.getReductionDb (2), 1.0f);
    EXPECT_EQ (together.getReductionDb (3), 0.0f);
}

TEST (BandDetectors, ReductionFollowsTheStaticCurveOfItsLevel)
{
    // A held level, settled: the reduction is the curve's, within the float rounding of the level.
    for (const auto ratio : { 1.5f, 2.5f, 8.0f })
        for (float level = -60.0f; level <= 6.0f; level += 0.37f)
        {
            Settings s;
            // Zero times give zero coefficients, so the first sample already carries the curve's
            // reduction for that level; the peak detector takes the first sample at once.
            s.attackMs = s.releaseMs = 0.0f; // the reduction jumps to its target
            s.computer = curve (-24.0f, ratio);
            Detector d;
            setUp (d, s);
            const auto reduction = d.process (std::pow (10.0f, level / 20.0f), false);
            EXPECT_NEAR (reduction, s.computer.targetReductionDb (level), 1e-4f) << ratio << " at " << level;
            EXPECT_NEAR (d.blockMaxLevel, level, 1e-4f);
        }
}
