// The compressor in-process, through the framework's block function: latency, null tests, the
// static curve and time constants, phase-mode switches, crossover glides, side-chain routing, solo,
// band bypass, mix and the band meters.

#include "CompressorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrel;
using namespace ostrel::test;

namespace
{
constexpr double fs = 48000.0;
constexpr int linearLatency48k = 4608;

// Converts decibels to linear gain, for example -6 dB to about 0.501 and +6 dB to about 1.995.
float dbToGain (float dB) { return std::pow (10.0f, dB / 20.0f); }

juce::AudioBuffer<float> constant (int numSamples, float value)
{
    // The lambda ignores both the channel and the sample index, so every channel holds the same
    // held value.
    return makeSignal (numSamples, [value] (int, int) { return value; });
}

/** Largest |second difference| of channel 0 over [start, end): a click shows as a spike in it. */
float maxSecondDifference (const juce::AudioBuffer<float>& x, int start, int end)
{
    // Starts at zero, so an empty range or a range shorter than three samples returns 0.
    float worst = 0.0f;
    const auto* y = x.getReadPointer (0);
    // Starting at 2 keeps y[i - 2] inside the buffer. For a steady 0.5 sine at 300 Hz and 48 kHz
    // the value is about 0.5 * (2π * 300 / 48000)^2, or 0.00077, and a step in the output stands
    // far above that.
    for (int i = std::max (start, 2); i < end; ++i)
        worst = std::max (worst, std::abs (y[i] - 2.0f * y[i - 1] + y[i - 2]));
    return worst;
}

float rms (const juce::AudioBuffer<float>& x, int channel, int start, int end)
{
    // Sums squares in double so that one second of samples does not lose precision in float.
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) x.getSample (channel, i) * x.getSample (channel, i);
    // The max with 1 keeps an empty range from dividing by zero; it then returns 0.
    return (float) std::sqrt (sum / std::max (1, end - start));
}
} // namespace

//==============================================================================
TEST (OstrelProcessor, LatencyIsReportedAtOnceWhenThePhaseModeChangesWithoutAudio)
{
    // Each rate is paired with the latency the Linear engine must report there: 4608 samples up to
    // 48 kHz and 8704 at 88.2 and 96 kHz.
    for (const auto& [rate, latency] :
         { std::pair { 44100.0, 4608 }, { 48000.0, 4608 }, { 88200.0, 8704 }, { 96000.0, 8704 } })
    {
        SCOPED_TRACE (rate);
        Compressor c ({ rate });
        // A fresh processor is not in Linear mode, so it reports no latency.
        EXPECT_EQ (c.processor.getLatencySamples(), 0);

        // On the message thread, with no block processed since prepareToPlay.
        c.set ("phaseMode", PhaseMode::linear);
        // The parameter change alone must update the report, with no processBlock call in between.
        EXPECT_EQ (c.processor.getLatencySamples(), latency);
        // The tail equals the latency in seconds, for example 4608 / 48000 = 0.096 s.
        EXPECT_NEAR (c.processor.getTailLengthSeconds(), latency / rate, 1e-9);

        c.set ("phaseMode", PhaseMode::crossover);
        EXPECT_EQ (c.processor.getLatencySamples(), 0);
        c.set ("phaseMode", PhaseMode::linear);
        // Going through Linear to Dynamic must leave no latency behind.
        c.set ("phaseMode", PhaseMode::dynamic);
        EXPECT_EQ (c.processor.getLatencySamples(), 0);

        // Prepared in Linear mode: reported by prepareToPlay.
        c.set ("phaseMode", PhaseMode::linear);
        c.processor.releaseResources();
        // A second prepareToPlay while in Linear mode must report the latency again by itself.
        c.processor.prepareToPlay (rate, 512);
        EXPECT_EQ (c.processor.getLatencySamples(), latency);
    }
}

TEST (OstrelProcessor, NeutralBandsNullInEveryModeAndRate)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        // One second of noise at each rate, with the same generator arguments in all three modes.
        const auto input = noise ((int) rate, 0.5f, 7);

        {
            Compressor c ({ rate });
            c.setNeutral();
            const auto out = c.process (input);
            // Dynamic mode with neutral bands must give back the input itself, to within 120 dB.
            EXPECT_LT (residualDb (out, input, 0, input.getNumSamples()), -120.0) << "Dynamic is the input";
        }
        {
            Compressor c ({ rate });
            c.setNeutral();
            c.set ("phaseMode", PhaseMode::crossover);
            const auto out = c.process (input);
            // The three frequencies are the ones every test uses when it sets no crossover itself.
            const auto allPass = crossoverAllPass (input, 120.0f, 1000.0f, 6000.0f, rate);
            EXPECT_LT (maxDifference (out, allPass), 1e-6f) << "Crossover is the bank's all-pass";
        }
        {
            Compressor c ({ rate });
            c.setNeutral();
            c.set ("phaseMode", PhaseMode::linear);
            // prepareToPlay runs again after the switch, so the Linear engine is already active
            // and its latency is reported before any audio.
            c.processor.prepareToPlay (rate, 512);
            const auto latency = c.processor.getLatencySamples();
            const auto out = c.process (input);

            // The first latency samples must be exact zeros, not a faded copy of the input.
            for (int i = 0; i < latency; ++i)
                ASSERT_EQ (out.getSample (0, i), 0.0f) << i;
            // The input is compared against the output shifted by the latency, starting at the
            // latency, so the zero lead-in is left out.
            EXPECT_LT (residualDb (out, input, latency, input.getNumSamples(), latency), -100.0)
                << "Linear is the input delayed by " << latency;
        }
    }
}

