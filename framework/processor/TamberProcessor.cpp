#include "processor/TamberProcessor.h"

#include "processor/RaisedCosine.h"
#include "processor/StateIds.h"
#include "processor/UntrustedXml.h"

#include <cmath>
#include <limits>

namespace tamber
{
namespace
{
    constexpr int maxDryDelay = 65536;
    constexpr juce::uint32 gapMs = 250;
    constexpr juce::uint32 declickWindowMs = 100;
    constexpr int samplesSinceStartCap = 1 << 30;
    constexpr int latencyWatchSamples = 65536;
    constexpr int dryBlendSamples = 256;

    // States older than this were never written; a lower stored version is read as this one, so
    // that a damaged number cannot run the migration hook billions of times.
    constexpr int oldestStateVersion = -16;

    juce::uint32 millisecondsNow() noexcept { return juce::Time::getMillisecondCounter(); }
} // namespace

//==============================================================================
TamberProcessor::TamberProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                  const juce::String& pluginName, std::vector<FactoryPreset> factoryPresets,
                                  IoOptions options)
    : juce::AudioProcessor (makeBusesProperties (options))
    , apvts (*this, &undoManager, StateIds::stateType, addBypassParameter (std::move (layout)))
    , presetManager (apvts, pluginName, std::move (factoryPresets))
    , abCompare (apvts)
    , matchGainDb (levelMatcher.matchGainDb)
    , monoToStereo (options.monoToStereo)
{
    bypassParam = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (kBypassId));
    jassert (bypassParam != nullptr);
    addListener (this);
}

TamberProcessor::~TamberProcessor() { removeListener (this); }

juce::AudioProcessor::BusesProperties TamberProcessor::makeBusesProperties (IoOptions options)
{
    auto buses = BusesProperties()
                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    if (options.sidechain)
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);

    return buses;
}

juce::AudioProcessorValueTreeState::ParameterLayout
TamberProcessor::addBypassParameter (juce::AudioProcessorValueTreeState::ParameterLayout layout)
{
    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { kBypassId, 1 }, "Bypass", false));
    return layout;
}

const juce::String TamberProcessor::getName() const { return productInfo().displayName; }

double TamberProcessor::getTailLengthSeconds() const
{
    const auto rate = getSampleRate();
    return rate > 0.0 ? getLatencySamples() / rate : 0.0;
}

bool TamberProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    const auto out = layouts.getMainOutputChannelSet();
    if (out != mono && out != stereo)
        return false;

    const auto in = layouts.getMainInputChannelSet();
    if (in != out && ! (monoToStereo && in == mono && out == stereo))
        return false;

    if (layouts.inputBuses.size() >= 2)
    {
        const auto& key = layouts.inputBuses.getReference (1);
        if (! key.isDisabled() && key != mono && key != stereo)
            return false;
    }

    return true;
}

//==============================================================================
void TamberProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto fs = sampleRate;
    const auto B = juce::jmax (0, maximumExpectedSamplesPerBlock);

    preparing.exchange (true);

    const auto C = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;

    dryBuffer.setSize (C, B, false, false, true);
    dryFillBuffer.setSize (C, B, false, false, true);
    if (monoToStereo)
        sidechainCopy.setSize (2, B, false, false, true);

    dryDelay.prepare (C, DryDelay::preparedRingSize);

    crossFadeSamples = juce::jmax (1, juce::roundToInt (0.01 * fs));

    bypassRamp.reset (fs, 0.03);
    bypassRamp.setCurrentAndTargetValue (isBypassed() ? 0.0f : 1.0f);
    deltaRamp.reset (fs, 0.02);
    deltaRamp.setCurrentAndTargetValue (deltaEnabled.load() ? 1.0f : 0.0f);

    levelMatcher.prepare (fs);

    processRate = fs;

    declickLength = declickPosition = juce::jmax (1, (int) std::lround (0.007 * fs));
    declickPending = false;
    lastOutput[0] = lastOutput[1] = 0.0f;
    lastBlockTime = 0;
    expectedPosition = -1;

    inputFifo.sampleRate.store (fs);
    outputFifo.sampleRate.store (fs);

    prepareDsp (fs, B);

    preparing.exchange (false);
    prepared.exchange (true);

    resetDsp();

    freshStart = true;
    resetRequested.exchange (false);
    muteSamples = 0;
    latencyWatch = false;
    fadeSamples = 0;
    settleBypass = true;

    dryDelay.jumpTo (juce::jlimit (0, maxDryDelay, dspLatency));
}

