/*
 * Runs the multiband compressor's audio. For each block, planBlock reads the parameters and steers
 * the crossover glide, the phase-mode switch, the linear-phase design and the band gains, and then
 * the block is processed in stretches of at most maxStretch samples. Each stretch passes four
 * stages in a fixed order: beginStretch advances the glide and the mode switch, splitBands makes
 * four bands and the detector input, computeBandGains turns that input into per-band gains, and
 * writeOutput sums the bands back. Outside Linear mode, writeOutput also runs the dynamic shelves.
 * Stretch carries every per-sample value from one stage to the next, and after the block the
 * meters are stored in atomics.
 */
#include "engine/OstrelProcessor.h"

#include <cmath>

namespace ostrel
{
namespace
{
    // The smallest ratio that orderedTargets keeps between neighbouring crossovers.
    constexpr float minCrossoverRatio = 1.26f;
    // The floor applied to the band gains that feed the shelves; 1e-4 is -80 dB.
    constexpr float minBandGain = 1.0e-4f;
    // dbToGain writes 10^(dB/20) as 2^(dB/20 · log2 10); for example, 6 dB gives 2^0.9966, about
    // 1.995.
    constexpr float log2Of10 = 3.3219281f;

    /** 10^(dB / 20). */
    float dbToGain (float dB) noexcept { return std::exp2 (0.05f * log2Of10 * dB); }