TEST (OstrelProcessor, CrossoversAreKeptApartByAtLeast1Point26)
{
    struct Case
    {
        // x1 to x3 are the values given to the parameters; t1 to t3 are the split frequencies the
        // bank must really use.
        float x1, x2, x3, t1, t2, t3;
    };

    // Each split is kept at least 1.26 times the one below it by raising the upper one. So 200
    // after 500 becomes 630, 1500 after 5000 becomes 6300, and 250 after 300 becomes 378 (300 *
    // 1.26). Splits that are already far enough apart stay as they are.
    for (const auto& k :
         { Case { 500, 200, 1500, 500, 630, 1500 }, Case { 120, 5000, 1500, 120, 5000, 6300 },
           Case { 300, 250, 1500, 300, 378, 1500 }, Case { 500, 5000, 16000, 500, 5000, 16000 } })
    {
        Compressor c;
        c.setNeutral();
        c.set ("phaseMode", PhaseMode::crossover);
        c.set ("xover1", k.x1);
        c.set ("xover2", k.x2);
        c.set ("xover3", k.x3);
        const auto input = noise (24000);
        const auto out = c.process (input);

        // The bank must behave exactly like an all-pass built at the spaced-out frequencies t1 to
        // t3, not at the ones requested.
        EXPECT_LT (maxDifference (out, crossoverAllPass (input, k.t1, k.t2, k.t3, fs)), 1e-6f)
            << k.x1 << ", " << k.x2 << ", " << k.x3;

        // The parameters themselves keep their values.
        EXPECT_FLOAT_EQ (c.processor.crossoverParams[1]->get(), k.x2);
    }
}

//==============================================================================
TEST (OstrelProcessor, StaticCurveOfTheLowBandInEveryMode)
{
    // A held level lands wholly in the Low band (threshold -20 dB, 4:1, 6 dB knee, peak detection).
    const std::pair<float, float> curve[] = {
        { -23.0f, 0.0f }, { -20.0f, 0.5625f }, { -17.0f, 2.25f }, { -10.0f, 7.5f }, { 0.0f, 15.0f }
    };

    for (const auto mode : { PhaseMode::crossover, PhaseMode::dynamic, PhaseMode::linear })
        for (const auto& [level, reduction] : curve)
        {
            // The expected values come from the usual soft knee: above -17 dB the reduction is
            // 0.75 * (level + 20), giving 7.5 dB at -10 and 15 dB at 0. Inside the 6 dB knee it is
            // 0.75 * (level + 23)^2 / 12, giving 0.5625 dB at -20, 2.25 dB at -17 and 0 at -23.
            SCOPED_TRACE (testing::Message() << "mode " << mode << ", level " << level);
            Compressor c;
            c.set ("phaseMode", (float) mode);
            // prepareToPlay runs again after setting the mode, so the Linear case starts with its
            // engine already active.
            c.processor.prepareToPlay (fs, 512);
            c.set ("b1_ratio", 4.0f);

            // Three seconds of a held level give the detector time to settle, so only the last
            // sample is measured.
            const auto out = c.process (constant (3 * 48000, dbToGain (level)));
            const auto last = out.getSample (0, out.getNumSamples() - 1);
            EXPECT_NEAR (juce::Decibels::gainToDecibels (last), level - reduction, 0.01f);

            // In Dynamic mode each band's meter shows what the shelves do at that band's centre,
            // so the per-band reduction checks apply only to the other two modes.
            if (mode !=
                PhaseMode::dynamic) // the Dynamic mode shows what its shelves do at each band's centre
            {
                EXPECT_NEAR (c.processor.gainReductionDb[0], -reduction, 0.01f);
                for (int k = 1; k < 4; ++k)
                    EXPECT_GT (c.processor.gainReductionDb[k], -0.01f) << "band " << k;
            }
            // The band's detected level equals the held input level in every mode.
            EXPECT_NEAR (c.processor.bandLevelDb[0], level, 0.01f);
        }
}

TEST (OstrelProcessor, RmsDetectionOfASteadySineReadsItsPeakLevel)
{
    // 150 Hz in a Low band that reaches 500 Hz: the split loses 0.07 dB, the 30 ms window ripples by 0.04 dB.
    for (const auto level : { -10.0f, -30.0f })
    {
        Compressor c;
        c.set ("phaseMode", PhaseMode::crossover);
        // A detection value of 1 is the setting that this test and its name treat as RMS
        // detection.
        c.set ("detection", 1.0f);
        c.set ("xover1", 500.0f);
        c.set ("b1_ratio", 4.0f);
        c.process (sineWave (2 * 48000, 150.0, fs, dbToGain (level)));

        // The band meter must read the sine's peak level to within 0.15 dB.
        EXPECT_NEAR (c.processor.bandLevelDb[0], level, 0.15f);
        // At -10 dB this expects 7.5 dB of reduction; at -30 dB, below the knee, it expects none.
        const auto expected = level >= -23.0f ? 0.75f * (level + 20.0f) : 0.0f;
        EXPECT_NEAR (c.processor.gainReductionDb[0], -expected, 0.2f) << level;
    }
}

