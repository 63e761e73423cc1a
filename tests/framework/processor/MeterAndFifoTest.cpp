/*
 * Tests three audio-thread helpers directly through their public fields: a level meter source that
 * accumulates peak, sum of squares and sample count per channel until taken, an analyzer FIFO that
 * pushes a mono mix of its input while enabled, and a dry delay line that cross-fades between
 * delay lengths. Each test feeds hand-built buffers and checks exact values.
 */
#include "processor/AnalyzerFifo.h"
#include "processor/DryDelay.h"
#include "processor/LevelMeterSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tamber;

TEST (LevelMeterSource, AccumulatesUntilTakenAndSaturatesItsCount)
{
    LevelMeterSource meter;
    juce::AudioBuffer<float> block (3, 4);
    const float samples[3][4] = { { 0.5f, -0.25f, 0.0f, 0.0f },
                                  { -1.0f, 0.0f, 0.0f, 0.0f },
                                  { 9.0f, 9.0f, 9.0f, 9.0f } };
    for (int c = 0; c < 3; ++c)
        block.copyFrom (c, 0, samples[c], 4);

    // Pushed twice so the per-channel totals show accumulation across blocks.
    meter.pushBlock (block);
    meter.pushBlock (block);
    // The third channel, full of 9s, is not counted; only two channels are metered.
    EXPECT_EQ (meter.getNumChannels(), 2);

    const auto left = meter.take (0);
    EXPECT_FLOAT_EQ (left.peak, 0.5f);
    // Per block 0.5² + 0.25² = 0.3125; two blocks give 0.625 over 8 samples.
    EXPECT_FLOAT_EQ (left.sumSquares, 2.0f * (0.25f + 0.0625f));
    EXPECT_EQ (left.numSamples, 8);
    EXPECT_FLOAT_EQ (meter.take (1).peak, 1.0f);
    // Taking resets a channel, so a second take finds nothing.
    EXPECT_EQ (meter.take (0).numSamples, 0);

    // An empty block writes nothing at all.
    meter.numChannels = 1;
    meter.pushBlock (juce::AudioBuffer<float> (2, 0));
    EXPECT_EQ (meter.getNumChannels(), 1);
    EXPECT_EQ (meter.take (0).numSamples, 0);

    // Nobody reads the input meter: its count stops at the largest int instead of wrapping.
    meter.numSamples[0] = std::numeric_limits<int>::max() - 2;
    meter.pushBlock (block);
    const auto full = meter.take (0);
    EXPECT_EQ (full.numSamples, std::numeric_limits<int>::max());
    // The RMS computed from the saturated count stays finite.
    EXPECT_TRUE (std::isfinite (std::sqrt (full.sumSquares / (float) full.numSamples)));
}

TEST (AnalyzerFifo, PushesTheMonoMixOnlyWhileEnabledAndDropsWhatDoesNotFit)
{
    AnalyzerFifo fifo;
    juce::AudioBuffer<float> block (3, 512);
    for (int i = 0; i < 512; ++i)
    {
        block.setSample (0, i, (float) i);
        block.setSample (1, i, 1.0f);
        block.setSample (2, i, 1000.0f);
    }

    fifo.push (block);
    // Disabled by default, so the first push writes nothing.
    EXPECT_EQ (fifo.fifo.getNumReady(), 0);

    fifo.enabled = true;
    fifo.push (juce::AudioBuffer<float> (1, AnalyzerFifo::capacity - 1 - 100)); // leaves room for 100
    fifo.push (block);
    // Only 100 of the 512 samples fit; the FIFO's usable space is one less than capacity.
    ASSERT_EQ (fifo.fifo.getNumReady(), AnalyzerFifo::capacity - 1);

    int start1, size1, start2, size2;
    fifo.fifo.prepareToRead (AnalyzerFifo::capacity - 1, start1, size1, start2, size2);
    std::vector<float> read (fifo.data.begin() + start1, fifo.data.begin() + start1 + size1);
    read.insert (read.end(), fifo.data.begin() + start2, fifo.data.begin() + start2 + size2);
    fifo.fifo.finishedRead (size1 + size2);

    for (int i = 0; i < 100; ++i)
        ASSERT_FLOAT_EQ (read[read.size() - 100 + (size_t) i], ((float) i + 1.0f) * 0.5f) << i;
}

namespace
{
/** Pushes a ramp 0, 1, 2, ... through the delay and returns what it read. */
std::vector<float> runRamp (DryDelay& delay, int start, int count)
{
    juce::AudioBuffer<float> in (1, count), out (1, count);
    for (int i = 0; i < count; ++i)
        in.setSample (0, i, (float) (start + i));
    delay.process (in, out, 1, count);
    return { out.getReadPointer (0), out.getReadPointer (0) + count };
}
} // namespace

TEST (DryDelay, CrossFadesToANewDelayAndQueuesARequestMadeDuringTheFade)
{
    DryDelay delay;
    // jumpTo sets delay 0 at once, with no fade.
    delay.prepare (1, DryDelay::preparedRingSize);
    delay.jumpTo (0);

    EXPECT_EQ (runRamp (delay, 0, 100)[99], 99.0f); // a delay of 0 returns the sample just written

    delay.setDelay (50, 10);
    delay.setDelay (80, 10); // arrives during the fade: waits
    const auto out = runRamp (delay, 100, 40);

    // Raised-cosine fade from delay 0 to 50 over 10 samples, then from 50 to 80 over 10.
    for (int s = 0; s < 10; ++s)
    {
        const auto w =
            0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (1.0f - (10.0f - (float) s) / 10.0f));
        EXPECT_NEAR (out[(size_t) s], (100.0f + (float) s) - 50.0f * w, 1e-3f) << s;
    }
    // By sample 20 both fades are done: input 120 at delay 80 reads 40.
    EXPECT_FLOAT_EQ (out[20], 120.0f - 80.0f);
    EXPECT_EQ (delay.getDelay(), 80);

    // A request equal to the fade's target cancels a pending one; a jump cancels everything.
    delay.setDelay (10, 10);
    delay.setDelay (20, 10);
    // The first call starts a fade to 10, the second queues 20, and this one matches the fade's
    // target and drops the queued 20.
    delay.setDelay (10, 10);
    runRamp (delay, 140, 30);
    EXPECT_EQ (delay.getDelay(), 10);
    EXPECT_FALSE (delay.isFading());

    // Clamped to the largest delay the ring holds, preparedRingSize - 1.
    delay.setDelay (1000000, 0);
    EXPECT_EQ (delay.getDelay(), DryDelay::preparedRingSize - 1);
}
