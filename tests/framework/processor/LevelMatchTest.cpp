/*
 * Tests a loudness matcher that scales a wet signal toward the loudness of its dry counterpart,
 * and the K-weighting filter it measures with. The filter is checked against fixed biquad
 * coefficients at 48 kHz. The matcher is fed noise in 480-sample blocks by a small runner, or one
 * whole sine buffer at once, and its target gain, gliding gain and published dB value are read
 * back after set durations.
 */
#include "processor/LevelMatch.h"
#include "processor/KWeightingFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using tamber::KWeightingFilter;
using tamber::LevelMatch;

TEST (KWeightingFilter, MatchesThePublishedCoefficientsAt48kHz)
{
    KWeightingFilter filter;
    filter.prepare (48000.0);

    const auto& shelf = filter.getShelf();
    EXPECT_NEAR (shelf.b0, 1.53512485958697, 1e-9);
    EXPECT_NEAR (shelf.b1, -2.69169618940638, 1e-9);
    EXPECT_NEAR (shelf.b2, 1.19839281085285, 1e-9);
    EXPECT_NEAR (shelf.a1, -1.69065929318241, 1e-9);
    EXPECT_NEAR (shelf.a2, 0.73248077421585, 1e-9);

    const auto& highPass = filter.getHighPass();
    // The high-pass numerator is compared exactly, not within a tolerance.
    EXPECT_EQ (highPass.b0, 1.0);
    EXPECT_EQ (highPass.b1, -2.0);
    EXPECT_EQ (highPass.b2, 1.0);
    EXPECT_NEAR (highPass.a1, -1.99004745483398, 1e-9);
    EXPECT_NEAR (highPass.a2, 0.99007225036621, 1e-9);
}

namespace
{
/** Runs dry noise and a wet copy scaled by wetGain through the matcher for `seconds`. */
struct MatchRun
{
    // Prepares the matcher at the given rate before any run.
    explicit MatchRun (double rate)
        : fs (rate)
    {
        match.prepare (fs);
    }

    void run (double seconds, float wetGain, bool enabled, float dryLevel = 0.25f)
    {
        // 480 samples is 10 ms at 48 kHz; a run always processes whole blocks, rounding its length
        // up.
        const auto block = 480;
        juce::AudioBuffer<float> dry (2, block), wet (2, block);

        for (int done = 0; done < (int) (seconds * fs); done += block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                {
                    // The same noise sample goes to dry and, times wetGain, to wet, so their
                    // loudness differs by exactly that gain.
                    const auto x = dryLevel * (random.nextFloat() * 2.0f - 1.0f);
                    dry.setSample (c, i, x);
                    wet.setSample (c, i, x * wetGain);
                }

            match.process (dry, wet, 2, block, enabled);
            // Copies of the final block only, for checks on the untouched wet signal.
            lastWet = wet;
            lastDry = dry;
        }
    }

    double fs;
    LevelMatch match;
    // Fixed seed, so the noise and the measured gains repeat on every run.
    juce::Random random { 42 };
    juce::AudioBuffer<float> lastWet, lastDry;
};
} // namespace

TEST (LevelMatch, BlockLengthIsATenthOfASecond)
{
    // Each rate expects a tenth of a second: 44100 gives 4410.
    for (const auto& [rate, expected] : { std::pair { 44100.0, 4410 }, { 48000.0, 4800 }, { 96000.0, 9600 } })
    {
        LevelMatch match;
        match.prepare (rate);
        EXPECT_EQ (match.getBlockLength(), expected) << rate;
    }
}