TEST (OstrelProcessor, AttackAndReleaseTimesReachTheBandsDetector)
{
    // A 0 dB step into the Low band and back to silence: the reduction (15 dB at the end of the
    // attack) reaches 63 % of its way near each time constant; the Low band's split and its
    // 20 ms peak decay add a few ms to the step.
    for (const auto& [attackMs, releaseMs] : { std::pair { 30.0f, 200.0f }, { 100.0f, 1000.0f } })
    {
        SCOPED_TRACE (testing::Message() << attackMs << " / " << releaseMs);
        // With 48-sample blocks at 48 kHz, each callback falls on a 1 ms boundary, so the index of
        // a reduction entry is its time in milliseconds.
        Compressor c ({ fs, 48 });
        c.set ("phaseMode", PhaseMode::crossover);
        c.set ("b1_ratio", 4.0f);
        c.set ("b1_attack", attackMs);
        c.set ("b1_release", releaseMs);

        std::vector<float> reduction;
        // The reduction is stored as a positive number of dB.
        const auto record = [&] (int) { reduction.push_back (-c.processor.gainReductionDb[0]); };
        // The step is held for twelve attack times, for example 30 ms gives 17280 samples, so the
        // attack has fully settled.
        c.process (constant (48 * (int) attackMs * 12, 1.0f), nullptr, record);
        // The last reading before the silence is the settled attack value.
        const auto attacked = reduction.back();
        reduction.clear();
        // The silence lasts four release times, enough to pass the 1/e point.
        c.process (constant (48 * (int) releaseMs * 4, 0.0f), nullptr, record);

        // Returns the first millisecond at which the predicate holds, or -1 if it never holds.
        const auto millisecondsUntil = [&] (auto&& reached)
        {
            for (size_t i = 0; i < reduction.size(); ++i)
                if (reached (reduction[i]))
                    return (float) i;
            return -1.0f;
        };

        EXPECT_NEAR (attacked, 15.0f, 0.01f);
        // 1/e of 15 dB is about 5.52 dB.
        const auto release = millisecondsUntil ([&] (float r) { return r <= attacked * std::exp (-1.0f); });
        EXPECT_GT (release, releaseMs);
        // For a 200 ms release this accepts 200 to 240 ms; the added slack covers the split and
        // the 20 ms peak decay.
        EXPECT_LT (release, releaseMs * 1.1f + 20.0f);
    }

    // The attack alone, sample by sample, from the end of the split's rise.
    Compressor c ({ fs, 1 });
    c.set ("phaseMode", PhaseMode::crossover);
    c.set ("b1_ratio", 4.0f);
    c.set ("b1_attack", 50.0f);
    std::vector<float> reduction;
    c.process (constant (48000, 1.0f), nullptr,
               [&] (int) { reduction.push_back (-c.processor.gainReductionDb[0]); });
    size_t start = 0;
    // Skips the samples before the split's output starts to raise the reduction, so the split's
    // delay does not count toward the attack time.
    while (reduction[start] < 0.01f)
        ++start;
    size_t reached = start;
    // 63 % of 15 dB is about 9.48 dB, the point one time constant along.
    while (reduction[reached] < 15.0f * (1.0f - std::exp (-1.0f)))
        ++reached;
    // Converts samples to milliseconds at 48 samples per ms.
    EXPECT_NEAR ((double) (reached - start) / 48.0, 50.0, 5.0);
}

//==============================================================================
TEST (OstrelProcessor, EnteringLinearFadesOutHoldsForTheLatencyAndFadesInWithTheLatencyReportedAtTheSwitch)
{
    Compressor c ({ fs, 32 });
    c.setNeutral();
    c.set ("phaseMode", PhaseMode::crossover);
    const auto level = 0.5f;
    // After one second the Crossover path passes the DC level unchanged, so every later change in
    // the output comes from the switch.
    c.process (constant (48000, level)); // settled: the all-pass passes DC unchanged

    // A change made from the audio thread is only acted on at the switch, so the reported latency
    // must not change yet.
    c.setFromAudioThread ("phaseMode", PhaseMode::linear);
    EXPECT_EQ (c.processor.getLatencySamples(), 0)
        << "automation off the message thread waits for the switch";

    std::vector<int> latencyAfterBlock;
    // 7568 samples: a 480-sample (10 ms) fade-out, 4608 samples of hold, a 480-sample fade-in and
    // 2000 samples of steady output.
    const auto n = 480 + 4608 + 480 + 2000;
    const auto out = c.process (constant (n, level), nullptr,
                                [&] (int start)
                                {
                                    // Each push for start > 0, plus the push after process,
                                    // records the latency after one block, so entry b belongs to
                                    // block b.
                                    if (start > 0)
                                        latencyAfterBlock.push_back (c.processor.getLatencySamples());
                                });
    latencyAfterBlock.push_back (c.processor.getLatencySamples());

    const auto* y = out.getReadPointer (0);
    int firstSilent = 0;
    // The fade-out reaches exactly 0 at sample 479, so the first silent sample lands close to 480.
    while (y[firstSilent] != 0.0f)
        ++firstSilent;
    int firstSound = firstSilent;
    while (y[firstSound] == 0.0f)
        ++firstSound;
    int full = firstSound;
    while (std::abs (y[full] - level) > 1e-6f)
        ++full;

    EXPECT_NEAR (firstSilent, 480, 1) << "10 ms fade-out";
    // The silence lasts the latency plus the one zero sample at the end of the fade-out.
    EXPECT_NEAR (firstSound - firstSilent, 1 + linearLatency48k, 1) << "silence while the engine fills";
    EXPECT_NEAR (full - firstSound, 480, 1) << "10 ms fade-in";

    for (int i = 0; i < firstSilent; ++i)
        ASSERT_NEAR (y[i], level * (1.0f - (float) (i + 1) / 480.0f), 1e-4f) << "linear fade-out at " << i;
    for (int i = firstSound; i < full; ++i)
        ASSERT_NEAR (y[i], level * (float) (i - firstSound + 1) / 480.0f, 1e-4f) << "linear fade-in at " << i;
    for (int i = full; i < n; ++i)
        ASSERT_NEAR (y[i], level, 1e-5f) << "the delayed input at " << i;

    // The latency reaches the host in the block in which the engine is switched in.
    const auto switchBlock = firstSilent / 32;
    for (int b = 0; b < (int) latencyAfterBlock.size(); ++b)
        ASSERT_EQ (latencyAfterBlock[(size_t) b], b < switchBlock ? 0 : linearLatency48k) << "block " << b;
}