void TamberProcessor::releaseResources() { prepared.exchange (false); }

void TamberProcessor::reset() { resetRequested.exchange (true); }

//==============================================================================
bool TamberProcessor::isBypassed() const noexcept
{
    return static_cast<const juce::AudioProcessorParameter*> (bypassParam)->getValue() >= 0.5f;
}

void TamberProcessor::resetDryDelay() noexcept
{
    dryDelay.reset();
    dryDelay.jumpTo (juce::jlimit (0, maxDryDelay, dspLatency));
}

void TamberProcessor::restartAfterReset() noexcept
{
    freshStart = true;
    muteSamples = 0;
    latencyWatch = false;
    fadeSamples = 0;
}

void TamberProcessor::sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept
{
    constexpr float limit = 1.0e6f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* x = buffer.getWritePointer (c);

        // Branch-free, so that it vectorises: NaN and infinities fail the finite test.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto v = x[i];
            const auto finite = std::abs (v) <= std::numeric_limits<float>::max();
            x[i] = finite ? std::min (std::max (v, -limit), limit) : 0.0f;
        }
    }
}

void TamberProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto n = buffer.getNumSamples();
    const auto now = millisecondsNow();

    if (resetRequested.exchange (false))
    {
        resetDryDelay();
        resetDsp();
        restartAfterReset();
        settleBypass = true;
        declickPending = lastBlockTime != 0 && now - lastBlockTime < declickWindowMs;
    }

    juce::int64 position = -1;
    if (auto* head = getPlayHead())
        if (const auto info = head->getPosition())
            if (info->getIsPlaying())
                if (const auto samples = info->getTimeInSamples())
                    position = *samples;

    // A slow block of an offline render is no gap in the audio.
    if (lastBlockTime != 0 && ! isNonRealtime())
    {
        const auto elapsed = now - lastBlockTime;

        if (elapsed > gapMs)
        {
            const auto expected = elapsed * 0.001 * processRate;
            const auto continuous = position >= 0 && expectedPosition >= 0 &&
                                    std::abs ((double) (position - expectedPosition) - expected) <=
                                        0.1 * expected + 0.15 * processRate;

            resetDryDelay();
            resetDsp();
            restartAfterReset();
            settleBypass = ! continuous;

            if (continuous && ! isBypassed())
                bypassRamp.setCurrentAndTargetValue (0.0f);
        }
    }

    for (auto i = getTotalNumInputChannels(); i < getTotalNumOutputChannels(); ++i)
        buffer.clear (i, 0, n);

    auto main = getBusBuffer (buffer, false, 0);
    const auto C = juce::jmin (dryBuffer.getNumChannels(), main.getNumChannels());

    const auto hasSidechain =
        getBusCount (true) > 1 && getBus (true, 1)->isEnabled() && getChannelCountOfBus (true, 1) > 0;
    auto sidechainBuffer = hasSidechain ? getBusBuffer (buffer, true, 1) : juce::AudioBuffer<float>();
    auto* sidechain = hasSidechain ? &sidechainBuffer : nullptr;

    if (getBusCount (true) > 0 && getChannelCountOfBus (true, 0) == 1 && main.getNumChannels() == 2)
    {
        // In JUCE's block the key's first channel is main's second one: copy the key away first.
        if (sidechain != nullptr)
        {
            const auto keyChannels = sidechain->getNumChannels();
            if (sidechainCopy.getNumChannels() < keyChannels || sidechainCopy.getNumSamples() < n)
                sidechainCopy.setSize (juce::jmax (2, keyChannels), n, false, false, true);

            for (int c = 0; c < keyChannels; ++c)
            {
                if (sidechain->hasBeenCleared())
                    sidechainCopy.clear (c, 0, n);
                else
                    sidechainCopy.copyFrom (c, 0, *sidechain, c, 0, n);
            }

            sidechainBuffer =
                juce::AudioBuffer<float> (sidechainCopy.getArrayOfWritePointers(), keyChannels, n);
        }

        if (n > 0 && ! main.hasBeenCleared())
            main.copyFrom (1, 0, main, 0, 0, n);
    }

    if (n > dryBuffer.getNumSamples())
    {
        dryBuffer.setSize (dryBuffer.getNumChannels(), n, false, false, true);
        dryFillBuffer.setSize (dryFillBuffer.getNumChannels(), n, false, false, true);
    }

    sanitiseBuffer (main);
    if (sidechain != nullptr)
        sanitiseBuffer (*sidechain);

    inputMeter.pushBlock (main);
    inputFifo.push (main);

    if (settleBypass && isBypassed())
    {
        const auto L = getDspLatencySamples();
        if (L >= 0)
            dryDelay.jumpTo (juce::jmin (L, maxDryDelay, dryDelay.getRingSize() - 1));
    }

    dryDelay.process (main, dryBuffer, C, n);

    const auto b = isBypassed() ? 0.0f : 1.0f;
    if (settleBypass)
    {
        settleBypass = false;
        bypassRamp.setCurrentAndTargetValue (b);
    }
    else
    {
        bypassRamp.setTargetValue (b);
    }

    if (bypassRamp.isSmoothing() || bypassRamp.getTargetValue() != 0.0f)
        processWetPath (main, sidechain, C, n);
    else
        processBypassedPath (main, C);

    applyDelta (main, C, n);
    applyDeclick (main, C, n);

    const auto k = juce::jmin (C, 2);
    if (n > 0)
    {
        for (int c = 0; c < k; ++c)
            lastOutput[c] = main.getSample (c, n - 1);

        const auto end = millisecondsNow();
        lastBlockTime = end != 0 ? end : 1;
    }

    expectedPosition = position >= 0 ? position + n : -1;

    outputMeter.pushBlock (main);
    outputFifo.push (main);
}

