#pragma once

#include "engine/BandDetectors.h"
#include "engine/BandParameters.h"
#include "engine/CrossoverBank.h"
#include "engine/DynamicModeMeter.h"
#include "engine/LinearPhaseCrossover.h"
#include "engine/ParamIDs.h"
#include "engine/ShelfFilter.h"
#include "processor/TamberProcessor.h"

#include <atomic>
#include <vector>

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

    Targets orderedTargets() const noexcept;
    void retuneShelves() noexcept;
    void setLinearActive (bool on);
    void setUpDetectors (const Targets& t) noexcept;
    void publishMeters (bool dynamicShelving, const Targets& t) noexcept;

    template <typename Smoother>
    void setTarget (Smoother& smoother, float value) noexcept
    {
        if (freshStart)
            smoother.setCurrentAndTargetValue (value);
        else
            smoother.setTargetValue (value);
    }

    juce::AudioParameterFloat* mixParam = nullptr;
    juce::AudioParameterFloat* outputParam = nullptr;
    juce::AudioParameterChoice* phaseModeParam = nullptr;
    juce::AudioParameterChoice* slopeParam = nullptr;
    juce::AudioParameterChoice* detectionParam = nullptr;
    juce::AudioParameterBool* externalScParam = nullptr;

    double currentSampleRate = 44100.0;
    CrossoverBank mainBank, keyBank;
    std::vector<float> keyDelayLines[2];
    int keyDelayWritePos = 0;
    bool keyWasActive = false;
    ShelfFilter::Chain12 shelves12;
    ShelfFilter::Chain24 shelves24;
    std::array<float, numCrossovers> shelfRatios12 { -1.0f, -1.0f, -1.0f },
        shelfRatios24 { -1.0f, -1.0f, -1.0f };
    tamber::SmoothedValue<float> slopeMorph;
    BandDetectors detectors;
    DynamicModeMeter dynamicMeter;
    Targets lastTargets { -1.0f, -1.0f, -1.0f };
    Targets glideFreqs { -1.0f, -1.0f, -1.0f };
    juce::uint32 glideCounter = 0; // wraps after 2^32 samples, a multiple of the glide step
    bool needInit = false;

    using Multiplicative = juce::ValueSmoothingTypes::Multiplicative;
    tamber::SmoothedValue<float, Multiplicative> makeupGain[numBands];
    tamber::SmoothedValue<float> soloGain[numBands];
    tamber::SmoothedValue<float> dynamicWeight, mixSmoothed;
    tamber::SmoothedValue<float, Multiplicative> outputGain;

    LinearPhaseCrossover linearPhase;
    bool linearActive = false;
    float modeFade = 1.0f;
    int modeHold = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelProcessor)
};
} // namespace ostrel