TEST (OstrelProcessor, LeavingLinearFadesOutAndInWithoutHoldAndReportsZeroAtTheSwitch)
{
    Compressor c ({ fs, 32 });
    c.setNeutral();
    c.set ("phaseMode", PhaseMode::linear);
    // prepareToPlay runs again so that Linear is active from the start and its latency has already
    // been reported.
    c.processor.prepareToPlay (fs, 32);
    const auto level = 0.5f;
    // Three seconds fill and settle the Linear engine before the switch.
    c.process (constant (3 * 48000, level));
    ASSERT_EQ (c.processor.getLatencySamples(), linearLatency48k);

    c.setFromAudioThread ("phaseMode", PhaseMode::crossover);
    std::vector<int> latency;
    const auto out = c.process (constant (4000, level), nullptr,
                                [&] (int start)
                                {
                                    if (start > 0)
                                        latency.push_back (c.processor.getLatencySamples());
                                });

    const auto* y = out.getReadPointer (0);
    // Only the first 470 samples are checked, leaving out the last few samples as the fade-out
    // nears zero.
    for (int i = 0; i < 470; ++i)
        ASSERT_NEAR (y[i], level * (1.0f - (float) (i + 1) / 480.0f), 1e-4f) << "linear fade-out at " << i;

    int silent = 0;
    for (int i = 0; i < out.getNumSamples(); ++i)
        silent += y[i] == 0.0f ? 1 : 0;
    // Leaving Linear has no hold, so at most the single zero at the end of the fade-out may
    // appear.
    EXPECT_LE (silent, 1) << "no hold when leaving";
    // The bank is reset at the switch, and by the end of 4000 samples its all-pass passes the DC
    // level whole again.
    EXPECT_NEAR (y[out.getNumSamples() - 1], level, 1e-4f) << "the reset bank's all-pass has settled";

    // The switch, and the latency report with it, at the end of the 480-sample fade-out.
    for (int b = 0; b < (int) latency.size(); ++b)
    {
        // The switch happens near sample 480. Blocks 14 and 15, which lie around it, are left
        // unchecked; the blocks before them must still report 4608 and the blocks after them must
        // report 0.
        if (b < 470 / 32)
        {
            ASSERT_EQ (latency[(size_t) b], linearLatency48k) << "block " << b;
        }
        else if (b > 490 / 32)
        {
            ASSERT_EQ (latency[(size_t) b], 0) << "block " << b;
        }
    }
}

TEST (OstrelProcessor, ReturningDuringTheFadeOutFadesBackInWithoutASwitch)
{
    Compressor c ({ fs, 32 });
    c.setNeutral();
    c.set ("phaseMode", PhaseMode::crossover);
    const auto level = 0.5f;
    c.process (constant (48000, level));

    c.setFromAudioThread ("phaseMode", PhaseMode::linear);
    // 240 samples is half of the 480-sample fade-out, so the output has dropped to 0.5 * (1 - 240
    // / 480) = 0.25.
    auto out = c.process (constant (240, level));
    // Going back before the fade-out ends must reverse the fade without switching.
    c.setFromAudioThread ("phaseMode", PhaseMode::crossover);
    const auto back = c.process (constant (1000, level));

    EXPECT_NEAR (out.getSample (0, 239), 0.25f, 1e-3f) << "half-way out";
    // The fade-in starts from 0.25 and covers the rest in 240 samples: 0.25 + 0.5 * 240 / 480 =
    // 0.5.
    EXPECT_NEAR (back.getSample (0, 239), 0.5f, 1e-3f) << "back in from where it was";
    for (int i = 0; i < back.getNumSamples(); ++i)
        ASSERT_GT (back.getSample (0, i), 0.24f) << i;
    // The Linear engine was never switched in, so no latency was reported.
    EXPECT_EQ (c.processor.getLatencySamples(), 0);
}