void TamberProcessor::processWetPath (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain,
                                      int C, int n)
{
    const auto wasFresh = freshStart;
    const auto ramped = wasFresh && bypassRamp.isSmoothing();

    if (ramped)
    {
        // The wet signal stays silent until the reset engine's latency has passed, then ramps in.
        muteSamples = dspLatency;
        latencyWatch = true;
        samplesSinceReset = 0;
        fadeSamples = 0;
    }

    const auto before = dspLatency;
    processDsp (main, sidechain);

    if (ramped && dspLatency != before)
    {
        muteSamples = dspLatency;
    }
    else if (dspLatency != before && latencyWatch && dspLatency > samplesSinceReset)
    {
        const auto extra = dspLatency - samplesSinceReset;

        if (fadeSamples > 0)
        {
            muteAfterFade = juce::jmax (muteAfterFade, extra - fadeSamples);
        }
        else if (bypassRamp.getCurrentValue() <= 0.0f)
        {
            muteSamples = juce::jmax (muteSamples, extra);
        }
        else
        {
            const auto q = juce::jmax (1, crossFadeSamples / 4);
            const auto length = extra < juce::jmin (q, 32) ? juce::jmin (q, 32) : juce::jmin (q, extra);
            fadeSamples = fadeLength = length;
            fadeStartGain = bypassRamp.getCurrentValue();
            muteAfterFade = juce::jmax (0, extra - length);
        }
    }

    freshStart = false;

    if (wasFresh)
    {
        samplesSinceStart = 0;
        rampStartSample = muteSamples;
    }

    auto* const* dry = dryBuffer.getArrayOfWritePointers();
    auto* const* wet = main.getArrayOfWritePointers();

    if (fillDrySignal (dryFillBuffer, C, n))
    {
        const auto* const* productDry = dryFillBuffer.getArrayOfReadPointers();

        for (int s = 0; s < n; ++s)
        {
            const auto k = samplesSinceStart - rampStartSample + s;
            const auto g = k <= 0 ? 0.0f : juce::jmin ((float) k / (float) dryBlendSamples, 1.0f);

            for (int c = 0; c < C; ++c)
                dry[c][s] += g * (productDry[c][s] - dry[c][s]);
        }
    }

    samplesSinceStart =
        (int) juce::jmin ((juce::int64) samplesSinceStart + n, (juce::int64) samplesSinceStartCap);

    levelMatcher.process (dryBuffer, main, C, n, matchEnabled.load());

    if (bypassRamp.isSmoothing() || fadeSamples > 0)
    {
        const auto b = isBypassed() ? 0.0f : 1.0f;

        for (int s = 0; s < n; ++s)
        {
            float e;

            if (fadeSamples > 0)
            {
                const auto v = fadeSamples--;
                e = raisedCosineFall ((float) (fadeLength - v + 1) / (float) fadeLength) * fadeStartGain;

                if (fadeSamples == 0)
                {
                    muteSamples = muteAfterFade;
                    bypassRamp.setCurrentAndTargetValue (0.0f);
                    bypassRamp.setTargetValue (b);
                }
            }
            else if (muteSamples > 0)
            {
                --muteSamples;
                e = 0.0f;
            }
            else
            {
                e = bypassRamp.getNextValue();
            }

            for (int c = 0; c < C; ++c)
                wet[c][s] = (1.0f - e) * dry[c][s] + e * wet[c][s];
        }
    }

    if (latencyWatch)
    {
        samplesSinceReset = juce::jmin (samplesSinceReset + n, latencyWatchSamples);
        if (samplesSinceReset >= latencyWatchSamples && fadeSamples <= 0)
            latencyWatch = false;
    }
}

