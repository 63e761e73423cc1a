/*
 * Tests the processing wrapper that DelayTestProcessor runs its product inside: bypass and
 * unbypass ramps, the Delta output, input sanitising, the dry-path delay that follows latency,
 * latency and tail reporting, declicking after resets, transport gaps, block-size edge cases and
 * bus layouts. A Harness prepares a stereo processor, sets parameters by plain value and feeds a
 * function of absolute sample time in blocks, returning channel 0. Tests compare samples with
 * ramps worked out from the rate and read counters the test processor exposes.
 */
#include "DelayTestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

using tamber::test::DelayTestProcessor;

namespace
{
/** A test product prepared for stereo in and out, fed block by block. */
struct Harness
{
    // Sets the rate and block size before prepareToPlay so both agree.
    explicit Harness (double rate = 48000.0, int maxBlock = 512)
        : fs (rate)
        , block (maxBlock)
    {
        processor.setRateAndBufferSizeDetails (fs, block);
        processor.prepareToPlay (fs, block);
    }

    void set (const juce::String& id, float plain)
    {
        // Looks the parameter up in the tree state and sets it by plain value through its range.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.apvts.getParameter (id));
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    /** Processes numSamples of input(t) in blocks and returns channel 0 of the output. */
    std::vector<float> run (int numSamples, const std::function<float (int)>& input)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, block);

        for (int done = 0; done < numSamples; done += block)
        {
            // The last block can be shorter; setSize reuses the buffer's memory instead of
            // reallocating.
            const auto n = std::min (block, numSamples - done);
            buffer.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                // clock keeps the absolute sample index across calls, so the input continues where
                // the last run ended.
                buffer.setSample (0, i, input (clock + i));
                buffer.setSample (1, i, input (clock + i));
            }
            processor.processBlock (buffer, midi);
            clock += n;
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }
        return out;
    }

    double fs;
    int block;
    int clock = 0;
    DelayTestProcessor processor;
    juce::MidiBuffer midi;
};

// A constant 1.0 input, so dry is 1 and wet is the product's gain.
const auto dc = [] (int) { return 1.0f; };
} // namespace

TEST (ProcessingWrapper, BypassRampsLinearlyOverThirtyMilliseconds)
{
    // Thirty milliseconds at each rate: 0.03 × 44100 = 1323.
    for (const auto& [rate, steps] : { std::pair { 44100.0, 1323 }, { 48000.0, 1440 }, { 96000.0, 2880 } })
    {
        Harness h (rate);
        h.set ("gain", 6.0f);
        const auto wet = juce::Decibels::decibelsToGain (6.0f);
        // Settles on the wet signal before bypassing.
        h.run (1024, dc);

        h.set ("bypass", 1.0f);
        // Linear from wet to dry, reaching 1.0 at s = steps - 1; at 48 kHz sample 719 is halfway.
        const auto out = h.run (steps + 512, dc);

        // Sample-exact: wet at the start, the dry signal after exactly `steps` samples.
        for (int s = 0; s < steps; ++s)
            ASSERT_NEAR (out[(size_t) s], 1.0f + (wet - 1.0f) * (1.0f - (float) (s + 1) / (float) steps),
                         1e-4f)
                << rate << " at " << s;
        EXPECT_FLOAT_EQ (out[(size_t) steps], 1.0f);

        const auto calls = h.processor.processDspCalls;
        h.run (2048, dc);
        // The counter stays put while bypassed once the ramp is done.
        EXPECT_EQ (h.processor.processDspCalls, calls) << "a bypassed engine is not run";
    }
}

TEST (ProcessingWrapper, UnbypassHoldsTheDrySignalForTheLatencyThenRampsIn)
{
    Harness h;
    // Latency 100 and gain -40 dB make the wet 0.01 against the dry 1.0, so the ramp is easy to
    // see.
    h.set ("latency", 100.0f);
    h.set ("gain", -40.0f);
    h.set ("bypass", 1.0f);
    h.run (4096, dc);

    h.set ("bypass", 0.0f);
    const auto out = h.run (3000, dc);

    for (int s = 0; s < 100; ++s)
        ASSERT_FLOAT_EQ (out[(size_t) s], 1.0f) << s; // held on the delayed dry signal
    for (int s = 100; s < 100 + 1440; ++s)
        ASSERT_NEAR (out[(size_t) s], 1.0f - 0.99f * (float) (s - 99) / 1440.0f, 1e-4f) << s;
    EXPECT_NEAR (out[1600], 0.01f, 1e-5f);
}