TEST (OstrelProcessor, CrossoverAndDynamicCrossFadeWithoutSilence)
{
    Compressor c ({ fs, 64 });
    c.setNeutral();
    // Six segments of 4800 samples (100 ms); 4800 is 75 blocks of 64, so every switch falls on a
    // block boundary.
    const auto input = noise (6 * 4800, 0.5f, 3);
    const auto inputRms = rms (input, 0, 0, input.getNumSamples());

    const auto out =
        c.process (input, nullptr,
                   [&] (int start)
                   {
                       // Segments 1, 3 and 5 switch to Crossover, and segments 2 and 4 switch back
                       // to Dynamic.
                       if (start % 4800 == 0 && start > 0)
                           c.setFromAudioThread ("phaseMode", (start / 4800) % 2 == 1 ? PhaseMode::crossover
                                                                                      : PhaseMode::dynamic);
                   });

    for (int start = 0; start < out.getNumSamples(); start += 64)
        ASSERT_GT (rms (out, 0, start, start + 64), 0.5f * inputRms) << "window at " << start;
    EXPECT_EQ (c.processor.getLatencySamples(), 0);

    // 20 ms after each switch the output is wholly the new path: the bank ran all along.
    const auto allPass = crossoverAllPass (input, 120.0f, 1000.0f, 6000.0f, fs);
    for (int segment = 1; segment < 6; ++segment)
    {
        // Each check starts 960 samples (20 ms) into its segment, after the cross-fade.
        const auto from = segment * 4800 + 960, to = (segment + 1) * 4800;
        // Odd segments ran in Crossover mode and must match the bank's all-pass; even segments
        // must match the input.
        const auto& reference = segment % 2 == 1 ? allPass : input;
        EXPECT_LT (maxDifference (out, reference, from, to), 1e-5f) << "segment " << segment;
    }
}

//==============================================================================
TEST (OstrelProcessor, ChangesWhileASineRunsDoNotClick)
{
    // A 300 Hz sine while the first crossover glides across it (the Low band 6 dB down), or while
    // the shelf slope changes; the output's second difference stays near that of the steady sine.
    struct Case
    {
        const char* what;
        PhaseMode mode;
        const char* id;
        float from, to;
    };

    const Case cases[] = {
        { "Crossover glide", PhaseMode::crossover, "xover1", 120.0f, 480.0f },
        { "Dynamic glide", PhaseMode::dynamic, "xover1", 120.0f, 480.0f },
        { "Linear kernel change", PhaseMode::linear, "xover1", 120.0f, 480.0f },
        { "Dynamic slope to 24 dB", PhaseMode::dynamic, "slope", 0.0f, 1.0f },
        { "Dynamic slope to 12 dB", PhaseMode::dynamic, "slope", 1.0f, 0.0f },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        Compressor c ({ fs, 64 });
        c.setNeutral();
        // Both the mode and the changed parameter are set before prepareToPlay, so the run starts
        // settled in that state.
        c.set ("phaseMode", (float) k.mode);
        // Taking 6 dB off the Low band makes the split's position show in the output, so a jump in
        // the crossover would be heard.
        c.set ("b1_gain", -6.0f);
        c.set ("xover1", 240.0f);
        // In the crossover cases this overrides the 240 Hz set above, so the glide goes from 120
        // Hz to 480 Hz, across the 300 Hz sine.
        c.set (k.id, k.from);
        c.processor.prepareToPlay (fs, 64);

        // 48000 samples is exactly 750 blocks of 64, so the callback at start == change fires.
        const auto change = 48000;
        const auto input = sineWave (change + 24000, 300.0, fs, 0.5f);
        const auto out = c.process (input, nullptr,
                                    [&] (int start)
                                    {
                                        if (start == change)
                                            c.setFromAudioThread (k.id, k.to);
                                    });

        // The reference is the last 100 ms before the change, while the sine runs steadily.
        const auto steady = maxSecondDifference (out, change - 4800, change);
        const auto during = maxSecondDifference (out, change, out.getNumSamples());
        // A reference of zero would make the next check meaningless, so it must be positive.
        EXPECT_GT (steady, 0.0f);
        // The change may raise the largest second difference by at most half again.
        EXPECT_LT (during, 1.5f * steady);
    }
}

TEST (OstrelProcessor, CrossoverGlideLandsExactlyOnItsTarget)
{
    Compressor c ({ fs, 64 });
    c.setNeutral();
    c.set ("phaseMode", PhaseMode::crossover);
    const auto input = sineWave (48000, 300.0, fs, 0.5f);
    const auto out = c.process (input, nullptr,
                                [&] (int start)
                                {
                                    // The glide to 240 Hz starts 100 ms into the sine.
                                    if (start == 4800)
                                        c.setFromAudioThread ("xover1", 240.0f);
                                });

    // Mid-glide the output is neither the old nor the new split; half a second later the new one.
    const auto before = crossoverAllPass (input, 120.0f, 1000.0f, 6000.0f, fs);
    // The parameter may round the requested 240 Hz, so the glide's target is read back from the
    // parameter rather than assumed.
    const auto target = c.processor.crossoverParams[0]->get(); // 240 Hz through the parameter's range
    const auto after = crossoverAllPass (input, target, 1000.0f, 6000.0f, fs);
    EXPECT_LT (maxDifference (out, before, 0, 4800), 1e-6f);
    // 720 to 1000 samples after the change, about 15 to 21 ms, the output must differ from the old
    // split.
    EXPECT_GT (maxDifference (out, before, 4800 + 720, 4800 + 1000), 1e-3f);
    // In the same window the output must also differ from the new split, so the glide is still
    // moving.
    EXPECT_GT (maxDifference (out, after, 4800 + 720, 4800 + 1000), 1e-3f);
    // From sample 36000, 0.65 s after the change, the output must match the new split exactly.
    EXPECT_LT (maxDifference (out, after, 36000, 48000), 1e-6f);
}

