/*
 * Implements the test product: a layout with an integer latency from 0 to maxLatency samples and a
 * gain in dB, three factory presets, and DSP hooks that delay the first two channels through a
 * ring buffer. prepareDsp sizes and clears the ring, so it must run before processDsp. processDsp
 * records its calls and the side-chain's first samples for tests, reports the latency, then writes
 * each input sample and reads the one written latency samples earlier.
 */
#include "DelayTestProcessor.h"

#include "processor/ParameterBuilders.h"

namespace tamber::test
{
namespace
{
    juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "latency", 1 }, "Latency",
                                                               0, DelayTestProcessor::maxLatency, 0));
        layout.add (params::decibels ("gain", "Gain", -40.0f, 40.0f, 0.0f, 0.1f));
        return layout;
    }
} // namespace

std::vector<FactoryPreset> makeTestFactoryPresets()
{
    return {
        { "Unity", "Basic", { { "gain", 0.0f } }, "No change" },
        { "Loud", "Basic", { { "gain", 6.0f } }, "Six decibels up" },
        { "Late",
          "Timing",
          { { "latency", 4608.0f }, { "gain", -3.0f } },
          "Latency of a linear-phase engine" },
    };
}

DelayTestProcessor::DelayTestProcessor (IoOptions options)
    : TamberProcessor (makeLayout(), "TamberTest", makeTestFactoryPresets(), options)
{
    // Both casts match the types makeLayout creates for these IDs.
    latencyParam = dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter ("latency"));
    gainParam = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter ("gain"));
}

juce::AudioProcessorEditor* DelayTestProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void DelayTestProcessor::prepareDsp (double, int)
{
    // One slot more than maxLatency lets the longest delay read a slot other than the one just
    // written; a latency of 0 reads back the input itself.
    ring.setSize (2, maxLatency + 1);
    ring.clear();
    writePos = 0;
    setDspLatency (latencyParam->get());
}

void DelayTestProcessor::resetDsp()
{
    // Clearing the ring means samples from before a reset are never output afterwards.
    ++resetDspCalls;
    ring.clear();
    writePos = 0;
}

int DelayTestProcessor::getDspLatencySamples() { return latencyParam->get(); }

void DelayTestProcessor::migrateState (juce::ValueTree&, int fromVersion)
{
    // Only records the version for tests and leaves the state unchanged.
    migratedVersions.push_back (fromVersion);
}

void DelayTestProcessor::processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain)
{
    ++processDspCalls;
    lastSidechainPresent = sidechain != nullptr;
    // Empty buffers are skipped, and at most two channels are recorded, to fit the array.
    if (sidechain != nullptr && sidechain->getNumSamples() > 0)
        for (int c = 0; c < std::min (2, sidechain->getNumChannels()); ++c)
            lastSidechainFirstSample[c] = sidechain->getSample (c, 0);

    const auto latency = latencyParam->get();
    // The reported latency is refreshed every block, so it follows changes to the parameter.
    setDspLatency (latency);

    const auto gain = juce::Decibels::decibelsToGain (gainParam->get());
    const auto size = ring.getNumSamples();
    // Channels beyond the ring's two pass through with no delay or gain.
    const auto channels = juce::jmin (main.getNumChannels(), ring.getNumChannels());
    auto* const* io = main.getArrayOfWritePointers();
    auto* const* r = ring.getArrayOfWritePointers();

    for (int s = 0; s < main.getNumSamples(); ++s)
    {
        for (int c = 0; c < channels; ++c)
        {
            r[c][writePos] = io[c][s];
            // Adding size keeps the index non-negative, because latency never exceeds size - 1.
            // For example, size 16385, writePos 3 and latency 5 give 16383, the slot written five
            // samples earlier.
            io[c][s] = r[c][(writePos - latency + size) % size] * gain;
        }
        writePos = (writePos + 1) % size;
    }
}
} // namespace tamber::test