TEST (ProcessingWrapper, DeltaRampsOverTwentyMillisecondsAndSilencesAnIdentityProduct)
{
    // Twenty milliseconds per rate: 0.02 × 48000 = 960.
    for (const auto& [rate, steps] : { std::pair { 44100.0, 882 }, { 48000.0, 960 }, { 96000.0, 1920 } })
    {
        Harness h (rate);
        h.run (1024, dc);

        h.processor.deltaEnabled = true;
        const auto out = h.run (steps + 256, dc);
        for (int s = 0; s < steps; ++s)
            ASSERT_NEAR (out[(size_t) s], 1.0f - (float) (s + 1) / (float) steps, 1e-4f)
                << rate << " at " << s;
        EXPECT_EQ (out[(size_t) steps + 10], 0.0f);

        // Bypassed with Delta on: silence too.
        h.set ("bypass", 1.0f);
        const auto bypassed = h.run (4096, dc);
        EXPECT_EQ (bypassed.back(), 0.0f);
    }
}

TEST (ProcessingWrapper, SanitisesTheInputBeforeAnythingSeesIt)
{
    Harness h;
    // NaN, both infinities, two out-of-range magnitudes and one ordinary value, one per sample.
    const float special[] = { std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              2.0e6f,
                              -3.0e6f,
                              0.5f };
    const auto out = h.run (6, [&] (int i) { return special[i]; });

    // Non-finite samples become 0 and magnitudes are clamped to ±1e6.
    const float expected[] = { 0.0f, 0.0f, 0.0f, 1.0e6f, -1.0e6f, 0.5f };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (out[(size_t) i], expected[i]) << i;

    // The output meter saw the clamped peak, not the raw magnitude.
    const auto peak = h.processor.outputMeter.take (0).peak;
    EXPECT_EQ (peak, 1.0e6f);
}

TEST (ProcessingWrapper, DryDelayCrossFadesWhenTheLatencyChangesWhileTheDryIsHeard)
{
    for (const auto& [rate, fade] : { std::pair { 44100.0, 441 }, { 48000.0, 480 }, { 96000.0, 960 } })
    {
        Harness h (rate);
        h.set ("bypass", 1.0f);
        const auto ramp = [] (int t) { return (float) t; };
        h.run (2048, ramp);

        // Bypassed: the dry path follows the product's new latency with a 10 ms cross-fade, from
        // the block after the change.
        h.set ("latency", 4608.0f);
        // The new delay takes effect from the block after the change; start is the absolute index
        // of that block's first sample.
        const auto start = h.clock + h.block;
        const auto out = h.run (2048, ramp);
        for (int s = 0; s < h.block; ++s)
            ASSERT_EQ (out[(size_t) s], (float) (h.clock - 2048 + s));
        for (int s = 0; s < fade; ++s)
        {
            // Raised-cosine weight from 0 to 1 over the fade, 10 ms at each rate.
            const auto w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (float) s / (float) fade);
            const auto old = (float) (start + s);
            // The delayed dry reads zeros before the first input, hence the floor at 0.
            const auto delayed = std::max (0.0f, old - 4608.0f);
            ASSERT_NEAR (out[(size_t) (h.block + s)], old + w * (delayed - old), 0.01f)
                << rate << " at " << s;
        }
        EXPECT_EQ (out[(size_t) (h.block + fade)], 0.0f) << rate; // 4608 back lies before the first input
    }
}