//==============================================================================
TEST (OstrelProcessor, KeyIsDelayedByTheLatencyInLinearMode)
{
    // A key burst at the same time in Crossover and Linear mode: the Low band's gain moves exactly
    // the engine's latency later in Linear mode, aligned with the bands it controls.
    const auto firstChange = [] (PhaseMode mode)
    {
        // The third setting gives the harness a key bus; the reference processor below is built
        // the same way.
        Compressor c ({ fs, 256, true });
        c.set ("phaseMode", (float) mode);
        c.processor.prepareToPlay (fs, 256);
        c.set ("externalSc", 1.0f);
        // The main input is held at 0.1 (-20 dB), above the -40 dB threshold. The output can only
        // change through the key, so any difference between the two runs comes from the key.
        c.set ("b1_threshold", -40.0f);

        // 39016 samples: 20000 before the burst, 300 ms of burst, and room for the Linear engine's
        // delay.
        const auto n = 20000 + 3 * 4800 + linearLatency48k;
        const auto main = constant (n, 0.1f);
        const auto silentKey = constant (n, 0.0f);
        // The key jumps from silence to full scale at sample 20000.
        const auto key = makeSignal (n, [] (int, int i) { return i >= 20000 ? 1.0f : 0.0f; });

        Compressor reference ({ fs, 256, true });
        reference.set ("phaseMode", (float) mode);
        reference.processor.prepareToPlay (fs, 256);
        reference.set ("externalSc", 1.0f);
        reference.set ("b1_threshold", -40.0f);

        const auto ducked = c.process (main, &key);
        const auto plain = reference.process (main, &silentKey);

        // Returns the first sample at which the keyed output differs from the reference, or -1 if
        // it never does.
        for (int i = 0; i < n; ++i)
            if (std::abs (ducked.getSample (0, i) - plain.getSample (0, i)) > 1e-6f)
                return i;
        return -1;
    };

    const auto crossover = firstChange (PhaseMode::crossover);
    const auto linear = firstChange (PhaseMode::linear);
    // In Crossover mode the first change still comes after the burst starts.
    ASSERT_GT (crossover, 20000);
    // In Linear mode the key's effect must come exactly 4608 samples later than in Crossover mode,
    // lined up with the delayed audio.
    EXPECT_EQ (linear - crossover, linearLatency48k);
}

TEST (OstrelProcessor, ExternalSidechainWithoutAKeyReadsSilence)
{
    for (const auto keyBus : { false, true })
    {
        // Without a key bus, process is given nullptr; with one, it is given a silent key. Both
        // must act as silence.
        Compressor c ({ fs, 512, keyBus });
        c.set ("phaseMode", PhaseMode::crossover);
        c.set ("externalSc", 1.0f);
        // A threshold of -60 dB and a ratio of 20:1 would compress the 0.5 noise hard if the main
        // input reached the detectors.
        c.setAllBands ("threshold", -60.0f);
        c.setAllBands ("ratio", 20.0f);

        const auto input = noise (24000, 0.5f);
        const auto silence = constant (24000, 0.0f);
        const auto out = c.process (input, keyBus ? &silence : nullptr);

        for (int k = 0; k < 4; ++k)
        {
            // -120 dB is the meter floor that a band with a silent detector input reads.
            EXPECT_EQ (c.processor.bandLevelDb[k], -120.0f) << k;
            EXPECT_EQ (c.processor.gainReductionDb[k], 0.0f) << k;
        }
        // With no gain change in any band, the output is the bank's all-pass of the input.
        EXPECT_LT (maxDifference (out, crossoverAllPass (input, 120.0f, 1000.0f, 6000.0f, fs)), 1e-6f);
    }
}

//==============================================================================
TEST (OstrelProcessor, SoloInDynamicModeMovesToTheCrossoverSumWithin20Ms)
{
    Compressor c ({ fs, 64 });
    c.setNeutral();
    const auto input = noise (9600, 0.5f, 5);
    const auto out = c.process (input, nullptr,
                                [&] (int start)
                                {
                                    // Sample 2560 is the start of block 40 of 64, so the solo
                                    // begins on a block boundary.
                                    if (start == 2560)
                                        c.setFromAudioThread ("b2_solo", 1.0f);
                                });

    // Before the solo, Dynamic mode with neutral bands returns the input.
    EXPECT_LT (maxDifference (out, input, 0, 2560), 1e-5f);
    // The mask passes only band index 1, which the b2 parameters control.
    const auto lowMidOnly = crossoverAllPass (input, 120.0f, 1000.0f, 6000.0f, fs, { 0, 1, 0, 0 });
    // 960 samples (20 ms) after the solo, the output is wholly the Crossover sum of that band.
    EXPECT_LT (maxDifference (out, lowMidOnly, 2560 + 960, 9600), 1e-6f);
}

TEST (OstrelProcessor, BypassedBandKeepsItsMakeUpGainAndReleasesItsReduction)
{
    Compressor c ({ fs, 64 });
    c.set ("phaseMode", PhaseMode::crossover);
    c.set ("b1_threshold", -40.0f);
    c.set ("b1_ratio", 4.0f);
    c.set ("b1_gain", 6.0f);
    // 0.5 is about -6.02 dB, so with a -40 dB threshold and a 4:1 ratio the reduction is about
    // 0.75 * 33.98 = 25.5 dB.
    c.process (constant (48000, 0.5f));
    const auto compressed = c.processor.gainReductionDb[0].load();
    EXPECT_LT (compressed, -20.0f);

    // The band bypass is applied from the audio thread, in the same way as the other changes made
    // during playback.
    c.setFromAudioThread ("b1_bypass", 1.0f);
    const auto out = c.process (constant (4 * 48000, 0.5f));
    // Four seconds later only the +6 dB make-up remains: 0.5 * 1.995, about 0.998.
    EXPECT_NEAR (out.getSample (0, out.getNumSamples() - 1), 0.5f * dbToGain (6.0f), 1e-4f);
    // The band's reduction has been released.
    EXPECT_GT (c.processor.gainReductionDb[0], -1e-3f);
    // The detector keeps running while the band is bypassed, so the level still reads the input's
    // -6.02 dB.
    EXPECT_NEAR (c.processor.bandLevelDb[0], -6.02f, 0.01f) << "still measured";
}

