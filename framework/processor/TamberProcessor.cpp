/*
 * Runs a product's DSP inside a JUCE processor and wraps it in a shared chain: sanitising, a
 * delayed dry copy, bypass cross-fades, level matching, delta monitoring, declicking and metering.
 * Each block first serves a pending reset and checks for a transport gap. It then prepares the
 * input, delays the dry signal, and takes either the wet path (processDsp plus blending and
 * matching) or the bypassed path. The dry delay follows dspLatency so that dry and wet stay
 * aligned, while setDspLatency and the parameter listener keep the host's reported latency in
 * step. Atomic flags pass reset and prepare state between the host's threads and the audio thread.
 */
#include "processor/TamberProcessor.h"

#include "processor/MatchedBypassChange.h"
#include "processor/PluginState.h"
#include "processor/SanitiseBuffer.h"
#include "processor/StateIds.h"

#include <cmath>

namespace tamber
{
namespace
{
    // Upper bound, in samples, on every delay handed to dryDelay.
    constexpr int maxDryDelay = 65536;
    // The window passed to gapDetector.endedWithin when a reset is served; its result arms the
    // declicker.
    constexpr juce::uint32 declickWindowMs = 100;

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
    // The bypass parameter exists because addBypassParameter ran in the initialiser list. The
    // processor then listens to its own parameter changes and gestures.
    bypassParam = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (kBypassId));
    jassert (bypassParam != nullptr);
    addListener (this);
}

TamberProcessor::~TamberProcessor() { removeListener (this); }

// Main input and output start as stereo. The side-chain bus is stereo but not active by default,
// so a host has to enable it.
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

// Reports the latency as the tail: 512 samples at 48 kHz gives about 0.0107 s. Before a sample
// rate is known, the tail is 0.
double TamberProcessor::getTailLengthSeconds() const
{
    const auto rate = getSampleRate();
    return rate > 0.0 ? getLatencySamples() / rate : 0.0;
}

// Output must be mono or stereo, and input must match it, except mono into stereo when
// monoToStereo is set. A second input bus may be disabled, mono or stereo.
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
    // A negative block size is clamped to 0, so buffer sizing never gets a negative length.
    const auto maxBlock = juce::jmax (0, maximumExpectedSamplesPerBlock);

    // While preparing is set, setDspLatency jumps the dry delay instead of fading it and does not
    // consult getDspLatencySamples.
    preparing.exchange (true);

    const auto numChannels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;

    // Buffers are allocated here, off the audio thread, so processBlock has to grow them only when
    // a host sends longer blocks than announced.
    dryBuffer.setSize (numChannels, maxBlock, false, false, true);
    dryFillBuffer.setSize (numChannels, maxBlock, false, false, true);
    if (monoToStereo)
        sidechainCopy.prepare (maxBlock);

    dryDelay.prepare (numChannels, DryDelay::preparedRingSize);
    // The cross-fade is 10 ms and at least one sample long, for example 441 samples at 44.1 kHz.
    crossFadeSamples = juce::jmax (1, juce::roundToInt (0.01 * fs));
    bypassMixer.prepare (fs, crossFadeSamples, isBypassed());
    deltaMixer.prepare (fs, deltaEnabled.load());
    levelMatcher.prepare (fs);
    gapDetector.prepare (fs);
    declick.prepare (fs);

    inputFifo.sampleRate.store (fs);
    outputFifo.sampleRate.store (fs);

    prepareDsp (fs, maxBlock);

    preparing.exchange (false);
    prepared.exchange (true);

    resetDsp();

    // freshStart makes the next wet block start as after a restart, through startWetBlock and
    // productDryBlend.reset.
    freshStart = true;
    // A reset requested before or during prepare is dropped, since prepare has just reset
    // everything.
    resetRequested.exchange (false);
    bypassMixer.reset();

    // Snaps the dry delay to whatever dspLatency prepareDsp and resetDsp left, so any fade that
    // setDspLatency started is discarded.
    dryDelay.jumpTo (juce::jlimit (0, maxDryDelay, dspLatency));
}

void TamberProcessor::releaseResources() { prepared.exchange (false); }