    // A missing ID gives nullptr from the tree state, and a parameter of another type gives
    // nullptr from the dynamic_cast.
    template <typename Parameter>
    Parameter* find (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
    {
        return dynamic_cast<Parameter*> (apvts.getParameter (id));
    }
} // namespace

// Caches a typed pointer to each parameter, so that the audio code reads values without looking up
// IDs.
OstrelProcessor::OstrelProcessor()
    : tamber::TamberProcessor (createParameterLayout(), "Ostrel", createFactoryPresets(), { true, false })
{
    mixParam = find<juce::AudioParameterFloat> (apvts, ParamIDs::mix);
    outputParam = find<juce::AudioParameterFloat> (apvts, ParamIDs::output);
    phaseModeParam = find<juce::AudioParameterChoice> (apvts, ParamIDs::phaseMode);
    slopeParam = find<juce::AudioParameterChoice> (apvts, ParamIDs::slope);
    detectionParam = find<juce::AudioParameterChoice> (apvts, ParamIDs::detection);
    externalScParam = find<juce::AudioParameterBool> (apvts, ParamIDs::externalSc);

    // The per-band IDs are built by bandParameterId from the band index and a field name.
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

    prepareEditorAhead();
}

OstrelProcessor::~OstrelProcessor() = default;

//==============================================================================
OstrelProcessor::Targets OstrelProcessor::orderedTargets() const noexcept
{
    // Each crossover stays at least 1.26 times above the one below; the parameters are not changed.
    const auto t1 = crossoverParams[0]->get();
    // t3 is measured against the already lifted t2, so lifts carry upward: parameters of 100, 110
    // and 120 Hz give targets of 100, 126 and 158.76 Hz.
    const auto t2 = std::max (crossoverParams[1]->get(), minCrossoverRatio * t1);
    const auto t3 = std::max (crossoverParams[2]->get(), minCrossoverRatio * t2);
    return { t1, t2, t3 };
}

// The order matters here: the key lines are sized from the convolver's latency plus one, so
// linearPhase must be prepared first. Its kernels stay zero until designNow puts a design in use.
void OstrelProcessor::prepareDsp (double sampleRate, int)
{
    const auto fs = sampleRate;
    currentSampleRate = fs;

    mainBank.setSampleRate (fs);
    // Slope choice 1 sets the same flag that planBlock later receives as use24.
    shelves.prepare (fs, slopeParam->getIndex() == 1);
    glide.prepare (fs);
    bandMix.prepare (fs);

    // Prepares at least one channel, even when there is no output bus or the bus reports zero
    // channels.
    linearPhase.prepare (fs, std::max (1, getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0));
    // A length of latency + 1 makes getMaximumDelay equal to the latency.
    keyPath.prepare (fs, linearPhase.getLatencySamples() + 1);

    const auto t = orderedTargets();
    linearPhase.designNow (t[0], t[1], t[2]);

    phaseSwitch.prepare (fs, phaseMode() == PhaseMode::linear);
    // The latency is reported only if the switch already starts in Linear.
    setDspLatency (phaseSwitch.isLinearActive() ? linearPhase.getLatencySamples() : 0);
}

void OstrelProcessor::resetDsp()
{
    mainBank.reset();
    shelves.reset();
    linearPhase.reset();
    keyPath.reset();
    detectors.reset();

    // needInit makes the next fresh-start block call designIfStale, so the targets are designed at
    // once rather than waiting for background pacing.
    needInit = true;
    glide.reset();
}

// Zero reduction and -120 dB are the meters' resting values.
void OstrelProcessor::resetMeters (juce::AudioBuffer<float>&)
{
    for (int k = 0; k < numBands; ++k)
    {
        gainReductionDb[k].store (0.0f, std::memory_order_relaxed);
        bandLevelDb[k].store (-120.0f, std::memory_order_relaxed);
    }
}

// Goes by the requested mode parameter, not by the switch's current state, so it reports the
// latency the chosen mode will have.
int OstrelProcessor::getDspLatencySamples()
{
    return phaseMode() == PhaseMode::linear ? linearPhase.getLatencySamples() : 0;
}

//==============================================================================
void OstrelProcessor::retuneShelves() noexcept { shelves.retune (glide.getFrequencies()); }

// All three IIR paths follow the glide together, so detection and output split at the same
// frequencies. The linear-phase kernels are designed from the targets instead.
void OstrelProcessor::retuneFilters() noexcept
{
    const auto& f = glide.getFrequencies();
    mainBank.setFrequencies (f[0], f[1], f[2]);
    keyPath.setFrequencies (f[0], f[1], f[2]);
    retuneShelves();
}

// Clears the path being entered (the convolver when entering Linear, the bank and shelves when
// leaving it), so the new path never resumes from old samples.
void OstrelProcessor::setLinearActive (bool on)
{
    if (on)
    {
        linearPhase.reset();
    }
    else
    {
        mainBank.reset();
        shelves.reset();
    }

    // Entering, the output stays silent while the engine's delay line fills.
    const auto latency = on ? linearPhase.getLatencySamples() : 0;
    phaseSwitch.switched (on, latency);
    setDspLatency (latency);
}

void OstrelProcessor::setUpDetectors (const Targets& t) noexcept
{
    const auto fs = (float) currentSampleRate;
    // Detection choice 1 selects RMS; any other index selects peak.
    const auto mode = detectionParam->getIndex() == 1 ? BandDetectors::Mode::rms : BandDetectors::Mode::peak;

    for (int k = 0; k < numBands; ++k)
    {
        const auto& p = bandParams[k];
        const auto lowerEdge = k == 0 ? 0.0f : t[(size_t) k - 1];

        // One and a half periods of the band's lower edge, at least 1 ms; 30 ms for the Low band.
        const auto rmsWindow = k == 0 ? 30.0f : std::max (1500.0f / lowerEdge, 1.0f);

        const auto release = p.release->get();
        // The peak decay is a tenth of the release, but at least one period of the lower edge (50
        // Hz for the Low band, with a 0.3 ms floor); a tenth above 20 ms gives exactly 20 ms. For
        // example, with a lower edge of 200 Hz and a 100 ms release, the period is 5 ms, the tenth
        // is 10 ms and the decay is 10 ms, while a 300 ms release gives 20 ms.
        const auto periodMs = std::max (1000.0f / (k == 0 ? 50.0f : lowerEdge), 0.3f);
        const auto tenth = release * 0.1f;
        const auto peakDecayMs = tenth > 20.0f ? 20.0f : std::max (periodMs, tenth);

        // The knee is fixed at 6, and slopeForRatio turns the ratio into the curve's slope.
        GainComputer curve;
        curve.threshold = p.threshold->get();
        curve.knee = 6.0f;
        curve.slope = GainComputer::slopeForRatio (p.ratio->get());

        detectors.setUp (k, mode, { rmsWindow, peakDecayMs, p.attack->get(), release, curve }, fs);
    }
}

// With dynamic shelving, the detectors' per-band values are converted by dynamicMeter using the
// crossovers and the shelves' current morph before they are stored.
void OstrelProcessor::publishMeters (bool dynamicShelving, const Targets& t) noexcept
{
    std::array<float, numBands> reduction {};
    for (int k = 0; k < numBands; ++k)
        reduction[(size_t) k] = detectors.getBlockMinReduction (k);

    // The shelving path applies the ratios of neighbouring gains: show what reaches each band.
    if (dynamicShelving)
    {
        dynamicMeter.setCrossovers (t, currentSampleRate);
        reduction = dynamicMeter.reductionDb (reduction, shelves.getMorph());
    }

    for (int k = 0; k < numBands; ++k)
    {
        gainReductionDb[k].store (reduction[(size_t) k], std::memory_order_relaxed);
        bandLevelDb[k].store (detectors.getBlockMaxLevel (k), std::memory_order_relaxed);
    }
}

//==============================================================================
OstrelProcessor::BlockPlan OstrelProcessor::planBlock (const juce::AudioBuffer<float>& main,
                                                       const juce::AudioBuffer<float>* sidechain)
{
    BlockPlan plan;
    // Limits the channel count to two and to what the convolver was prepared for, so that channel
    // indices stay inside Stretch's two-channel arrays.
    plan.numChannels = std::min ({ main.getNumChannels(), 2, linearPhase.getNumChannels() });
    plan.numSamples = main.getNumSamples();
    plan.targets = orderedTargets();
    const auto& t = plan.targets;

    // When the glide's block-start update returns true, the IIR filters are retuned before any
    // sample is split.
    if (glide.startBlock (t, freshStart))
        retuneFilters();

    // Phase mode: after a fresh start the mode is in effect at once.
    const auto mode = phaseMode();
    plan.wantLinear = mode == PhaseMode::linear;
    // The targets go to the designer in every block. Only a fresh start with needInit designs them
    // at once; otherwise backgroundDesign or the convolver's partition steps pace the design.
    linearPhase.setTargets (t[0], t[1], t[2]);

    if (needInit && freshStart)
    {
        needInit = false;
        linearPhase.designIfStale();
    }

    // On a fresh start the requested mode applies without the switch's gain ramp: a change calls
    // setLinearActive directly, staying in Linear clears the convolver, and the switch is reset.
    if (freshStart)
    {
        if (plan.wantLinear != phaseSwitch.isLinearActive())
            setLinearActive (plan.wantLinear);
        else if (phaseSwitch.isLinearActive())
            linearPhase.reset();

        phaseSwitch.reset();
    }

    // Background steps run only while the convolution is idle; in Linear mode the partition ends
    // pace the design instead.
    if (! phaseSwitch.isLinearActive())
        linearPhase.backgroundDesign (plan.numSamples);

    auto anySolo = false;
    for (const auto& p : bandParams)
        anySolo = anySolo || p.solo->get();
    // Any solo turns Dynamic off for the block, giving it a dynamic weight of 0. Solo gains are 1
    // for every band when nothing is soloed, and otherwise 1 only for the soloed bands.
    plan.isDynamic = mode == PhaseMode::dynamic && ! anySolo;

    setUpDetectors (t);
    plan.use24 = shelves.startBlock (slopeParam->getIndex() == 1, freshStart);

    BandMix::Targets gains {};
    for (int k = 0; k < numBands; ++k)
    {
        gains.solo[k] = ! anySolo || bandParams[k].solo->get() ? 1.0f : 0.0f;
        gains.makeup[k] = dbToGain (bandParams[k].gain->get());
    }
    gains.dynamicWeight = plan.isDynamic ? 1.0f : 0.0f;
    // The mix percentage becomes a fraction: 50 gives 0.5.
    gains.mix = mixParam->get() / 100.0f;
    gains.output = dbToGain (outputParam->get());
    bandMix.setTargets (gains, freshStart);

    plan.keyOn = externalScParam->get();
    // If the key is on but no side-chain buffer arrives, keyChannels is 0 and detect overwrites
    // the detector input with zeros.
    plan.keyChannels = plan.keyOn && sidechain != nullptr ? std::min (sidechain->getNumChannels(), 2) : 0;
    keyPath.startBlock (plan.keyOn);
    // This equals the latency while the key lines keep the size set in prepareDsp; the min keeps
    // the read inside the lines.
    plan.linearKeyDelay = std::min (linearPhase.getLatencySamples(), keyPath.getMaximumDelay());
    return plan;
}

// The stages are compiled twice, for AVX and for the baseline, one picked when the module loads:
// every lane does the same arithmetic either way (no fused multiply-add), in fewer instructions
// with AVX.
struct OstrelProcessor::Stretch
{
    int start = 0, length = 0;
    // Set after the stretch's last advance; since a switch always starts a new stretch, this one
    // value holds for every sample of the stretch.
    bool linear = false;
    float modeGain[maxStretch];              // the phase-mode switch's factor on the output
    float bands[maxStretch][2][numBands];    // per sample and channel
    float detector[maxStretch][numBands];    // the detectors' input
    BandMix::Frame frame[maxStretch];        // the smoothed gains
    float bandGain[maxStretch][numBands];    // compression and make-up
    float clampedGain[maxStretch][numBands]; // floored for the shelves' ratios
    DynamicShelves::SampleGains shelfGains[maxStretch];
};

void OstrelProcessor::processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain)
{
    const auto plan = planBlock (main, sidechain);
    auto* const* io = main.getArrayOfWritePointers();
    const float* const* key = plan.keyChannels > 0 ? sidechain->getArrayOfReadPointers() : nullptr;

    // Reused across stretches: each stage overwrites only the first length entries of each array.
    Stretch stretch;
    for (int i = 0; i < plan.numSamples; i += stretch.length)
    {
        beginStretch (plan, i, stretch);
        splitBands (plan, io, key, stretch);
        computeBandGains (stretch);
        writeOutput (plan, io, stretch);
    }

    // Shelving meters apply only when Dynamic is in effect and Linear is neither active nor
    // requested.
    publishMeters (plan.isDynamic && ! phaseSwitch.isLinearActive() && ! plan.wantLinear, plan.targets);
}

int OstrelProcessor::beginStretch (const BlockPlan& plan, int start, Stretch& stretch) noexcept
{
    // A glide step or a switch of the phase mode ends the stretch before the sample it falls on,
    // which then starts the next one: both apply before that sample is split.
    const auto end = std::min (start + maxStretch, plan.numSamples);
    auto i = start;

    for (; i < end; ++i)
    {
        // The i > start test guarantees each stretch at least one sample, so processDsp's loop
        // always advances. For example, if the glide's next move falls on start + 5, the stretch
        // is 5 samples long and the move opens the next stretch.
        if (i > start && (glide.movesNext() || phaseSwitch.switchesNext (plan.wantLinear)))
            break;

        if (glide.advance())
            retuneFilters();

        if (phaseSwitch.advance (plan.wantLinear))
            setLinearActive (plan.wantLinear);

        // Records the mode switch's gain per sample; writeOutput multiplies it into the output.
        stretch.modeGain[i - start] = phaseSwitch.getGain();
    }

    stretch.start = start;
    stretch.length = i - start;
    stretch.linear = phaseSwitch.isLinearActive();
    return stretch.length;
}

__attribute__ ((target_clones ("avx", "default"))) void
OstrelProcessor::splitBands (const BlockPlan& plan, float* const* io, const float* const* key,
                             Stretch& stretch) noexcept
{
    const auto ch = plan.numChannels;

    for (int j = 0; j < stretch.length; ++j)
    {
        const auto i = stretch.start + j;
        auto& bands = stretch.bands[j];

        // High is the delayed input minus the three kernel bands, so the four bands add back up to
        // the delayed input (up to rounding).
        if (stretch.linear)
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

            // Called once per sample after all channels have been pushed. At a partition end it
            // also takes a design step and may commit a cross-fade.
            linearPhase.advanceSample();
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

        // The detectors' input: each band's largest magnitude over the channels, or over the key's.
        auto& det = stretch.detector[j];
        std::fill (std::begin (det), std::end (det), 0.0f);
        for (int c = 0; c < ch; ++c)
            for (int k = 0; k < numBands; ++k)
                det[k] = std::max (det[k], std::abs (bands[c][k]));

        // In Linear mode the key is delayed like the bands it controls.
        if (plan.keyOn)
            keyPath.detect (key, plan.keyChannels, i, stretch.linear ? plan.linearKeyDelay : 0, det);
    }
}

__attribute__ ((target_clones ("avx", "default"))) void
OstrelProcessor::computeBandGains (Stretch& stretch) noexcept
{
    bandMix.next (stretch.frame, stretch.length);

    // The band Bypass switches are read at every sample.
    bool bypassed[maxStretch][numBands];
    for (int j = 0; j < stretch.length; ++j)
        for (int k = 0; k < numBands; ++k)
            bypassed[j][k] = bandParams[k].bypass->get();

    // Turns each sample's detector input into a per-band gain, with the per-sample bypass flags
    // passed in.
    detectors.process (stretch.detector, bypassed, stretch.bandGain, stretch.length);

    for (int j = 0; j < stretch.length; ++j)
        for (int k = 0; k < numBands; ++k)
        {
            auto& gain = stretch.bandGain[j][k];
            gain *= stretch.frame[j].makeup[k];
            // Only the shelves' copy is floored; bandGain, which the crossover sum uses, keeps its
            // unfloored value.
            stretch.clampedGain[j][k] = std::max (gain, minBandGain);
        }
}

__attribute__ ((target_clones ("avx", "default"))) void
OstrelProcessor::writeOutput (const BlockPlan& plan, float* const* io, Stretch& stretch) noexcept
{
    const auto ch = plan.numChannels;
    const auto n = stretch.length;

    // The shelves' gains follow the band gains in every mode; outside the IIR modes nothing hears them.
    auto* shelfGains = stretch.shelfGains;
    // The last argument is true outside Linear mode.
    shelves.computeGains (stretch.clampedGain, shelfGains, n, plan.use24, ! stretch.linear);

    float crossover[maxStretch][2] {};
    for (int j = 0; j < n; ++j)
        for (int c = 0; c < ch; ++c)
            crossover[j][c] =
                BandMix::crossoverSum (stretch.bands[j][c], stretch.bandGain[j], stretch.frame[j]);

    // Linear output is just the gained crossover sum; returning here skips the shelf filtering and
    // the dry input.
    if (stretch.linear)
    {
        for (int j = 0; j < n; ++j)
        {
            const auto gain = stretch.frame[j].output * stretch.modeGain[j];
            for (int c = 0; c < ch; ++c)
                io[c][stretch.start + j] = crossover[j][c] * gain;
        }

        return;
    }

    // The Dynamic path: the input scaled by the Low band's gain through the shelf chains.
    float shelved[maxStretch][2] {};
    for (int j = 0; j < n; ++j)
        for (int c = 0; c < ch; ++c)
            shelved[j][c] = io[c][stretch.start + j] * stretch.clampedGain[j][0];

    // The shelf chains filter shelved using the per-sample gains, and the result is read back from
    // shelved below.
    shelves.process (shelfGains, shelved, n, ch, plan.use24);

    for (int j = 0; j < n; ++j)
    {
        const auto& frame = stretch.frame[j];
        const auto gain = frame.output * stretch.modeGain[j];
        for (int c = 0; c < ch; ++c)
        {
            auto& y = io[c][stretch.start + j];
            // Combines the shelved signal, the unprocessed input y and the crossover sum under the
            // frame's smoothed gains. y is read here before it is overwritten.
            y = BandMix::dynamicOutput (shelved[j][c], y, crossover[j][c], frame) * gain;
        }
    }
}
} // namespace ostrel