TEST (OstrelProcessor, MixAtZeroOutputsTheDryPathOfEachModeTimesTheOutputGain)
{
    const auto input = noise (24000, 0.5f, 9);
    const auto output = dbToGain (-6.0f);

    for (const auto mode : { PhaseMode::dynamic, PhaseMode::crossover, PhaseMode::linear })
    {
        SCOPED_TRACE (mode);
        Compressor c;
        c.set ("phaseMode", (float) mode);
        c.processor.prepareToPlay (fs, 512);
        // Strong settings in every band show that a mix of 0 takes the dry path and leaves the
        // compression out.
        c.setAllBands ("threshold", -50.0f);
        c.setAllBands ("ratio", 10.0f);
        c.setAllBands ("gain", 12.0f);
        c.set ("mix", 0.0f);
        c.set ("output", -6.0f);

        const auto out = c.process (input);
        auto reference =
            mode == PhaseMode::crossover ? crossoverAllPass (input, 120.0f, 1000.0f, 6000.0f, fs) : input;
        reference.applyGain (output);

        // In Linear mode the dry path is delayed by the latency as well, so the comparison is
        // shifted by it.
        const auto delay = mode == PhaseMode::linear ? linearLatency48k : 0;
        EXPECT_LT (residualDb (out, reference, delay, out.getNumSamples(), delay), -100.0);
    }
}

TEST (OstrelProcessor, FirstBlockAfterPrepareOrResetIsAtItsTargets)
{
    // Dynamic, all bands +6 dB: the shelves are flat, so the output is the mixed, gained input.
    const auto expected = 0.25f * (0.5f + 0.5f * dbToGain (6.0f)) * dbToGain (-12.0f);
    {
        Compressor c;
        c.setNeutral();
        c.setAllBands ("gain", 6.0f);
        c.set ("output", -12.0f);
        c.set ("mix", 50.0f);
        const auto out = c.process (constant (512, 0.25f));
        // Sample 0 must already be at the target, with no ramp up from the previous settings.
        EXPECT_NEAR (out.getSample (0, 0), expected, 1e-5f) << "from the first sample after prepareToPlay";
    }
    {
        Compressor c;
        c.setNeutral();
        c.process (constant (4800, 0.25f));
        c.setAllBands ("gain", 6.0f);
        c.set ("output", -12.0f);
        c.set ("mix", 50.0f);
        // reset comes right after processing a block with the old settings.
        c.processor.reset();

        // The framework's 7 ms declick follows a reset straight after a block; after it, no 50 ms ramp.
        const auto out = c.process (constant (512, 0.25f));
        // At 48 kHz the 7 ms declick takes 336 samples, so sample 400 is past it and must already
        // be at the target.
        EXPECT_NEAR (out.getSample (0, 400), expected, 1e-5f) << "after a reset";
    }
}

//==============================================================================
TEST (OstrelProcessor, MetersRestWhileBypassedAndForEmptyBlocks)
{
    Compressor c;
    // Before any block the level meters read 0, not the -120 dB floor.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (c.processor.bandLevelDb[k], 0.0f) << "before the first block";

    for (const auto mode : { PhaseMode::dynamic, PhaseMode::crossover })
    {
        c.set ("phaseMode", (float) mode);
        c.setAllBands ("threshold", -40.0f);
        c.process (noise (9600, 0.5f));
        // The High band (index 3) must be compressing and metering the noise.
        EXPECT_LT (c.processor.gainReductionDb[3], -1.0f);
        EXPECT_GT (c.processor.bandLevelDb[3], -20.0f);

        juce::AudioBuffer<float> empty (2, 0);
        // A zero-length block through processBlock puts every meter back at rest: no reduction and
        // the -120 dB floor.
        c.processor.processBlock (empty, c.midi);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (c.processor.gainReductionDb[k], 0.0f) << mode << " band " << k;
            EXPECT_EQ (c.processor.bandLevelDb[k], -120.0f) << mode << " band " << k;
        }
    }

    c.process (noise (9600, 0.5f));
    c.set ("bypass", 1.0f);
    // With the processor bypassed, the meters must show the same rest values as for an empty
    // block.
    c.process (noise (4800, 0.5f));
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (c.processor.gainReductionDb[k], 0.0f) << k;
        EXPECT_EQ (c.processor.bandLevelDb[k], -120.0f) << k;
    }
}

TEST (OstrelProcessor, DynamicModeMetersShowWhatTheShelvesRestore)
{
    // A held level reduces the Low band only; the first shelf gives the bands above their gain back.
    Compressor c;
    // No mode is set, so this runs in the processor's default mode, which the first test shows is
    // not Linear.
    c.set ("b1_ratio", 4.0f);
    c.process (constant (2 * 48000, 1.0f));
    // A held 0 dB in the Low band gives about 15 dB of reduction at 4:1.
    EXPECT_NEAR (c.processor.gainReductionDb[0], -15.0f, 1.0f);
    for (int k = 1; k < 4; ++k)
        EXPECT_GT (c.processor.gainReductionDb[k], -1.0f) << k;
}

