// The framework as a host sees it, through the test product's bundle.

#include "DelayTestProcessor.h"
#include "HostTestSupport.h"

#include <cmath>

using namespace tamber::host;
using namespace tamber::host::test;

namespace
{
// Two channels of uniform noise in [-0.5, 0.5); the fixed seed makes equal calls give equal
// samples, so processed output can be compared with the input sample by sample.
juce::AudioBuffer<float> noise (int numSamples, int seed = 1)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (seed);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, random.nextFloat() - 0.5f);
    return buffer;
}
} // namespace

TEST (HostFramework, BusLayoutsAsTheHostNegotiatesThem)
{
    auto plugin = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    auto& p = plugin->instance();
    using Set = juce::AudioChannelSet;

    // Builds a layout in the bus order the plug-in declares: main input at index 0, sidechain at
    // index 1, then the single output.
    const auto layout = [] (Set in, Set key, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.inputBuses.add (key);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_EQ (p.getBusCount (true), 2);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");

    // Accepted: matching mono or stereo main buses, with the sidechain disabled, mono or stereo.
    // Rejected: mono in to stereo out, and a three-channel sidechain.
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::disabled(), Set::mono())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::disabled(), Set::stereo())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::mono(), Set::stereo())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::disabled(), Set::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::createLCR(), Set::stereo())));
}

TEST (HostFramework, BypassIsTheHostsBypassSwitch)
{
    auto plugin = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (plugin, nullptr);

    auto* bypass = plugin->instance().getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, plugin->parameter ("bypass"));
    // Pins the number the host identifies the bypass by, derived from the parameter ID string, so
    // any change to that ID shows here.
    EXPECT_EQ (HostedPlugin::hostParameterId ("bypass"), 773352680u);
    EXPECT_EQ (bypass->getName (100), "Bypass");

    // Exactly one bypass: JUCE adds none of its own.
    int bypasses = 0;
    // Counts by display name, case-insensitively, so any extra parameter with a bypass-like name
    // would raise the count above one.
    for (auto* p : plugin->instance().getParameters())
        bypasses += p->getName (100).containsIgnoreCase ("bypass") ? 1 : 0;
    EXPECT_EQ (bypasses, 1);
}

TEST (HostFramework, NonFiniteAndHugeInputNeverReachesTheOutput)
{
    auto plugin = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->prepare (48000.0, 256, stereoLayout()));

    auto input = noise (4096);
    // Every seventh sample is poisoned: the left channel gets NaN, and the right alternates by the
    // parity of i between 1e30 (i = 0, 14, 28) and infinity (i = 7, 21, 35).
    for (int i = 0; i < 4096; i += 7)
    {
        input.setSample (0, i, std::numeric_limits<float>::quiet_NaN());
        input.setSample (1, i, i % 2 ? std::numeric_limits<float>::infinity() : 1.0e30f);
    }

    const auto output = processAll (*plugin, input, 256);
    // Every sample of both channels must be finite and within 1e6 in magnitude; ASSERT stops at
    // the first bad one and streams its channel and index.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (output.getSample (c, i))) << c << ", " << i;
            ASSERT_LE (std::abs (output.getSample (c, i)), 1.0e6f);
        }
}

TEST (HostFramework, LatencyIsReportedAndTheBypassedSignalStaysAligned)
{
    constexpr int latency = 1000;
    auto plugin = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setParameterFromText ("latency", juce::String (latency)));
    ASSERT_TRUE (plugin->prepare (48000.0, 512, stereoLayout()));

    // The latency reaches the host by a posted message.
    EXPECT_TRUE (tamber::test::pumpUntil ([&] { return plugin->instance().getLatencySamples() == latency; }));
    // The tail is the latency in seconds: 1000 / 48000 is about 0.0208 s.
    EXPECT_NEAR (plugin->instance().getTailLengthSeconds(), latency / 48000.0, 1e-6);

    // Bypass on and off again mid-stream: the output is the input delayed by the latency
    // throughout, so there is nothing to click.
    const auto input = noise (48000);
    auto* bypass = plugin->instance().getBypassParameter();
    // Blocks start at multiples of 512, so bypass turns on at block 16 (sample 8192) and off at
    // block 48 (sample 24576), both well after the first 1000 samples.
    const auto output = processAll (*plugin, input, 512,
                                    [&] (int start)
                                    {
                                        if (start == 8192)
                                            bypass->setValueNotifyingHost (1.0f);
                                        if (start == 24576)
                                            bypass->setValueNotifyingHost (0.0f);
                                    });

    for (int c = 0; c < 2; ++c)
    {
        // The first 1000 output samples must be exact zeros; from then on each sample matches the
        // input 1000 samples earlier, through both bypass switches.
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (output.getSample (c, i), 0.0f);
        for (int i = latency; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (c, i), input.getSample (c, i - latency), 1e-6f) << c << ", " << i;
    }
}

