// Non-finite values a host may send to any parameter: the parameter keeps a finite value, the
// audio stays finite, and everyone who listens learns the value the parameter kept.
#include "DelayTestProcessor.h"
#include "MessageLoop.h"
#include "fixture/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using tamber::test::DelayTestProcessor;
using tamber::test::TestProcessor;

// Shared by every test below.
const auto nan = std::numeric_limits<float>::quiet_NaN();
const auto inf = std::numeric_limits<float>::infinity();

/** The last value each parameter told its listeners, as JUCE's VST3 client hears it. */
struct LastTold : juce::AudioProcessorParameter::Listener
{
    explicit LastTold (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }
    ~LastTold() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float v) override { value = v; }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    // -1 lies outside the normalised range, so any value the listener hears replaces it visibly.
    float value = -1.0f;
};

/** One parameter of each kind, set away from its default first: float (linear and skewed), bool,
    choice, and the framework's own bypass. */
const struct
{
    const char* id;
    // Normalised value set before any non-finite one arrives.
    float set;
} kinds[] = { { "b1_threshold", 0.3f },
              { "b1_ratio", 0.6f },
              { "externalSc", 1.0f },
              { "phaseMode", 1.0f },
              { "bypass", 1.0f } };

TEST (ParameterGuard, ANaNFromTheHostLeavesTheLastValueAndInfinitiesTheRangeEnds)
{
    TestProcessor processor;

    for (const auto& k : kinds)
    {
        auto& p = processor.parameter (k.id);
        p.setValueNotifyingHost (k.set);
        // The normalised value and its plain form before the NaN arrives.
        const auto kept = p.getValue();
        const auto plain = p.convertFrom0to1 (kept);

        p.setValueNotifyingHost (nan);
        EXPECT_EQ (p.getValue(), kept) << k.id;
        // The NaN must reach neither the raw value the audio side reads nor the saved state.
        EXPECT_EQ (processor.apvts.getRawParameterValue (k.id)->load(), plain)
            << k.id << ": the tree's value";
        EXPECT_EQ (
            (float) processor.apvts.copyState().getChildWithProperty ("id", k.id).getProperty ("value"),
            plain)
            << k.id;

        p.setValueNotifyingHost (inf);
        // +inf clamps to the top of the normalised range and -inf to the bottom.
        EXPECT_EQ (p.getValue(), 1.0f) << k.id;
        p.setValueNotifyingHost (-inf);
        EXPECT_EQ (p.getValue(), 0.0f) << k.id;
    }
}

TEST (ParameterGuard, ANaNBeforeAnyOtherValueLeavesTheDefault)
{
    TestProcessor processor;
    for (const auto& k : kinds)
    {
        auto& p = processor.parameter (k.id);
        p.setValueNotifyingHost (nan);
        // With nothing set yet, the kept value is the default.
        EXPECT_EQ (p.getValue(), p.getDefaultValue()) << k.id;
    }
}

TEST (ParameterGuard, AFloatParameterRefusesNaNEvenWithoutNotification)
{
    TestProcessor processor;
    auto& p = processor.parameter ("output");
    p.setValueNotifyingHost (0.25f);
    // Calls setValue directly through the base class, skipping the notifying path.
    static_cast<juce::AudioProcessorParameter&> (p).setValue (nan);
    EXPECT_EQ (p.getValue(), 0.25f);
    // Normalised 0.25 on this parameter corresponds to plain -12, which NaN now converts to.
    EXPECT_EQ (p.convertFrom0to1 (nan), -12.0f) << "NaN converts to the value the parameter holds";
    EXPECT_EQ (p.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps()) << "what hosts are told";
}

TEST (ParameterGuard, TheKeptValueIsToldToTheListenersFromTheMessageThread)
{
    TestProcessor processor;

    for (const auto& k : kinds)
    {
        auto& p = processor.parameter (k.id);
        p.setValueNotifyingHost (k.set);
        LastTold told (p);

        for (const auto bad : { nan, inf, -inf })
        {
            p.setValueNotifyingHost (k.set);
            // NaN keeps the value just set; the infinities expect the range ends.
            const auto expected = std::isnan (bad) ? p.getValue() : (bad > 0.0f ? 1.0f : 0.0f);

            p.setValueNotifyingHost (bad);
            // Pumps the message loop until the listener has heard the expected value; the check
            // fails if it never does.
            EXPECT_TRUE (tamber::test::pumpUntil ([&] { return told.value == expected; }))
                << k.id << " " << bad << ": told " << told.value;
        }
    }
}

TEST (ParameterGuard, NonFiniteValuesBetweenBlocksLeaveTheAudioFinite)
{
    DelayTestProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;

    auto* gain = processor.apvts.getParameter ("gain");
    auto* latency = processor.apvts.getParameter ("latency");
    gain->setValueNotifyingHost (gain->convertTo0to1 (-6.0f));

    // Forty blocks alternating between gain and latency, cycling through NaN, +inf and -inf.
    for (int n = 0; n < 40; ++n)
    {
        // As the host's process call applies its parameter changes, on the audio thread's side.
        auto* target = n % 2 == 0 ? gain : latency;
        target->setValueNotifyingHost (n % 3 == 0 ? nan : (n % 3 == 1 ? inf : -inf));
        // After a NaN the value is set back to something finite, gain to -6 dB and latency to its
        // normalised bottom.
        if (n % 3 == 0)
            target->setValueNotifyingHost (target == gain ? target->convertTo0to1 (-6.0f) : 0.0f);

        // A continuous sine across blocks, amplitude 0.5.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (c, i, 0.5f * std::sin (0.01f * (float) (n * 256 + i)));
        processor.processBlock (block, midi);

        // Stops at the first non-finite sample and names its block and index.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (c, i))) << "block " << n << ", sample " << i;
    }
    processor.releaseResources();
}
} // namespace