//==============================================================================
TEST (OstrelProcessor, BlocksLargerThanAnnouncedAndEmptyBlocksKeepTheSignalWhole)
{
    // The sizes add up to 32186. Empty blocks lie between blocks of 1, 257 and 3000 samples and
    // blocks well beyond the announced 256, up to 16384.
    const int sizes[] = { 0, 1, 4096, 0, 257, 8192, 0, 256, 3000, 16384 };
    int total = 0;
    for (const auto s : sizes)
        total += s;
    const auto input = noise (total, 0.5f, 8);
    const auto allPass = crossoverAllPass (input, 120.0f, 1000.0f, 6000.0f, fs);

    for (const auto mode : { PhaseMode::dynamic, PhaseMode::crossover, PhaseMode::linear })
    {
        SCOPED_TRACE (mode);
        Compressor c ({ fs, 256, true });
        c.setNeutral();
        c.set ("phaseMode", (float) mode);
        c.set ("externalSc", 1.0f);
        c.processor.prepareToPlay (fs, 256);

        juce::AudioBuffer<float> output (2, total);
        int done = 0;
        for (const auto s : sizes)
        {
            // Channels 2 and 3 are the key bus. They carry the same noise as the main input, so
            // the external side chain sees the signal.
            juce::AudioBuffer<float> buffer (4, s);
            for (int ch = 0; ch < 4 && s > 0; ++ch)
                buffer.copyFrom (ch, 0, input, ch % 2, done, s);
            c.processor.processBlock (buffer, c.midi);
            // Only the two main channels are collected as output.
            for (int ch = 0; ch < 2 && s > 0; ++ch)
                output.copyFrom (ch, done, buffer, ch, 0, s);
            done += s;
        }

        if (mode == PhaseMode::dynamic)
        {
            EXPECT_LT (residualDb (output, input, 0, total), -120.0);
        }
        else if (mode == PhaseMode::crossover)
        {
            EXPECT_LT (maxDifference (output, allPass), 1e-6f);
        }
        else
        {
            // In Linear mode the output is compared with the input shifted by the latency,
            // beginning after the zero lead-in.
            EXPECT_LT (residualDb (output, input, linearLatency48k, total, linearLatency48k), -100.0);
        }
    }
}

TEST (OstrelProcessor, AMonoMainBusIsProcessedLikeEitherChannelOfStereo)
{
    // Mono runs the filters and detectors channel by channel, stereo both channels side by side:
    // with the same signal on both sides the samples are the same, through a glide and the morph
    // between the shelf slopes.
    constexpr double fs = 48000.0;
    const auto source = noise (24000, 0.6f, 21);
    // Copies channel 0 of the source to every channel, so both sides of the stereo input are
    // identical.
    const auto same =
        makeSignal (source.getNumSamples(), [&] (int, int i) { return source.getSample (0, i); });
    juce::AudioBuffer<float> monoInput (1, source.getNumSamples());
    monoInput.copyFrom (0, 0, same, 0, 0, same.getNumSamples());

    const struct
    {
        PhaseMode mode;
        float slope;
    } cases[] = { { PhaseMode::dynamic, 0.0f },
                  { PhaseMode::dynamic, 1.0f },
                  { PhaseMode::crossover, 0.0f },
                  { PhaseMode::linear, 0.0f } };

    for (const auto& m : cases)
    {
        // The trace code combines the mode and the slope, so each of the four cases has its own
        // label.
        SCOPED_TRACE ((int) m.mode * 10 + (int) m.slope);
        // The fourth setting gives a mono main bus, so the mono output has one channel; the stereo
        // run uses the defaults.
        Compressor mono ({ fs, 256, false, true }), stereo ({ fs, 256 });
        juce::AudioBuffer<float> out[2];
        int index = 0;

        for (auto* c : { &mono, &stereo })
        {
            c->setAllBands ("threshold", -30.0f);
            c->set ("phaseMode", (float) m.mode);
            c->set ("slope", m.slope);
            c->processor.prepareToPlay (fs, 256);
            // Both runs get the same changes at sample 8192: the first crossover moves to 300 Hz
            // and the slope flips to the other end, so a glide and a shelf morph happen inside the
            // compared range.
            out[index++] = c->process (c == &mono ? monoInput : same, nullptr,
                                       [c, m] (int start)
                                       {
                                           if (start == 8192)
                                           {
                                               c->set ("xover1", 300.0f);
                                               c->set ("slope", 1.0f - m.slope);
                                           }
                                       });
        }

        ASSERT_EQ (out[0].getNumChannels(), 1);
        for (int c = 0; c < 2; ++c)
        {
            float worst = 0.0f;
            for (int i = 0; i < out[0].getNumSamples(); ++i)
                worst = std::max (worst, std::abs (out[0].getSample (0, i) - out[1].getSample (c, i)));
            // Mono and each stereo channel must match bit for bit, not just within a tolerance.
            EXPECT_EQ (worst, 0.0f) << "stereo channel " << c;
        }
        // The output must not be silent; silence in both runs would make the two outputs match
        // trivially.
        EXPECT_GT (out[0].getMagnitude (0, 0, out[0].getNumSamples()), 0.01f);
    }
}