// Only sets a flag; the restart itself runs on the audio thread at the start of the next
// processBlock.
void TamberProcessor::reset() { resetRequested.exchange (true); }

//==============================================================================
bool TamberProcessor::isBypassed() const noexcept
{
    // A normalised value at or above 0.5 counts as bypassed.
    return static_cast<const juce::AudioProcessorParameter*> (bypassParam)->getValue() >= 0.5f;
}

void TamberProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto now = millisecondsNow();

    // Restarts come before any audio is touched, so the whole block runs on reset state. The
    // playhead position is read once and reused by the gap detector at the block's end.
    serveResetRequest (now);
    const auto position = TransportGapDetector::playingPosition (getPlayHead());
    restartAfterTransportGap (now, position);

    // Output channels that have no input counterpart are zeroed before the bus view is taken.
    for (auto i = getTotalNumInputChannels(); i < getTotalNumOutputChannels(); ++i)
        buffer.clear (i, 0, numSamples);

    auto main = getBusBuffer (buffer, false, 0);
    // dryBuffer's width comes from the output bus at prepare time, so a block wider than that is
    // processed only up to that width.
    const auto numChannels = juce::jmin (dryBuffer.getNumChannels(), main.getNumChannels());
    juce::AudioBuffer<float> sidechainView;
    auto* sidechain = findSidechain (buffer, sidechainView);

    // Must come before anything writes into main, since duplication overwrites channel 1, which
    // the side-chain shares.
    duplicateMonoInput (main, sidechain);
    growDryBuffers (numSamples);

    // Sanitising comes before metering, the FIFOs and the dry delay, so none of them sees NaN or
    // huge values.
    sanitiseBuffer (main);
    if (sidechain != nullptr)
        sanitiseBuffer (*sidechain);

    inputMeter.pushBlock (main);
    inputFifo.push (main);

    // The dry copy is taken into dryBuffer before the wet path overwrites main in place.
    delayDrySignal (main, numChannels, numSamples);
    bypassMixer.setBypassed (isBypassed());

    if (bypassMixer.isOpen())
        processWetPath (main, sidechain, numChannels, numSamples);
    else
        processBypassedPath (main, numChannels);

    // Delta, declick and the output meter run after the bypass mix, on both paths.
    deltaMixer.process (main, dryBuffer, numChannels, numSamples, deltaEnabled.load());
    declick.process (main, numChannels, numSamples);
    // Takes a new timestamp, so the gap detector sees when the block ended, not when it began.
    gapDetector.blockEnded (millisecondsNow(), position, numSamples);

    outputMeter.pushBlock (main);
    outputFifo.push (main);
}

void TamberProcessor::serveResetRequest (juce::uint32 now)
{
    // exchange reads and clears the flag in one step. A reset requested while this runs is served
    // in the next block rather than lost.
    if (! resetRequested.exchange (false))
        return;

    restartEngine();
    bypassMixer.reset();
    declick.setArmed (gapDetector.endedWithin (now, declickWindowMs));
}

void TamberProcessor::restartAfterTransportGap (juce::uint32 now, juce::int64 position)
{
    // A slow block of an offline render is no gap in the audio.
    if (isNonRealtime())
        return;

    // Every gap restarts the engine; only a continuous one also ramps the wet signal back in.
    const auto gap = gapDetector.process (now, position);
    if (gap == TransportGapDetector::Gap::none)
        return;

    restartEngine();
    bypassMixer.reset();

    // Playback went on through the pause: the wet signal ramps in again rather than jumping.
    if (gap == TransportGapDetector::Gap::continuous)
        bypassMixer.resumeFromSilence (isBypassed());
}

void TamberProcessor::restartEngine()
{
    resetDryDelay();
    resetDsp();
    freshStart = true;
}

void TamberProcessor::resetDryDelay() noexcept
{
    dryDelay.reset();
    // After the reset, the delay is placed at the current latency with no fade.
    dryDelay.jumpTo (juce::jlimit (0, maxDryDelay, dspLatency));
}