void TamberProcessor::processBypassedPath (juce::AudioBuffer<float>& main, int C)
{
    const auto L = getDspLatencySamples();
    if (L >= 0)
    {
        const auto d = juce::jmin (L, maxDryDelay);
        if (d != dryDelay.getTargetDelay())
            dryDelay.setDelay (d, crossFadeSamples);
    }

    for (int c = 0; c < C; ++c)
    {
        if (dryBuffer.hasBeenCleared())
            main.clear (c, 0, main.getNumSamples());
        else
            main.copyFrom (c, 0, dryBuffer, c, 0, main.getNumSamples());
    }

    resetMeters (main);

    freshStart = true;
    latencyWatch = false;
    fadeSamples = 0;
}

void TamberProcessor::applyDelta (juce::AudioBuffer<float>& main, int C, int n) noexcept
{
    deltaRamp.setTargetValue (deltaEnabled.load() ? 1.0f : 0.0f);

    if (! deltaRamp.isSmoothing() && deltaRamp.getTargetValue() <= 0.0f)
        return;

    if (! deltaRamp.isSmoothing())
    {
        const auto f = deltaRamp.getTargetValue();
        for (int c = 0; c < C; ++c)
            main.addFrom (c, 0, dryBuffer, c, 0, n, -f);
        return;
    }

    auto* const* out = main.getArrayOfWritePointers();
    const auto* const* dry = dryBuffer.getArrayOfReadPointers();

    for (int s = 0; s < n; ++s)
    {
        const auto f = deltaRamp.getNextValue();
        for (int c = 0; c < C; ++c)
            out[c][s] -= f * dry[c][s];
    }
}

void TamberProcessor::applyDeclick (juce::AudioBuffer<float>& main, int C, int n) noexcept
{
    const auto k = juce::jmin (C, 2);

    if (declickPending && n > 0)
    {
        for (int c = 0; c < k; ++c)
            declickOffset[c] = lastOutput[c] - main.getSample (c, 0);

        declickPosition = 0;
        declickPending = false;
    }

    if (declickPosition >= declickLength)
        return;

    const auto end = juce::jmin (declickPosition + n, declickLength);

    for (int c = 0; c < k; ++c)
    {
        auto* x = main.getWritePointer (c);
        for (int i = declickPosition; i < end; ++i)
            x[i - declickPosition] += raisedCosineFall ((float) i / (float) declickLength) * declickOffset[c];
    }

    declickPosition = end;
}

//==============================================================================
bool TamberProcessor::isDryAudible (int samples) const noexcept
{
    return bypassRamp.isSmoothing() || bypassRamp.getTargetValue() < 1.0f || muteSamples > 0 ||
           fadeSamples > 0 || deltaRamp.isSmoothing() || deltaRamp.getTargetValue() > 0.0f ||
           deltaEnabled.load() || (latencyWatch && samples > samplesSinceReset);
}

void TamberProcessor::setDspLatency (int samples)
{
    const auto inPrepare = preparing.load();

    if (samples != dspLatency)
    {
        dspLatency = samples;
        const auto d = juce::jlimit (0, maxDryDelay, samples);

        if (! inPrepare && isDryAudible (samples))
            dryDelay.setDelay (d, crossFadeSamples);
        else
            dryDelay.jumpTo (d);
    }

    if (samples != getLatencySamples())
    {
        // Outside prepareToPlay the parameters may already call for another latency.
        const auto wanted = inPrepare ? -1 : getDspLatencySamples();
        if (wanted < 0 || wanted == samples)
            setLatencySamples (samples);
    }
}

//==============================================================================
bool TamberProcessor::toggleMatchedBypass()
{
    const auto setBypass = [this] (float value)
    {
        bypassParam->beginChangeGesture();
        bypassParam->setValueNotifyingHost (value);
        bypassParam->endChangeGesture();
    };

    if (! matchedBypass)
    {
        savedMatch = matchEnabled.load();
        matchedBypass = true;
        matchEnabled.exchange (true);
        setBypass (1.0f);
        return true;
    }

    matchedBypass = false;
    matchEnabled.exchange (savedMatch);
    setBypass (0.0f);
    return false;
}

