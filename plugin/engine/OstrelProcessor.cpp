#include "engine/OstrelProcessor.h"

#include "editor/OstrelEditor.h"
#include "editor/Skins.h"

#include <cmath>

namespace ostrel
{
namespace
{
    constexpr float minCrossoverRatio = 1.26f;
    constexpr float minBandGain = 1.0e-4f;
    constexpr juce::uint32 glideInterval = 16;
    constexpr float log2Of10 = 3.3219281f;

    /** 10^(dB / 20). */
    float dbToGain (float dB) noexcept { return std::exp2 (0.05f * log2Of10 * dB); }

    /** One sample of one or two channels through a shelf chain, in place. */
    template <typename Chain>
    void runChain (Chain& chain, float (&y)[2], int numChannels) noexcept
    {
        if (numChannels == 2)
            ShelfFilter::processChainStereo (chain, y[0], y[1]);
        else if (numChannels == 1)
            y[0] = ShelfFilter::processChain (chain, 0, y[0]);
    }

    template <typename Parameter>
    Parameter* find (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
    {
        return dynamic_cast<Parameter*> (apvts.getParameter (id));
    }
} // namespace

OstrelProcessor::OstrelProcessor()
    : tamber::TamberProcessor (createParameterLayout(), "Ostrel", createFactoryPresets(), { true, false })
{
    mixParam = find<juce::AudioParameterFloat> (apvts, ParamIDs::mix);
    outputParam = find<juce::AudioParameterFloat> (apvts, ParamIDs::output);
    phaseModeParam = find<juce::AudioParameterChoice> (apvts, ParamIDs::phaseMode);
    slopeParam = find<juce::AudioParameterChoice> (apvts, ParamIDs::slope);
    detectionParam = find<juce::AudioParameterChoice> (apvts, ParamIDs::detection);
    externalScParam = find<juce::AudioParameterBool> (apvts, ParamIDs::externalSc);

    for (int band = 0; band < numBands; ++band)
    {
        auto& p = bandParams[band];
        const auto id = [band] (const char* name) { return bandParameterId (band, name); };
        p.threshold = find<juce::AudioParameterFloat> (apvts, id ("threshold"));
        p.ratio = find<juce::AudioParameterFloat> (apvts, id ("ratio"));
        p.attack = find<juce::AudioParameterFloat> (apvts, id ("attack"));
        p.release = find<juce::AudioParameterFloat> (apvts, id ("release"));
        p.gain = find<juce::AudioParameterFloat> (apvts, id ("gain"));
        p.solo = find<juce::AudioParameterBool> (apvts, id ("solo"));
        p.bypass = find<juce::AudioParameterBool> (apvts, id ("bypass"));
    }

    for (int x = 0; x < numCrossovers; ++x)
        crossoverParams[x] = find<juce::AudioParameterFloat> (apvts, crossoverParameterId (x));
}

OstrelProcessor::~OstrelProcessor() = default;

juce::AudioProcessorEditor* OstrelProcessor::createEditor()
{
    tamber::forcedSkin() = tamber::Skin::black;
    return new OstrelEditor (*this);
}

//==============================================================================
OstrelProcessor::Targets OstrelProcessor::orderedTargets() const noexcept
{
    // Each crossover stays at least 1.26 times above the one below; the parameters are not changed.
    const auto t1 = crossoverParams[0]->get();
    const auto t2 = std::max (crossoverParams[1]->get(), minCrossoverRatio * t1);
    const auto t3 = std::max (crossoverParams[2]->get(), minCrossoverRatio * t2);
    return { t1, t2, t3 };
}

void OstrelProcessor::prepareDsp (double sampleRate, int)
{
    const auto fs = sampleRate;
    currentSampleRate = fs;

    mainBank.setSampleRate (fs);
    keyBank.setSampleRate (fs);
    ShelfFilter::prepareChain (shelves12, fs);
    ShelfFilter::prepareChain (shelves24, fs);
    shelfRatios12 = shelfRatios24 = { -1.0f, -1.0f, -1.0f };

    slopeMorph.reset (fs, 0.02);
    slopeMorph.setCurrentAndTargetValue (slopeParam->getIndex() == 1 ? 1.0f : 0.0f);

    lastTargets = glideFreqs = { -1.0f, -1.0f, -1.0f };
    glideCounter = 0;

    for (int k = 0; k < numBands; ++k)
    {
        makeupGain[k].reset (fs, 0.05);
        soloGain[k].reset (fs, 0.02);
    }
    dynamicWeight.reset (fs, 0.02);
    mixSmoothed.reset (fs, 0.05);
    outputGain.reset (fs, 0.05);

    linearPhase.prepare (fs, std::max (1, getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0));

    const auto keyDelayLength = (size_t) linearPhase.getLatencySamples() + 1;
    for (auto& line : keyDelayLines)
        line.assign (keyDelayLength, 0.0f);
    keyDelayWritePos = 0;
    keyWasActive = false;

    const auto t = orderedTargets();
    linearPhase.designNow (t[0], t[1], t[2]);

    modeFade = 1.0f;
    modeHold = 0;
    linearActive = phaseModeParam->getIndex() == PhaseMode::linear;

    setDspLatency (linearActive ? linearPhase.getLatencySamples() : 0);
}

void OstrelProcessor::resetDsp()
{
    mainBank.reset();
    for (auto& s : shelves12)
        s.clearState();
    for (auto& s : shelves24)
        s.clearState();
    linearPhase.reset();
    keyBank.reset();

    for (auto& line : keyDelayLines)
        std::fill (line.begin(), line.end(), 0.0f);
    keyWasActive = false;

    detectors.reset();

    needInit = true;
    glideCounter = 0;
}

void OstrelProcessor::resetMeters (juce::AudioBuffer<float>&)
{
    for (int k = 0; k < numBands; ++k)
    {
        gainReductionDb[k].store (0.0f, std::memory_order_relaxed);
        bandLevelDb[k].store (-120.0f, std::memory_order_relaxed);
    }
}

int OstrelProcessor::getDspLatencySamples()
{
    return phaseModeParam->getIndex() == PhaseMode::linear ? linearPhase.getLatencySamples() : 0;
}

//==============================================================================
void OstrelProcessor::retuneShelves() noexcept
{
    for (int j = 0; j < numCrossovers; ++j)
    {
        const auto f = glideFreqs[(size_t) j];
        shelves12[(size_t) j].setCutoff (f);
        shelves24[(size_t) j].setCutoff (f);
        shelves24[(size_t) j + 3].setCutoff (f);
    }
}

void OstrelProcessor::setLinearActive (bool on)
{
    linearActive = on;

    if (on)
    {
        linearPhase.reset();
        modeHold = linearPhase.getLatencySamples();
    }
    else
    {
        mainBank.reset();
        for (auto& s : shelves12)
            s.clearState();
        for (auto& s : shelves24)
            s.clearState();
        modeHold = 0;
    }

    setDspLatency (on ? linearPhase.getLatencySamples() : 0);
}

void OstrelProcessor::setUpDetectors (const Targets& t) noexcept
{
    const auto fs = (float) currentSampleRate;
    const auto mode = detectionParam->getIndex() == 1 ? BandDetectors::Mode::rms : BandDetectors::Mode::peak;

    for (int k = 0; k < numBands; ++k)
    {
        const auto& p = bandParams[k];
        const auto lowerEdge = k == 0 ? 0.0f : t[(size_t) k - 1];

        // One and a half periods of the band's lower edge, at least 1 ms; 30 ms for the Low band.
        const auto rmsWindow = k == 0 ? 30.0f : std::max (1500.0f / lowerEdge, 1.0f);

        const auto release = p.release->get();
        const auto periodMs = std::max (1000.0f / (k == 0 ? 50.0f : lowerEdge), 0.3f);
        const auto tenth = release * 0.1f;
        const auto peakDecayMs = tenth > 20.0f ? 20.0f : std::max (periodMs, tenth);

        GainComputer curve;
        curve.threshold = p.threshold->get();
        curve.knee = 6.0f;
        curve.slope = GainComputer::slopeForRatio (p.ratio->get());

        detectors.setUp (k, mode, { rmsWindow, peakDecayMs, p.attack->get(), release, curve }, fs);
    }
}

void OstrelProcessor::publishMeters (bool dynamicShelving, const Targets& t) noexcept
{
    std::array<float, numBands> reduction {};
    for (int k = 0; k < numBands; ++k)
        reduction[(size_t) k] = detectors.getBlockMinReduction (k);

    // The shelving path applies the ratios of neighbouring gains: show what reaches each band.
    if (dynamicShelving)
    {
        dynamicMeter.setCrossovers (t, currentSampleRate);
        reduction = dynamicMeter.reductionDb (reduction, slopeMorph.getCurrentValue());
    }

    for (int k = 0; k < numBands; ++k)
    {
        gainReductionDb[k].store (reduction[(size_t) k], std::memory_order_relaxed);
        bandLevelDb[k].store (detectors.getBlockMaxLevel (k), std::memory_order_relaxed);
    }
}

//==============================================================================
void OstrelProcessor::processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain)
{
    const auto fs = (float) currentSampleRate;
    const auto ch = std::min ({ main.getNumChannels(), 2, linearPhase.getNumChannels() });
    const auto n = main.getNumSamples();

    // Crossovers: order the targets and start or retarget the glide.
    const auto t = orderedTargets();
    auto glideSet = false;
    if (glideFreqs[0] < 0.0f || freshStart)
    {
        glideFreqs = t;
        glideSet = true;
    }
    if (glideSet || t != lastTargets)
    {
        lastTargets = t;
        mainBank.setFrequencies (glideFreqs[0], glideFreqs[1], glideFreqs[2]);
        keyBank.setFrequencies (glideFreqs[0], glideFreqs[1], glideFreqs[2]);
        retuneShelves();
    }
    const auto glideCoefficient = 1.0f - std::exp (-16.0f / (0.015f * fs));

    // Phase mode.
    const auto phaseMode = phaseModeParam->getIndex();
    const auto wantLinear = phaseMode == PhaseMode::linear;
    linearPhase.setTargets (t[0], t[1], t[2]);

    if (needInit && freshStart)
    {
        needInit = false;
        linearPhase.designIfStale();
    }

    if (freshStart)
    {
        if (wantLinear != linearActive)
            setLinearActive (wantLinear);
        else if (linearActive)
            linearPhase.reset();

        modeFade = 1.0f;
        modeHold = 0;
    }

    if (! linearActive)
        linearPhase.backgroundDesign (n);

    const auto fadeStep = 1.0f / (0.01f * fs);

    auto anySolo = false;
    for (const auto& p : bandParams)
        anySolo = anySolo || p.solo->get();
    const auto isDynamic = phaseMode == PhaseMode::dynamic && ! anySolo;

    setUpDetectors (t);

    // Shelf slope: the 24 dB chain starts from silence when it leaves a settled 12 dB.
    const auto slope24 = slopeParam->getIndex() == 1;
    if (freshStart)
        slopeMorph.setCurrentAndTargetValue (slope24 ? 1.0f : 0.0f);
    else if (slope24 && slopeMorph.getCurrentValue() <= 0.0f && ! slopeMorph.isSmoothing())
        for (auto& s : shelves24)
            s.clearState();
    slopeMorph.setTargetValue (slope24 ? 1.0f : 0.0f);
    const auto use24 = slope24 || slopeMorph.isSmoothing() || slopeMorph.getCurrentValue() > 0.0f;

    for (int k = 0; k < numBands; ++k)
    {
        setTarget (soloGain[k], ! anySolo || bandParams[k].solo->get() ? 1.0f : 0.0f);
        setTarget (makeupGain[k], dbToGain (bandParams[k].gain->get()));
    }
    setTarget (dynamicWeight, isDynamic ? 1.0f : 0.0f);
    setTarget (mixSmoothed, mixParam->get() / 100.0f);
    setTarget (outputGain, dbToGain (outputParam->get()));

    // Side-chain: its rising edge starts the key path from silence.
    const auto keyOn = externalScParam->get();
    const auto keyChannels = keyOn && sidechain != nullptr ? std::min (sidechain->getNumChannels(), 2) : 0;
    if (keyOn && ! keyWasActive)
    {
        keyBank.reset();
        for (auto& line : keyDelayLines)
            std::fill (line.begin(), line.end(), 0.0f);
    }
    keyWasActive = keyOn;
    const auto delayLen = (int) keyDelayLines[0].size();
    const auto linearKeyDelay = std::min (linearPhase.getLatencySamples(), delayLen - 1);

    auto* const* io = main.getArrayOfWritePointers();
    const float* const* key = keyChannels > 0 ? sidechain->getArrayOfReadPointers() : nullptr;

    for (int i = 0; i < n; ++i)
    {
        if ((glideCounter++ & (glideInterval - 1)) == 0 && glideFreqs != t)
        {
            for (size_t j = 0; j < glideFreqs.size(); ++j)
            {
                const auto f = glideFreqs[j];
                auto next = std::pow (t[j] / f, glideCoefficient) * f;
                if (std::abs (next / t[j] - 1.0f) < 0.001f)
                    next = t[j];
                glideFreqs[j] = next;
            }
            mainBank.setFrequencies (glideFreqs[0], glideFreqs[1], glideFreqs[2]);
            keyBank.setFrequencies (glideFreqs[0], glideFreqs[1], glideFreqs[2]);
            retuneShelves();
        }

        if (wantLinear != linearActive)
        {
            modeFade -= fadeStep;
            if (modeFade <= 0.0f)
            {
                modeFade = 0.0f;
                setLinearActive (wantLinear);
            }
        }
        else if (modeHold > 0)
        {
            --modeHold;
        }
        else if (modeFade < 1.0f)
        {
            modeFade = std::min (modeFade + fadeStep, 1.0f);
        }

        float bands[2][numBands] {};
        float det[numBands] {};

        if (linearActive)
        {
            for (int c = 0; c < ch; ++c)
            {
                auto* b = bands[c];
                linearPhase.pushInput (c, io[c][i]);
                b[0] = linearPhase.bandOutput (c, 0);
                b[1] = linearPhase.bandOutput (c, 1);
                b[2] = linearPhase.bandOutput (c, 2);
                b[3] = linearPhase.delayedInput (c) - ((b[0] + b[1]) + b[2]);
            }
        }
        else if (ch == 2)
        {
            mainBank.splitStereoSample (io[0][i], io[1][i], bands[0], bands[1]);
        }
        else
        {
            for (int c = 0; c < ch; ++c)
                mainBank.splitSample (c, io[c][i], bands[c]);
        }

        for (int c = 0; c < ch; ++c)
            for (int k = 0; k < numBands; ++k)
                det[k] = std::max (det[k], std::abs (bands[c][k]));

        if (linearActive)
            linearPhase.advanceSample();

        if (keyOn && delayLen > 0)
        {
            // In Linear mode the key is delayed like the bands it controls.
            const auto keyDelay = linearActive ? linearKeyDelay : 0;
            const auto readPos = keyDelayWritePos >= keyDelay ? keyDelayWritePos - keyDelay
                                                              : keyDelayWritePos - keyDelay + delayLen;
            float keyMax[numBands] {};

            float delayed[2] {};
            for (int c = 0; c < keyChannels; ++c)
            {
                auto& line = keyDelayLines[c];
                line[(size_t) keyDelayWritePos] = key[c][i];
                delayed[c] = line[(size_t) readPos];
            }

            float keyBands[2][numBands];
            if (keyChannels == 2)
                keyBank.splitStereoSample (delayed[0], delayed[1], keyBands[0], keyBands[1]);
            else
                for (int c = 0; c < keyChannels; ++c)
                    keyBank.splitSample (c, delayed[c], keyBands[c]);

            for (int c = 0; c < keyChannels; ++c)
                for (int k = 0; k < numBands; ++k)
                    keyMax[k] = std::max (keyMax[k], std::abs (keyBands[c][k]));

            if (++keyDelayWritePos == delayLen)
                keyDelayWritePos = 0;
            std::copy (std::begin (keyMax), std::end (keyMax), std::begin (det));
        }

        const auto mix = mixSmoothed.getNextValue();
        const auto outputFactor = outputGain.getNextValue();

        bool bypassed[numBands];
        for (int k = 0; k < numBands; ++k)
            bypassed[k] = bandParams[k].bypass->get();

        float bandGain[numBands], clampedGain[numBands], m[numBands];
        detectors.process (det, bypassed, bandGain);
        for (int k = 0; k < numBands; ++k)
        {
            bandGain[k] *= makeupGain[k].getNextValue();
            m[k] = soloGain[k].getNextValue();
        }

        const auto dw = dynamicWeight.getNextValue();
        for (int k = 0; k < numBands; ++k)
            clampedGain[k] = std::max (bandGain[k], minBandGain);
        const auto s = slopeMorph.getNextValue();

        // Shelves whose ratios have not changed keep their coefficients: setGain would recompute
        // the same. The three of a chain are computed side by side.
        const std::array<float, numCrossovers> ratios { clampedGain[1] / clampedGain[0],
                                                        clampedGain[2] / clampedGain[1],
                                                        clampedGain[3] / clampedGain[2] };
        if (s < 1.0f && ratios != shelfRatios12)
        {
            shelfRatios12 = ratios;
            ShelfFilter::setChainGains (shelves12, ratios[0], ratios[1], ratios[2]);
        }
        if (use24 && ratios != shelfRatios24)
        {
            shelfRatios24 = ratios;
            ShelfFilter::setChainGains (shelves24, ratios[0], ratios[1], ratios[2]);
        }

        const auto G = outputFactor * modeFade;

        float co[2] {};
        for (int c = 0; c < ch; ++c)
        {
            const auto* b = bands[c];
            const auto dry = m[0] * b[0] + m[1] * b[1] + m[2] * b[2] + m[3] * b[3];
            const auto wet = bandGain[0] * m[0] * b[0] + bandGain[1] * m[1] * b[1] +
                             bandGain[2] * m[2] * b[2] + bandGain[3] * m[3] * b[3];
            co[c] = (wet - dry) * mix + dry;
        }

        if (linearActive)
        {
            for (int c = 0; c < ch; ++c)
                io[c][i] = co[c] * G;
            continue;
        }

        // The Dynamic path: the input scaled by the Low band's gain through the shelf chains.
        float x[2] {}, shelved[2] {};
        for (int c = 0; c < ch; ++c)
        {
            x[c] = io[c][i];
            shelved[c] = x[c] * clampedGain[0];
        }

        if (use24)
        {
            float y24[2] = { shelved[0], shelved[1] };
            runChain (shelves24, y24, ch);

            if (s < 1.0f)
            {
                runChain (shelves12, shelved, ch);
                for (int c = 0; c < ch; ++c)
                    shelved[c] += (y24[c] - shelved[c]) * s;
            }
            else
            {
                shelved[0] = y24[0];
                shelved[1] = y24[1];
            }
        }
        else
        {
            runChain (shelves12, shelved, ch);
        }

        for (int c = 0; c < ch; ++c)
        {
            const auto dyn = (shelved[c] - x[c]) * mix + x[c];
            io[c][i] = dw >= 1.0f ? dyn * G : ((dyn - co[c]) * dw + co[c]) * G;
        }
    }

    publishMeters (isDynamic && ! linearActive && ! wantLinear, t);
}
} // namespace ostrel