juce::AudioBuffer<float>* TamberProcessor::findSidechain (juce::AudioBuffer<float>& buffer,
                                                          juce::AudioBuffer<float>& view)
{
    // There is no side-chain when the second bus is missing, disabled or has no channels. The view
    // aliases channels of the host block.
    if (getBusCount (true) < 2 || ! getBus (true, 1)->isEnabled() || getChannelCountOfBus (true, 1) <= 0)
        return nullptr;

    view = getBusBuffer (buffer, true, 1);
    return &view;
}

void TamberProcessor::duplicateMonoInput (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain)
{
    // Acts only when the main input bus is mono and main has two channels.
    if (getBusCount (true) == 0 || getChannelCountOfBus (true, 0) != 1 || main.getNumChannels() != 2)
        return;

    // In JUCE's block the side-chain's first channel is main's second one: copy it away first.
    if (sidechain != nullptr)
        sidechainCopy.process (*sidechain);

    // Copies channel 0 onto channel 1. A cleared buffer already holds zeros, so the copy is
    // skipped.
    if (main.getNumSamples() > 0 && ! main.hasBeenCleared())
        main.copyFrom (1, 0, main, 0, 0, main.getNumSamples());
}

void TamberProcessor::growDryBuffers (int numSamples)
{
    if (numSamples <= dryBuffer.getNumSamples())
        return;

    dryBuffer.setSize (dryBuffer.getNumChannels(), numSamples, false, false, true);
    dryFillBuffer.setSize (dryFillBuffer.getNumChannels(), numSamples, false, false, true);
}

void TamberProcessor::delayDrySignal (const juce::AudioBuffer<float>& main, int numChannels, int numSamples)
{
    // A bypass that settles at once takes the latency the parameters call for without a fade.
    if (bypassMixer.isSettling() && isBypassed())
    {
        // A negative latency leaves the delay as it is. Otherwise the delay is clamped to both
        // maxDryDelay and the ring's last index.
        const auto latency = getDspLatencySamples();
        if (latency >= 0)
            dryDelay.jumpTo (juce::jmin (latency, maxDryDelay, dryDelay.getRingSize() - 1));
    }

    dryDelay.process (main, dryBuffer, numChannels, numSamples);
}

void TamberProcessor::processWetPath (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain,
                                      int numChannels, int numSamples)
{
    const auto wasFresh = freshStart;
    const auto rampedStart = bypassMixer.startWetBlock (wasFresh, dspLatency);

    const auto latencyBefore = dspLatency;
    processDsp (main, sidechain);
    // processDsp may call setDspLatency, so comparing before and after tells whether the latency
    // moved during this block.
    if (dspLatency != latencyBefore)
        bypassMixer.latencyChanged (rampedStart, dspLatency);

    // Match measures only what is heard of the wet signal: not the hold after a ramped fresh
    // start, nor a block in which the latency changed (its dry signal still has the old delay),
    // nor the samples an engine needs to fill a latency that grew.
    if (rampedStart)
        levelMatcher.skipMeasuring (bypassMixer.getMuteSamples());
    if (dspLatency != latencyBefore)
        levelMatcher.skipMeasuring (numSamples + juce::jmax (0, dspLatency - latencyBefore));

    // Cleared only after processDsp, which has already seen the fresh start through startWetBlock.
    freshStart = false;
    if (wasFresh)
        productDryBlend.reset (bypassMixer.getMuteSamples());

    const auto hasProductDry = fillDrySignal (dryFillBuffer, numChannels, numSamples);
    // A null fill tells the blend that the product supplies no dry signal of its own.
    productDryBlend.process (dryBuffer, hasProductDry ? &dryFillBuffer : nullptr, numChannels, numSamples);

    // Matching runs before the bypass mix, so the cross-fade works on the matched wet signal.
    levelMatcher.process (dryBuffer, main, numChannels, numSamples, matchEnabled.load());
    bypassMixer.process (dryBuffer, main, numChannels, numSamples, isBypassed());
}

void TamberProcessor::processBypassedPath (juce::AudioBuffer<float>& main, int numChannels)
{
    followLatencyWhileBypassed();

    for (int c = 0; c < numChannels; ++c)
    {
        if (dryBuffer.hasBeenCleared())
            main.clear (c, 0, main.getNumSamples());
        else
            main.copyFrom (c, 0, dryBuffer, c, 0, main.getNumSamples());
    }

    resetMeters (main);

    // Leaving bypass later starts the wet path as fresh, and any pending latency watch is dropped.
    freshStart = true;
    bypassMixer.cancelLatencyWatch();
}