//==============================================================================
void TamberProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (openGestures.empty() || openGestures.count (parameterIndex) > 0)
    {
        openGestures.clear();
        if (namedOperationDepth == 0)
            undoManager.beginNewTransaction();
    }

    openGestures.insert (parameterIndex);
}

void TamberProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        openGestures.erase (parameterIndex);
}

void TamberProcessor::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex,
                                                      float newValue)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Tell the host at once when the parameters call for another latency, even while no audio runs.
    if (prepared.load() && ! preparing.load())
    {
        const auto L = getDspLatencySamples();
        if (L >= 0 && L != getLatencySamples())
            setLatencySamples (L);
    }

    if (openGestures.count (parameterIndex) == 0)
        return;

    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[parameterIndex]))
    {
        // The plain value as the parameter tree derives it from the stored value: a value that
        // differs in the last bit would be set back into the parameter from inside this undoable
        // change, and the two changes would merge into one that undoes nothing.
        auto child = apvts.state.getChildWithProperty (StateIds::id, parameter->paramID);
        if (child.isValid())
            child.setProperty (StateIds::value, parameter->convertFrom0to1 (parameter->getValue()),
                               &undoManager);
    }
}

//==============================================================================
void TamberProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();

    auto* release = dynamic_cast<juce::RangedAudioParameter*> (apvts.getParameter ("release"));
    if (release != nullptr && apvts.getParameter ("autoRelease") != nullptr)
    {
        auto child = state.getChildWithProperty (StateIds::id, "autoRelease");
        if (child.isValid())
            child.setProperty (StateIds::value, release->getValue() <= 1e-4f ? 1.0 : 0.0, nullptr);
    }

    state.appendChild (abCompare.createStateTree(), nullptr);
    state.setProperty (StateIds::stateVersion, currentStateVersion, nullptr);
    state.setProperty (StateIds::savedBy, productInfo().version, nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TamberProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = xmlFromStateBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (StateIds::stateType.toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    const auto stored = (double) tree.getProperty (StateIds::stateVersion, 0);
    const auto fromVersion =
        std::isfinite (stored) ? (int) juce::jlimit ((double) oldestStateVersion, 1.0e6, stored) : 0;

    for (auto version = fromVersion; version <= 0; ++version)
        migrateState (tree, version);

    // A "PARAM" without a usable value is dropped: the parameter takes its default below.
    for (auto i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (! child.hasType (StateIds::param))
            continue;

        const auto* value = child.getPropertyPointer (StateIds::value);
        if (value == nullptr || ! std::isfinite ((double) *value))
            tree.removeChild (i, nullptr);
    }

    for (auto* p : getParameters())
    {
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            if (! tree.getChildWithProperty (StateIds::id, parameter->paramID).isValid())
            {
                juce::ValueTree child (StateIds::param);
                child.setProperty (StateIds::id, parameter->paramID, nullptr);
                child.setProperty (StateIds::value, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                   nullptr);
                tree.appendChild (child, nullptr);
            }
        }
    }

    auto* release = dynamic_cast<juce::RangedAudioParameter*> (apvts.getParameter ("release"));
    if (release != nullptr && apvts.getParameter ("autoRelease") != nullptr)
    {
        const auto autoRelease = tree.getChildWithProperty (StateIds::id, "autoRelease");
        auto releaseChild = tree.getChildWithProperty (StateIds::id, "release");

        if (autoRelease.isValid() && releaseChild.isValid() && (double) autoRelease[StateIds::value] >= 0.5 &&
            release->convertTo0to1 ((float) releaseChild[StateIds::value]) > 1e-4f)
            releaseChild.setProperty (StateIds::value, release->convertFrom0to1 (0.0f), nullptr);
    }

    tree.removeProperty (StateIds::stateVersion, nullptr);
    tree.removeProperty (StateIds::savedBy, nullptr);

    const auto ab = tree.getChildWithName (StateIds::abCompare);
    tree.removeChild (ab, nullptr);

    apvts.replaceState (tree);
    abCompare.restore (ab);
}

float TamberProcessor::getUiScale() const
{
    const auto scale = (double) apvts.state.getProperty (StateIds::uiScale, 1.0);
    return std::isfinite (scale) ? juce::jlimit (minUiScale, maxUiScale, (float) scale) : 1.0f;
}

void TamberProcessor::setUiScale (float scale)
{
    apvts.state.setProperty (StateIds::uiScale, (double) scale, nullptr);
}
} // namespace tamber
