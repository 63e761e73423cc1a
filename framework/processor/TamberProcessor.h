#pragma once

#include "presets/FactoryPreset.h"
#include "presets/PresetManager.h"
#include "processor/ABCompare.h"
#include "processor/AnalyzerFifo.h"
#include "processor/BypassMixer.h"
#include "processor/Declick.h"
#include "processor/DeltaMixer.h"
#include "processor/DryDelay.h"
#include "processor/GestureRecorder.h"
#include "processor/IoOptions.h"
#include "processor/LevelMatch.h"
#include "processor/LevelMeterSource.h"
#include "processor/NamedOperation.h"
#include "processor/ParameterGuard.h"
#include "processor/ProductDryBlend.h"
#include "processor/ProductInfo.h"
#include "processor/SidechainCopy.h"
#include "processor/TransportGapDetector.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace tamber
{
/** The framework's processor base. A product derives from it, hands it a parameter layout, its
    short name, factory presets and bus options, and supplies the signal processing through the
    hooks below. Around the product's engine it runs the processing wrapper: input sanitising,
    meters and analyzer feeds, a dry path delayed by the product's latency, a click-free bypass,
    Delta, loudness Match and a declick after resets. It owns the parameters, the state, the one
    undo history, the presets and the A/B comparison. */
class TamberProcessor : public juce::AudioProcessor, public juce::AudioProcessorListener
{
public:
    TamberProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                     const juce::String& pluginName, std::vector<FactoryPreset> factoryPresets,
                     IoOptions options);
    ~TamberProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParam; }
    juce::AudioProcessorEditor* createEditor() override = 0;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorChanged (juce::AudioProcessor*,
                                const juce::AudioProcessorListener::ChangeDetails&) override
    {
    }

    //==============================================================================
    // Product hooks, in this order.
    virtual int reservedHook() { return 0; }
    virtual void prepareDsp (double sampleRate, int maximumBlockSize) = 0;
    virtual void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) = 0;
    virtual void resetDsp() {}
    /** A product that returns true has written its own dry signal into `dry`. */
    virtual bool fillDrySignal (juce::AudioBuffer<float>& dry, int numChannels, int numSamples)
    {
        return false;
    }
    virtual void resetMeters (juce::AudioBuffer<float>& main) {}
    virtual void migrateState (juce::ValueTree& state, int fromVersion) {}
    /** The latency the current parameter values call for, or -1 for no opinion. */
    virtual int getDspLatencySamples() { return -1; }

    //==============================================================================
    /** The product's report of its latency in samples: moves the dry delay and tells the host. */
    void setDspLatency (int samples);

    /** Switches Match on together with the bypass, or back; returns the new matched-bypass state. */
    bool toggleMatchedBypass();

    float getUiScale() const;
    void setUiScale (float scale);

    /** Range of the editor scale that the state may hold. */
    static constexpr float minUiScale = 0.6f, maxUiScale = 3.0f;

    //==============================================================================
    // Members that the editor and the product use. Declaration order is construction order.
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState apvts;
    juce::AudioParameterBool* bypassParam = nullptr;
    PresetManager presetManager;
    ABCompare abCompare;
    LevelMeterSource inputMeter, outputMeter;
    AnalyzerFifo inputFifo, outputFifo;
    std::atomic<bool> deltaEnabled { false };
    std::atomic<bool> matchEnabled { false };
    bool matchedBypass = false;
    std::atomic<float>& matchGainDb;

    /** Set while the wet path starts from a reset state: the product jumps its smoothers to their
        targets. Cleared after the next processDsp. */
    bool freshStart = true;

private:
    friend class NamedOperation;

    ParameterGuard parameterGuard { apvts };
    GestureRecorder gestureRecorder { apvts };
    bool monoToStereo = false;

    // The processing wrapper's units, in the order a block runs through them.
    juce::AudioBuffer<float> dryBuffer, dryFillBuffer;
    TransportGapDetector gapDetector;
    SidechainCopy sidechainCopy;
    DryDelay dryDelay;
    int crossFadeSamples = 441;
    BypassMixer bypassMixer;
    ProductDryBlend productDryBlend;
    LevelMatch levelMatcher;
    DeltaMixer deltaMixer;
    Declick declick;

    bool savedMatch = false;
    int dspLatency = 0;
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> prepared { false }, preparing { false };

    //==============================================================================
    static BusesProperties makeBusesProperties (IoOptions options);
    static juce::AudioProcessorValueTreeState::ParameterLayout
    addBypassParameter (juce::AudioProcessorValueTreeState::ParameterLayout layout);

    bool isBypassed() const noexcept;
    bool isDryAudible (int samples) const noexcept;

    // The steps of processBlock.
    void serveResetRequest (juce::uint32 now);
    void restartAfterTransportGap (juce::uint32 now, juce::int64 position);
    void restartEngine();
    juce::AudioBuffer<float>* findSidechain (juce::AudioBuffer<float>& buffer,
                                             juce::AudioBuffer<float>& view);
    void duplicateMonoInput (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain);
    void growDryBuffers (int numSamples);
    void delayDrySignal (const juce::AudioBuffer<float>& main, int numChannels, int numSamples);
    void processWetPath (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain, int numChannels,
                         int numSamples);
    void processBypassedPath (juce::AudioBuffer<float>& main, int numChannels);
    void followLatencyWhileBypassed();
    void resetDryDelay() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamberProcessor)
};
} // namespace tamber