void TamberProcessor::followLatencyWhileBypassed()
{
    const auto latency = getDspLatencySamples();
    if (latency < 0)
        return;

    // A new target delay fades over crossFadeSamples; an unchanged one is left alone, so no fade
    // restarts every block.
    const auto delay = juce::jmin (latency, maxDryDelay);
    if (delay != dryDelay.getTargetDelay())
        dryDelay.setDelay (delay, crossFadeSamples);
}

//==============================================================================
bool TamberProcessor::isDryAudible (int samples) const noexcept
{
    // Also true while delta monitoring is on or still active, since the dry signal is then part of
    // the output.
    return bypassMixer.keepsDryAudible (samples) || deltaMixer.isActive() || deltaEnabled.load();
}

void TamberProcessor::setDspLatency (int samples)
{
    const auto inPrepare = preparing.load();

    if (samples != dspLatency)
    {
        dspLatency = samples;
        const auto d = juce::jlimit (0, maxDryDelay, samples);

        // A fade is used only when the dry signal can be heard; otherwise the delay jumps at once.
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
    // Match, matchedBypass and savedMatch change together as one undoable operation. The bypass
    // parameter then moves in its own host gesture.
    const MatchedBypassChange::State before { matchEnabled.load(), matchedBypass, savedMatch };
    const auto after = before.toggled();

    // One undo step for Match and the bypass together.
    const NamedOperation operation (apvts, {});
    operation.perform (std::make_unique<MatchedBypassChange> (
        MatchedBypassChange::Target { matchEnabled, matchedBypass, savedMatch }, before, after));
    bypassParam->beginChangeGesture();
    bypassParam->setValueNotifyingHost (after.matchedBypass ? 1.0f : 0.0f);
    bypassParam->endChangeGesture();
    return after.matchedBypass;
}

//==============================================================================
void TamberProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    // Only gestures on the message thread are recorded; changes made from the audio thread are
    // ignored.
    if (juce::MessageManager::existsAndIsCurrentThread())
        gestureRecorder.gestureBegan (parameterIndex);
}

void TamberProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        gestureRecorder.gestureEnded (parameterIndex);
}

void TamberProcessor::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Tell the host at once when the parameters call for another latency, even while no audio runs.
    if (prepared.load() && ! preparing.load())
    {
        const auto latency = getDspLatencySamples();
        if (latency >= 0 && latency != getLatencySamples())
            setLatencySamples (latency);
    }

    gestureRecorder.valueChanged (parameterIndex);
}

//==============================================================================
void TamberProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // If the tree cannot be turned into XML, nothing is written.
    if (const auto xml = PluginState::createSavedTree (apvts, abCompare).createXml())
        copyXmlToBinary (*xml, destData);
}

void TamberProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto tree = PluginState::readSavedTree (data, sizeInBytes);
    if (! tree.isValid())
        return;

    // Runs every migration step from the saved version up to 0. For example, a tree saved at -1
    // runs migrateState for -1 and then 0, while version 1 or above runs none.
    for (auto version = PluginState::savedVersion (tree); version <= 0; ++version)
        migrateState (tree, version);

    // The A/B data is taken from the tree before replaceState and is restored only after the
    // parameters hold the loaded values.
    const auto ab = PluginState::completeSavedTree (tree, apvts);
    apvts.replaceState (tree);
    gestureRecorder.discardWaitingSteps();
    abCompare.restore (ab);
}

float TamberProcessor::getUiScale() const
{
    // A missing scale reads as 1.0, a non-finite one becomes 1, and any other value is clamped to
    // the allowed range.
    const auto scale = (double) apvts.state.getProperty (StateIds::uiScale, 1.0);
    return std::isfinite (scale) ? juce::jlimit (minUiScale, maxUiScale, (float) scale) : 1.0f;
}

void TamberProcessor::setUiScale (float scale)
{
    // Written with no undo manager, so a scale change is never an undo step.
    apvts.state.setProperty (StateIds::uiScale, (double) scale, nullptr);
}
} // namespace tamber