TEST (ProcessingWrapper, LatencyIsReportedAndClampedOnTheDryPath)
{
    Harness h;
    EXPECT_EQ (h.processor.getLatencySamples(), 0);
    // A fresh processor also reports no tail.
    EXPECT_DOUBLE_EQ (DelayTestProcessor().getTailLengthSeconds(), 0.0);

    h.set ("latency", 4608.0f);
    EXPECT_EQ (h.processor.getLatencySamples(), 4608); // told at once on the message thread
    // The tail equals the latency in seconds: 4608 / 48000 = 0.096.
    EXPECT_DOUBLE_EQ (h.processor.getTailLengthSeconds(), 0.096);

    h.run (512, dc);
    EXPECT_EQ (h.processor.getLatencySamples(), 4608);
}

TEST (ProcessingWrapper, DeclickAfterAResetWithinAHundredMilliseconds)
{
    for (const auto& [rate, length] : { std::pair { 44100.0, 309 }, { 48000.0, 336 }, { 96000.0, 672 } })
    {
        Harness h (rate);
        h.set ("latency", 64.0f);
        // A 64-sample latency lets the engine's silent stretch after the reset show in the output.
        const auto last = h.run (1024, dc).back();
        ASSERT_FLOAT_EQ (last, 1.0f);

        // reset only requests; the engine is reset on the next block.
        h.processor.reset();
        const auto out = h.run (1024, dc);

        // The reset engine outputs silence for its latency; the step from the last output fades out.
        EXPECT_FLOAT_EQ (out[0], last) << rate;
        for (int i = 1; i < length; ++i)
        {
            const auto engine = i < 64 ? 0.0f : 1.0f;
            // A half-cosine offset that starts at the 1.0 step and fades to 0 at length.
            const auto offset =
                (std::cos (juce::MathConstants<float>::pi * (float) i / (float) length) + 1.0f) * 0.5f;
            ASSERT_NEAR (out[(size_t) i], engine + offset, 1e-5f) << rate << " at " << i;
        }
        EXPECT_EQ (out[(size_t) length], 1.0f);
    }
}

TEST (ProcessingWrapper, ResetRequestResetsTheEngineOnTheNextBlock)
{
    Harness h;
    h.run (512, dc);
    const auto resets = h.processor.resetDspCalls;
    h.processor.reset();
    // reset() alone doesn't call into the engine.
    EXPECT_EQ (h.processor.resetDspCalls, resets);
    h.run (512, dc);
    EXPECT_EQ (h.processor.resetDspCalls, resets + 1);
}

TEST (ProcessingWrapper, ASlowOfflineBlockIsNoTransportGap)
{
    Harness h;
    // Offline processing: a 300 ms wall-clock wait between blocks is not counted as a transport
    // gap.
    h.processor.setNonRealtime (true);
    h.run (512, dc);
    const auto resets = h.processor.resetDspCalls;
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    h.run (512, dc);
    EXPECT_EQ (h.processor.resetDspCalls, resets);

    h.processor.setNonRealtime (false);
    h.run (512, dc);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    h.run (512, dc);
    EXPECT_EQ (h.processor.resetDspCalls, resets + 1) << "a real-time pause is a gap";
}

TEST (ProcessingWrapper, EmptyBlocksAndBlocksLargerThanAnnounced)
{
    // Announced block size 64.
    Harness h (48000.0, 64);
    h.run (256, dc);
    h.processor.outputMeter.take (0);

    juce::AudioBuffer<float> empty (2, 0);
    h.processor.processBlock (empty, h.midi);
    // An empty block adds no samples to the output meter.
    EXPECT_EQ (h.processor.outputMeter.take (0).numSamples, 0);

    // Blocks of 4096, far above the announced 64, still come out at the steady 1.0.
    h.block = 4096;
    const auto out = h.run (4096, dc);
    EXPECT_EQ (out.back(), 1.0f);
}

