#pragma once

#include "engine/BandDetectors.h"
#include "engine/BandMix.h"
#include "engine/BandParameters.h"
#include "engine/CrossoverBank.h"
#include "engine/CrossoverGlide.h"
#include "engine/DynamicModeMeter.h"
#include "engine/DynamicShelves.h"
#include "engine/KeyPath.h"
#include "engine/LinearPhaseCrossover.h"
#include "engine/ParamIDs.h"
#include "engine/PhaseModeSwitch.h"
#include "processor/TamberProcessor.h"

#include <atomic>

namespace ostrel
{
/** The compressor's processor: four bands at three gliding crossovers, formed by an IIR crossover
    bank (Crossover), a linear-phase FIR bank (Linear) or not at all (Dynamic: the signal is scaled
    by the Low band's gain and shaped by three high shelves), each compressed by its own detector
    and gain computer, with solo, bypass, side-chain detection, mix and output. */
class OstrelProcessor : public tamber::TamberProcessor
{
public:
    OstrelProcessor();
    ~OstrelProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static std::vector<tamber::FactoryPreset> createFactoryPresets();

    /** Defined with the editor, in editor/CreateEditor.cpp. */
    juce::AudioProcessorEditor* createEditor() override;

    void prepareDsp (double sampleRate, int maximumBlockSize) override;
    void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) override;
    void resetDsp() override;
    void resetMeters (juce::AudioBuffer<float>& main) override;
    int getDspLatencySamples() override;

    //==============================================================================
    BandParameters bandParams[numBands];
    juce::AudioParameterFloat* crossoverParams[numCrossovers] {};

    /** Published once per block for the editor: per band, the deepest gain reduction (dB, 0 or
        below) and the highest detector level (dB, -120 or above). */
    std::atomic<float> gainReductionDb[numBands] {};
    std::atomic<float> bandLevelDb[numBands] {};

private:
    using Targets = std::array<float, numCrossovers>;

    /** Has the message loop, when it next runs, load what the editor's first paint would otherwise
        load. Defined with the editor, in editor/CreateEditor.cpp. */
    static void prepareEditorAhead();

    /** What a block does, decided at its start from the parameters. */
    struct BlockPlan
    {
        int numChannels = 0, numSamples = 0;
        Targets targets {};
        bool wantLinear = false;
        bool isDynamic = false; // Dynamic mode with no band soloed
        bool use24 = false;     // the 24 dB shelf chain runs
        bool keyOn = false;
        int keyChannels = 0;
        int linearKeyDelay = 0;
    };

    PhaseMode phaseMode() const noexcept { return static_cast<PhaseMode> (phaseModeParam->getIndex()); }
    Targets orderedTargets() const noexcept;
    BlockPlan planBlock (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain);
    /** The samples of one stretch of a block, at most maxStretch long, over which the filters keep
        their tuning and the phase mode stays: each stage runs over all of them before the next,
        so that independent samples overlap in the processor instead of waiting on one another. */
    static constexpr int maxStretch = 16;
    struct Stretch;
    int beginStretch (const BlockPlan& plan, int start, Stretch& stretch) noexcept;
    void splitBands (const BlockPlan& plan, float* const* io, const float* const* key,
                     Stretch& stretch) noexcept;
    void computeBandGains (Stretch& stretch) noexcept;
    void writeOutput (const BlockPlan& plan, float* const* io, Stretch& stretch) noexcept;
    void retuneFilters() noexcept;
    void retuneShelves() noexcept;
    void setLinearActive (bool on);
    void setUpDetectors (const Targets& t) noexcept;
    void publishMeters (bool dynamicShelving, const Targets& t) noexcept;

    juce::AudioParameterFloat* mixParam = nullptr;
    juce::AudioParameterFloat* outputParam = nullptr;
    juce::AudioParameterChoice* phaseModeParam = nullptr;
    juce::AudioParameterChoice* slopeParam = nullptr;
    juce::AudioParameterChoice* detectionParam = nullptr;
    juce::AudioParameterBool* externalScParam = nullptr;

    double currentSampleRate = 44100.0;
    CrossoverBank mainBank;
    KeyPath keyPath;
    DynamicShelves shelves;
    BandDetectors detectors;
    DynamicModeMeter dynamicMeter;
    CrossoverGlide glide;
    BandMix bandMix;
    bool needInit = false;

    LinearPhaseCrossover linearPhase;
    PhaseModeSwitch phaseSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelProcessor)
};
} // namespace ostrel
