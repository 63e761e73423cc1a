// The bypass mixer's hold and fade-out after a latency growth. The test mixes a dry signal of 0
// with a wet signal of 1, so that the output is the wet amount itself.

#include "processor/BypassMixer.h"
#include "processor/RaisedCosine.h"

#include <gtest/gtest.h>

using tamber::BypassMixer;

namespace
{
constexpr double fs = 48000.0;
constexpr int rampSteps = 1440; // 30 ms

/** A mixer that was bypassed and has just been switched on: its ramp starts from 0. */
struct Mixer
{
    explicit Mixer (int crossFadeSamples = 480)
    {
        mixer.prepare (fs, crossFadeSamples, true);
        mixer.setBypassed (true);
        mixer.setBypassed (false);
    }

    std::vector<float> run (int numSamples)
    {
        juce::AudioBuffer<float> dry (1, numSamples), wet (1, numSamples);
        dry.clear();
        for (int i = 0; i < numSamples; ++i)
            wet.setSample (0, i, 1.0f);
        mixer.process (dry, wet, 1, numSamples, false);
        return { wet.getReadPointer (0), wet.getReadPointer (0) + numSamples };
    }

    /** Checks a fade-out of `length` samples from `startGain`, a hold of `hold` samples and the
        ramp's first steps from silence. */
    void expectFadeHoldAndRamp (int length, float startGain, int hold)
    {
        const auto out = run (length + hold + 4);
        for (int i = 0; i < length; ++i)
            ASSERT_FLOAT_EQ (out[(size_t) i],
                             tamber::raisedCosineFall ((float) (i + 1) / (float) length) * startGain)
                << "fade at " << i;
        for (int i = length; i < length + hold; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << "hold at " << i;
        EXPECT_FLOAT_EQ (out[(size_t) (length + hold)], 1.0f / rampSteps) << "ramp in from silence";
        EXPECT_FLOAT_EQ (out[(size_t) (length + hold + 3)], 4.0f / rampSteps);
    }

    BypassMixer mixer;
};
} // namespace

TEST (BypassMixer, ARampedFreshStartHoldsTheWetSignalForTheLatency)
{
    Mixer m;
    ASSERT_TRUE (m.mixer.startWetBlock (true, 100));
    const auto out = m.run (200);
    EXPECT_EQ (out[99], 0.0f);
    EXPECT_FLOAT_EQ (out[100], 1.0f / rampSteps);

    // A latency that changes in the engine's first block replaces the hold.
    Mixer changed;
    ASSERT_TRUE (changed.mixer.startWetBlock (true, 100));
    changed.mixer.latencyChanged (true, 300);
    EXPECT_EQ (changed.run (301)[299], 0.0f);

    Mixer notFresh;
    EXPECT_FALSE (notFresh.mixer.startWetBlock (false, 100));
}

TEST (BypassMixer, ALatencyGrowthFadesOutHoldsTheRestAndRampsInAgain)
{
    // After a ramped fresh start without latency, 256 samples into the ramp, the engine's latency
    // grows by `extra`: the fade lasts at most a quarter of the dry delay's cross-fade, at least
    // 32 samples (or that quarter when it is shorter), and the hold covers the rest.
    struct Case
    {
        int crossFade, extra, fade, hold;
    };

    for (const auto& [crossFade, extra, fade, hold] : {
             Case { 480, 188, 120, 68 },
             Case { 480, 100, 100, 0 },
             Case { 480, 5, 32, 0 },
             Case { 40, 5, 10, 0 },
             Case { 40, 50, 10, 40 },
         })
    {
        SCOPED_TRACE (testing::Message() << crossFade << ", " << extra);
        Mixer m (crossFade);
        ASSERT_TRUE (m.mixer.startWetBlock (true, 0));
        const auto rampValue = m.run (256).back();
        ASSERT_NEAR (rampValue, 256.0f / rampSteps, 1e-6f);
        m.mixer.latencyChanged (false, 256 + extra);
        EXPECT_TRUE (m.mixer.keepsDryAudible (0));
        m.expectFadeHoldAndRamp (fade, rampValue, hold);
    }
}

TEST (BypassMixer, AGrowthDuringAFadeOrAHoldLengthensTheHold)
{
    Mixer fading;
    ASSERT_TRUE (fading.mixer.startWetBlock (true, 0));
    const auto rampValue = fading.run (256).back();
    fading.mixer.latencyChanged (false, 256 + 188); // a fade of 120, then a hold of 68
    const auto fadeStart = fading.run (60);
    fading.mixer.latencyChanged (false, 1000); // 684 more than the 316 samples since the start
    const auto out = fading.run (60 + 624 + 1);
    EXPECT_FLOAT_EQ (out[0], tamber::raisedCosineFall (61.0f / 120.0f) * rampValue);
    EXPECT_EQ (out[60 + 623], 0.0f);
    EXPECT_FLOAT_EQ (out[60 + 624], 1.0f / rampSteps);
    EXPECT_GT (fadeStart[59], 0.0f);

    Mixer holding;
    ASSERT_TRUE (holding.mixer.startWetBlock (true, 300));
    holding.run (100);
    holding.mixer.latencyChanged (false, 600); // 500 more: the hold is now 500, not 200
    const auto held = holding.run (501);
    EXPECT_EQ (held[499], 0.0f);
    EXPECT_FLOAT_EQ (held[500], 1.0f / rampSteps);
}

TEST (BypassMixer, OnlyGrowthsWithinTheWatchAfterAFreshStartCount)
{
    Mixer m;
    ASSERT_TRUE (m.mixer.startWetBlock (true, 0));
    m.run (65536);
    EXPECT_FALSE (m.mixer.keepsDryAudible (100000));
    m.mixer.latencyChanged (false, 100000);
    EXPECT_EQ (m.run (64)[0], 1.0f) << "after the watch a growth is not hidden";

    Mixer shrinking;
    ASSERT_TRUE (shrinking.mixer.startWetBlock (true, 0));
    shrinking.run (256);
    shrinking.mixer.latencyChanged (false, 200); // no more than the samples since the start
    EXPECT_NEAR (shrinking.run (1)[0], 257.0f / rampSteps, 1e-6f);

    Mixer bypassedBlock;
    ASSERT_TRUE (bypassedBlock.mixer.startWetBlock (true, 0));
    bypassedBlock.run (256);
    bypassedBlock.mixer.cancelLatencyWatch();
    bypassedBlock.mixer.latencyChanged (false, 1000);
    EXPECT_NEAR (bypassedBlock.run (1)[0], 257.0f / rampSteps, 1e-6f);
}