TEST (ProcessingWrapper, BusLayouts)
{
    DelayTestProcessor p;
    using Set = juce::AudioChannelSet;

    // Builds a layout with a main input, an optional key input and one output.
    const auto layout = [] (Set in, Set out, std::optional<Set> key)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        if (key)
            l.inputBuses.add (*key);
        l.outputBuses.add (out);
        return l;
    };

    // Accepted: matching mono or stereo in and out, with no key or a mono or stereo key.
    EXPECT_TRUE (p.isBusesLayoutSupported (layout (Set::mono(), Set::mono(), Set::disabled())));
    EXPECT_TRUE (p.isBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::disabled())));
    EXPECT_TRUE (p.isBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::mono())));
    EXPECT_TRUE (p.isBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::stereo())));
    // Refused: mono in with stereo out for this default-built processor, an LCR key, 5.1, and a
    // layout without an output bus.
    EXPECT_FALSE (p.isBusesLayoutSupported (layout (Set::mono(), Set::stereo(), Set::disabled())));
    EXPECT_FALSE (p.isBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::createLCR())));
    EXPECT_FALSE (p.isBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1(), {})));

    juce::AudioProcessor::BusesLayout noOutput;
    noOutput.inputBuses.add (Set::stereo());
    EXPECT_FALSE (p.isBusesLayoutSupported (noOutput));
}

TEST (ProcessingWrapper, MonoInStereoOutDuplicatesTheInputAndKeepsTheSidechain)
{
    using Set = juce::AudioChannelSet;
    // Built with { true, true }, this processor accepts mono in with stereo out, as setBusesLayout
    // confirms.
    DelayTestProcessor p ({ true, true });

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (Set::mono());
    layout.inputBuses.add (Set::stereo());
    layout.outputBuses.add (Set::stereo());
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.setRateAndBufferSizeDetails (48000.0, 64);
    p.prepareToPlay (48000.0, 64);

    // JUCE's block: main input on channel 0, the key on 1 and 2; main output on 0 and 1.
    juce::AudioBuffer<float> buffer (3, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 0.5f);
        buffer.setSample (1, i, -0.25f);
        buffer.setSample (2, i, 0.75f);
    }

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    // The key reaches the product intact, and the mono input is copied to both outputs,
    // overwriting the key sample that shared channel 1.
    ASSERT_TRUE (p.lastSidechainPresent);
    EXPECT_EQ (p.lastSidechainFirstSample[0], -0.25f);
    EXPECT_EQ (p.lastSidechainFirstSample[1], 0.75f);
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), 0.5f);
        ASSERT_EQ (buffer.getSample (1, i), 0.5f);
    }
}

namespace
{
// Reports a playing transport at whatever sample position the test sets.
struct MovablePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setTimeInSamples (position);
        return info;
    }

    juce::int64 position = 0;
};
} // namespace

TEST (ProcessingWrapper, APauseInPlaybackRampsTheWetSignalBackInAndAJumpSettlesAtOnce)
{
    // Once with the transport advanced by the same 0.3 s that passed in real time, once with a 10
    // s jump.
    for (const auto continuous : { true, false })
    {
        Harness h;
        MovablePlayHead head;
        h.processor.setPlayHead (&head);
        h.set ("latency", 100.0f);
        h.set ("gain", -40.0f); // wet 0.01 against the dry 1.0

        // Eight blocks of steady playback, the play head moving 512 samples per block.
        for (int b = 0; b < 8; ++b)
        {
            h.run (512, dc);
            head.position += 512;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        head.position += continuous ? (juce::int64) (0.3 * h.fs) : 10 * (juce::int64) h.fs;
        const auto out = h.run (2048, dc);

        if (continuous)
        {
            // Both paths reset; the output holds the (restarted) dry path for the latency, then
            // ramps to the wet signal over 30 ms.
            EXPECT_EQ (out[50], 0.0f);
            // The restarted dry path is empty for the 100-sample latency, so out[50] is 0;
            // out[100] is the first ramp sample from 1.0 toward 0.01, out[819] is halfway and
            // out[1540] is the wet 0.01.
            EXPECT_FLOAT_EQ (out[100], 1.0f - 0.99f / 1440.0f);
            EXPECT_NEAR (out[100 + 719], 1.0f - 0.99f * 0.5f, 1e-4f);
            EXPECT_NEAR (out[100 + 1440], 0.01f, 1e-5f);
        }
        else
        {
            // The reset engine is silent for its latency; the wet path is heard at once.
            EXPECT_EQ (out[50], 0.0f);
            // By sample 200 the latency has passed and only the wet 0.01 is heard.
            EXPECT_NEAR (out[200], 0.01f, 1e-6f);
        }
        // Detaches the play head before it goes out of scope.
        h.processor.setPlayHead (nullptr);
    }
}