TEST (HostFramework, StateRoundTripsIntoAFreshInstance)
{
    auto first = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (first, nullptr);
    first->setParameterFromText ("gain", "-7.5");
    first->setParameterFromText ("latency", "321");
    const auto state = first->getState();
    EXPECT_GT (state.getSize(), 8u);

    auto second = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (second, nullptr);
    second->setState (state);

    // Bypass was never set, so this also checks that an untouched parameter carries its value
    // across.
    for (const auto* id : { "gain", "latency", "bypass" })
        EXPECT_FLOAT_EQ (second->parameter (id)->getValue(), first->parameter (id)->getValue()) << id;
    EXPECT_EQ (second->parameter ("gain")->getCurrentValueAsText(), "-7.5 dB");
}

TEST (HostFramework, TheHostKeepsTheWholeStateWithBothABSlots)
{
    using tamber::test::DelayTestProcessor;
    // Writes a plain dB value through the parameter's own range conversion, so the host receives
    // it normalised.
    const auto setGain = [] (DelayTestProcessor& p, float dB)
    {
        auto* gain = p.apvts.getParameter ("gain");
        gain->setValueNotifyingHost (gain->convertTo0to1 (dB));
    };

    // A project made in one instance: A at -6 dB, then B at +3 dB and live.
    DelayTestProcessor original;
    setGain (original, -6.0f);
    // Switching slots before the second write leaves -6 dB stored in slot 0 while +3 dB becomes
    // the live value.
    original.abCompare.setActiveSlot (1);
    setGain (original, 3.0f);
    original.setUiScale (1.25f);
    juce::MemoryBlock saved;
    original.getStateInformation (saved);

    // A host restores a project holding that block (as JUCE's client writes it: our block, then
    // its private trailer) and saves the project again.
    auto writer = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (writer, nullptr);
    writer->setParameterFromText ("gain", "-6");
    const auto project = writer->getComponentState();
    ASSERT_GE (project.getSize(), 9u);
    // The length is a little-endian int at byte 4, after a 4-byte tag; the block spans those 8
    // header bytes, that many bytes, and one more. A length field of 100 gives 109 bytes.
    const auto blockSize =
        8 + juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (project.getData(), 4)) + 1;
    EXPECT_EQ (std::memcmp (project.getData(), "VC2!", 4), 0);
    EXPECT_EQ (project.getSize(), blockSize + 31); // JUCE's private trailer

    juce::MemoryBlock restoredProject (saved);
    // Splices the writer's 31-byte trailer behind the processor's own saved block, so the host is
    // handed a project laid out as the client writes one.
    restoredProject.append (juce::addBytesToPointer (project.getData(), blockSize), 31);

    auto plugin = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    plugin->setComponentState (restoredProject);
    EXPECT_EQ (plugin->parameter ("gain")->getCurrentValueAsText(), "+3.0 dB");
    const auto kept = plugin->getComponentState();

    DelayTestProcessor restored;
    // Drops the 31 trailer bytes so the processor parses only its own block.
    restored.setStateInformation (kept.getData(), (int) kept.getSize() - 31);
    // The kept block still holds the live slot's gain, which slot is active and the UI scale, and
    // restoring it left nothing to undo.
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("gain")->load(), 3.0f);
    EXPECT_EQ (restored.abCompare.getActiveSlot(), 1);
    EXPECT_FLOAT_EQ (restored.getUiScale(), 1.25f);
    EXPECT_FALSE (restored.undoManager.canUndo());

    // Going back to slot 0 brings -6 dB back, so slot A's stored value also survived the host's
    // save.
    restored.abCompare.setActiveSlot (0);
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("gain")->load(), -6.0f);
}
