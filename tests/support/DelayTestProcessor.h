#pragma once

#include "processor/TamberProcessor.h"

namespace tamber::test
{
/** A minimal product for testing the framework: delays its input by the "latency" parameter
    (in samples), applies the "gain" parameter (dB) and reports that latency. */
class DelayTestProcessor : public TamberProcessor
{
public:
    static constexpr int maxLatency = 16384;

    explicit DelayTestProcessor (IoOptions options = { true, false });

    juce::AudioProcessorEditor* createEditor() override;

    void prepareDsp (double sampleRate, int maximumBlockSize) override;
    void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) override;
    void resetDsp() override;
    int getDspLatencySamples() override;
    void migrateState (juce::ValueTree& state, int fromVersion) override;

    /** Counts of hook calls, for tests. */
    int processDspCalls = 0, resetDspCalls = 0;
    std::vector<int> migratedVersions;
    bool lastSidechainPresent = false;
    float lastSidechainFirstSample[2] {};

private:
    juce::AudioParameterInt* latencyParam = nullptr;
    juce::AudioParameterFloat* gainParam = nullptr;
    juce::AudioBuffer<float> ring;
    int writePos = 0;
};

/** Factory presets of the test product. */
std::vector<FactoryPreset> makeTestFactoryPresets();
} // namespace tamber::test