TEST (LevelMatch, BringsALouderWetSignalToTheDryLoudnessAndGlidesBack)
{
    MatchRun r (48000.0);

    // Four blocks: no target yet.
    r.run (0.4, 2.0f, true);
    EXPECT_DOUBLE_EQ (r.match.getTargetGain(), 1.0);

    // The fifth block sets the target to -6 dB; the gain then glides with a 1.5 s time constant.
    r.run (0.1, 2.0f, true);
    // A wet gain of 2 is +6.02 dB, so matching needs a gain of 1/2, which is -6.02 dB.
    EXPECT_NEAR (20.0 * std::log10 (r.match.getTargetGain()), -6.02, 0.05);

    r.run (1.5, 2.0f, true);
    // After one time constant of 1.5 s the gain has covered 1 - e^-1, about 63%, of the way from 1
    // to the target.
    const auto expected = 1.0 - (1.0 - r.match.getTargetGain()) * (1.0 - std::exp (-1.0));
    EXPECT_NEAR (r.match.getGain(), expected, 0.01);
    EXPECT_NEAR (r.match.matchGainDb.load(), 20.0 * std::log10 (r.match.getGain()), 1e-3);

    r.run (10.0, 2.0f, true);
    EXPECT_NEAR (r.match.matchGainDb.load(), -6.02, 0.1);

    // Off: back to unity, then exactly 0 dB and the wet signal untouched.
    r.run (1.5, 2.0f, false);
    // Switched off, the gain heads back to unity: from about 0.5 it covers 63% of the way in 1.5
    // s, leaving 1 - 0.5 e^-1.
    EXPECT_NEAR (r.match.getGain(), 1.0 - 0.5 * std::exp (-1.0), 0.02);

    r.run (30.0, 2.0f, false);
    EXPECT_EQ (r.match.matchGainDb.load(), 0.0f);
    EXPECT_EQ (r.match.getGain(), 1.0);
    for (int i = 0; i < r.lastWet.getNumSamples(); ++i)
        ASSERT_EQ (r.lastWet.getSample (0, i), 2.0f * r.lastDry.getSample (0, i));
}

TEST (LevelMatch, LimitsTheGainAndIgnoresSilence)
{
    MatchRun quiet (48000.0);
    quiet.run (1.0, 0.01f, true); // wet 40 dB below dry
    // A wet signal 40 dB down would need +40 dB; the target stops at +24 dB.
    EXPECT_NEAR (20.0 * std::log10 (quiet.match.getTargetGain()), 24.0, 1e-6);

    MatchRun silent (48000.0);
    // A dry level of 0 makes both signals silent, so the target and gain never leave unity.
    silent.run (2.0, 2.0f, true, 0.0f);
    EXPECT_EQ (silent.match.getTargetGain(), 1.0);
    EXPECT_EQ (silent.match.getGain(), 1.0);
}

TEST (LevelMatch, MeasuresAndScalesOnlyTheFirstTwoChannels)
{
    LevelMatch match;
    match.prepare (48000.0);

    juce::AudioBuffer<float> dry (3, 48000), wet (3, 48000);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 48000; ++i)
        {
            dry.setSample (c, i, 0.1f * std::sin (0.05f * (float) i));
            wet.setSample (c, i, 0.4f * std::sin (0.05f * (float) i));
        }

    match.process (dry, wet, 3, 48000, true);
    // Channel 0 was scaled down, so its ratio to the raw wet sine is below 1, while channel 2 is
    // passed exactly.
    EXPECT_LT (wet.getSample (0, 47999) / (0.4f * std::sin (0.05f * 47999.0f)), 1.0f);
    EXPECT_FLOAT_EQ (wet.getSample (2, 47999), 0.4f * std::sin (0.05f * 47999.0f));

    // Mono: measured and scaled on its one channel.
    juce::AudioBuffer<float> monoDry (1, 48000), monoWet (1, 48000);
    monoDry.copyFrom (0, 0, dry, 0, 0, 48000);
    // The mono wet copy is the dry channel times 4, so the target should be near 0.25, below the
    // 0.3 bound.
    monoWet.copyFrom (0, 0, dry, 0, 0, 48000);
    monoWet.applyGain (4.0f);
    LevelMatch mono;
    mono.prepare (48000.0);
    mono.process (monoDry, monoWet, 1, 48000, true);
    EXPECT_LT (mono.getTargetGain(), 0.3);
}
