// The compressor as a host sees it, through the built bundle: parameters and their host IDs,
// latency, state, null tests, side-chain routing, factory presets and hostile input.

#include "HostTestSupport.h"
#include "engine/CrossoverBank.h"
#include "engine/OstrelProcessor.h"

#include <cmath>
#include <map>
#include <set>

using namespace tamber::host;
using namespace tamber::host::test;

namespace
{
// Sample rate assumed by toneAmplitude and the signal generators; every buffer analysed with them
// must have been produced at this rate.
constexpr double fs = 48000.0;
// Latency in samples that Linear mode must report at 48 kHz; it is also the delay used to null
// Linear output against its input.
constexpr int linearLatency48k = 4608;

//==============================================================================
struct ParameterRow
{
    // group holds the name of the parameter's subgroup in the host's tree, and is empty for
    // parameters that sit at the top level.
    juce::String id, name, defaultText, group;
    // Default as the host sees it, in 0..1, computed from the plain default with the same kind of
    // mapping as the parameter's range.
    float defaultNormalised;
};

// Position of v on a logarithmic range. Needs v and min above zero. For example, ratio 2.5 on
// 1..20 gives ln 2.5 / ln 20 ≈ 0.916 / 2.996 ≈ 0.306.
float logPosition (float v, float min, float max) { return std::log (v / min) / std::log (max / min); }
// Position of v on a linear range. For example, threshold -20 on -60..0 gives (-20 + 60) / 60 ≈
// 0.667.
float linearPosition (float v, float min, float max) { return (v - min) / (max - min); }

// The order matters: the first test compares entry i with the host's parameter i. Four bands of
// seven rows each, plus ten global rows, make 38 rows.
std::vector<ParameterRow> expectedParameters()
{
    std::vector<ParameterRow> rows;
    // Each band name serves both as the parameter-name prefix and as the group name.
    const char* const bands[] = { "Low", "Low Mid", "High Mid", "High" };

    for (int b = 0; b < 4; ++b)
    {
        const juce::String band (bands[b]);
        // IDs are numbered from 1 while b counts from 0, so b = 0 with "threshold" gives
        // "b1_threshold".
        const auto id = [b] (const char* part) { return "b" + juce::String (b + 1) + "_" + part; };
        // Only the first band has the slower defaults: 30 ms attack and 200 ms release, against 10
        // ms and 120 ms in the other bands.
        const auto low = b == 0;
        rows.push_back (
            { id ("threshold"), band + " Threshold", "-20.0 dB", band, linearPosition (-20, -60, 0) });
        rows.push_back ({ id ("ratio"), band + " Ratio", "2.5 : 1", band, logPosition (2.5f, 1, 20) });
        // The low band's 30 ms on 0.1..200 maps to ln 300 / ln 2000 ≈ 5.70 / 7.60 ≈ 0.750.
        rows.push_back ({ id ("attack"), band + " Attack", low ? "30.0 ms" : "10.0 ms", band,
                          logPosition (low ? 30.0f : 10.0f, 0.1f, 200) });
        // The low band's 200 ms on 10..2000 maps to ln 20 / ln 200 ≈ 3.00 / 5.30 ≈ 0.565.
        rows.push_back ({ id ("release"), band + " Release", low ? "200 ms" : "120 ms", band,
                          logPosition (low ? 200.0f : 120.0f, 10, 2000) });
        // The expectation is that 0.0 dB of band gain sits at the middle of the normalised range.
        rows.push_back ({ id ("gain"), band + " Gain", "0.0 dB", band, 0.5f });
        rows.push_back ({ id ("solo"), band + " Solo", "Off", band, 0.0f });
        rows.push_back ({ id ("bypass"), band + " Bypass", "Off", band, 0.0f });
    }

    // Each crossover has its own logarithmic range, and these ranges overlap. 120 Hz on 30..500
    // maps to ln 4 / ln 16.67 ≈ 0.493.
    rows.push_back ({ "xover1", "Crossover 1", "120 Hz", "", logPosition (120, 30, 500) });
    rows.push_back ({ "xover2", "Crossover 2", "1.00 kHz", "", logPosition (1000, 200, 5000) });
    rows.push_back ({ "xover3", "Crossover 3", "6.00 kHz", "", logPosition (6000, 1500, 16000) });
    // The choice parameters expect their first entry at normalised 0.
    rows.push_back ({ "phaseMode", "Phase Mode", "Dynamic", "", 0.0f });
    rows.push_back ({ "mix", "Mix", "100%", "", 1.0f });
    rows.push_back ({ "output", "Output", "0.0 dB", "", 0.5f });
    rows.push_back ({ "slope", "Shelf Slope", "12 dB", "", 0.0f });
    rows.push_back ({ "detection", "Detection", "Peak", "", 0.0f });
    rows.push_back ({ "externalSc", "External Sidechain", "Off", "", 0.0f });
    // The global bypass comes last. The first test also checks that it is the processor's own
    // bypass parameter.
    rows.push_back ({ "bypass", "Bypass", "Off", "", 0.0f });
    return rows;
}

/** The 31-bit string hash a VST3 host sees as the parameter ID, computed here on its own. */
juce::uint32 stringHash31 (const char* id)
{
    // Polynomial hash h = h * 31 + byte, wrapping modulo 2^32 in unsigned arithmetic.
    juce::uint32 hash = 0;
    for (auto* p = id; *p != 0; ++p)
        hash = hash * 31u + (juce::uint32) (unsigned char) *p;
    // Clearing the top bit keeps the result in 31 bits. For "mix": 109 * 31 + 105 = 3484, then
    // 3484 * 31 + 120 = 108124.
    return hash & 0x7fffffffu;
}

//==============================================================================
juce::AudioBuffer<float> makeSignal (int numSamples, const std::function<float (int)>& f)
{
    // Both channels receive the same values. f is called once per channel for each index, so it
    // must not depend on call count.
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, f (i));
    return buffer;
}

// Uniform noise in [-amplitude, amplitude). The same seed always gives the same buffer. The two
// channels differ because the generator keeps running from channel 0 into channel 1.
juce::AudioBuffer<float> noise (int numSamples, float amplitude = 0.5f, int seed = 1)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (seed);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

// Thin wrapper that passes the hosted instance on. key may be null when the test runs without any
// key signal.
juce::AudioBuffer<float> processWithKey (HostedPlugin& plugin, const juce::AudioBuffer<float>& main,
                                         const juce::AudioBuffer<float>* key, int block,
                                         const std::function<void (int)>& beforeBlock = {})
{
    return tamber::test::processInBlocks (plugin.instance(), main, key, block, beforeBlock);
}

/** Amplitude of the sine at `frequency` in channel 0 over [start, start + length); length holds a
    whole number of its cycles, so tones at other such frequencies do not leak in. */
double toneAmplitude (const juce::AudioBuffer<float>& x, double frequency, int start, int length)
{
    // A single DFT bin. A sine of amplitude A at a frequency with a whole number of cycles in the
    // window gives |sum| = A * length / 2, which the factor 2 / length turns back into A. The
    // phase reference is i = 0 at start, and only the magnitude is used.
    std::complex<double> sum;
    for (int i = 0; i < length; ++i)
        sum +=
            (double) x.getSample (0, start + i) * std::polar (1.0, -6.283185307179586 * frequency * i / fs);
    return 2.0 * std::abs (sum) / length;
}

// Error energy of output against the reference shifted back by delay, relative to the reference
// energy, in dB. It runs from start to the end of the output, so start must be at least delay for
// i - delay to stay in range.
double residualDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& reference,
                   int start, int delay = 0)
{
    double error = 0.0, energy = 0.0;
    // Only channels present in both buffers are compared, so a mono output is checked against
    // channel 0 of a stereo reference.
    for (int c = 0; c < std::min (output.getNumChannels(), reference.getNumChannels()); ++c)
        for (int i = start; i < output.getNumSamples(); ++i)
        {
            const auto r = (double) reference.getSample (c, i - delay);
            const auto e = (double) output.getSample (c, i) - r;
            error += e * e;
            energy += r * r;
        }
    // The 1e-300 floor turns an exact null into a very large negative number instead of minus
    // infinity. An error one millionth of a millionth of the energy gives -120 dB.
    return 10.0 * std::log10 (std::max (error, 1e-300) / energy);
}

// A finite sample above 1e6 in magnitude also fails, so an output that blows up without becoming
// inf or NaN is caught.
bool allFinite (const juce::AudioBuffer<float>& x)
{
    for (int c = 0; c < x.getNumChannels(); ++c)
        for (int i = 0; i < x.getNumSamples(); ++i)
            if (! std::isfinite (x.getSample (c, i)) || std::abs (x.getSample (c, i)) > 1.0e6f)
                return false;
    return true;
}

bool setAll (HostedPlugin& plugin, std::initializer_list<std::pair<const char*, const char*>> texts)
{
    auto ok = true;
    for (const auto& [id, text] : texts)
        ok = plugin.setParameterFromText (id, text) && ok;
    return ok;
}

// Sets b1_ to b4_ of the given part and ignores whether each text was accepted.
void setEveryBand (HostedPlugin& plugin, const char* part, const char* text)
{
    for (int b = 1; b <= 4; ++b)
        plugin.setParameterFromText ("b" + juce::String (b) + "_" + part, text);
}
} // namespace

//==============================================================================
TEST (HostCompressor, ThirtyEightParametersWithTheirIdsNamesDefaultsTextsAndGroups)
{
    // Each test loads its own instance from the built bundle.
    auto plugin = loadOrFail (OSTREL_BUNDLE);
    ASSERT_NE (plugin, nullptr);

    const auto expected = expectedParameters();
    const auto& parameters = plugin->instance().getParameters();
    // The count is checked before expected is indexed by the host's positions.
    ASSERT_EQ (parameters.size(), 38);

    // Maps each parameter to the name of its subgroup, searching nested groups as well. A
    // parameter with no entry compares as an empty string, matching the global rows.
    std::map<const juce::AudioProcessorParameter*, juce::String> groupOf;
    for (const auto* group : plugin->instance().getParameterTree().getSubgroups (true))
        for (auto* p : group->getParameters (false))
            groupOf[p] = group->getName();

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& e = expected[(size_t) i];
        auto* p = parameters[i];
        SCOPED_TRACE (e.id.toStdString());

        // The parameter at host position i must be the one found by its ID, so the host's order is
        // the order of expectedParameters.
        EXPECT_EQ (p, plugin->parameter (e.id)) << "listed at position " << i;
        // The host-facing ID is the decimal text of the 31-bit hash of the string ID.
        EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (p)->getParameterID(),
                   juce::String (stringHash31 (e.id.toRawUTF8())));
        // A maximum length of 100 asks for the full, untruncated name.
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_NEAR (p->getDefaultValue(), e.defaultNormalised, 1e-5f);
        // Before anything is changed, the current value must equal the default.
        EXPECT_NEAR (p->getValue(), e.defaultNormalised, 1e-5f);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), e.defaultText);
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (groupOf.count (p) > 0 ? groupOf[p] : juce::String(), e.group);
    }

    EXPECT_EQ (plugin->instance().getBypassParameter(), plugin->parameter ("bypass"));
}

TEST (HostCompressor, HostIdsAreTheThirtyOneBitHashesWithoutCollision)
{
    // Fixed values, checked independently of the plug-in; the value for "mix" is traced in
    // stringHash31.
    EXPECT_EQ (stringHash31 ("mix"), 108124u);
    EXPECT_EQ (stringHash31 ("bypass"), 773352680u);
    // The test support's own mapping must agree with the local hash.
    EXPECT_EQ (HostedPlugin::hostParameterId ("mix"), 108124u);

    std::set<juce::uint32> ids;
    for (const auto& row : expectedParameters())
    {
        const auto id = stringHash31 (row.id.toRawUTF8());
        EXPECT_LT (id, 0x80000000u);
        // insert returns false in .second when the value is already present, which would mean two
        // IDs share a host ID.
        EXPECT_TRUE (ids.insert (id).second) << row.id << " collides";
    }
    EXPECT_EQ (ids.size(), 38u);

    auto plugin = loadOrFail (OSTREL_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    std::set<juce::String> hostIds;
    // Collects the IDs as the hosted instance reports them, to check the same values arrive
    // through the bundle.
    for (auto* p : plugin->instance().getParameters())
        hostIds.insert (dynamic_cast<juce::HostedAudioProcessorParameter*> (p)->getParameterID());
    EXPECT_EQ (hostIds.size(), 38u);
    EXPECT_EQ (hostIds.count ("108124"), 1u);
    EXPECT_EQ (hostIds.count ("773352680"), 1u);
}

//==============================================================================
TEST (HostCompressor, LatencyOfEachPhaseModeAndRate)
{
    // mode is the phase-mode text, rate is used both to load and to prepare, and latency is the
    // expected sample count.
    struct Case
    {
        const char* mode;
        double rate;
        int latency;
    };

    // Linear reports 4608 at both 44.1 kHz and 48 kHz and 8704 at 96 kHz; the other modes report 0
    // at every rate tested.
    for (const auto& c : { Case { "Dynamic", 48000.0, 0 }, Case { "Crossover", 48000.0, 0 },
                           Case { "Linear", 48000.0, 4608 }, Case { "Linear", 44100.0, 4608 },
                           Case { "Linear", 96000.0, 8704 }, Case { "Crossover", 96000.0, 0 } })
    {
        SCOPED_TRACE (testing::Message() << c.mode << " at " << c.rate);
        auto plugin = loadOrFail (OSTREL_BUNDLE, c.rate);
        ASSERT_NE (plugin, nullptr);
        // The mode is set before prepare, so the reported latency comes from the prepared state.
        ASSERT_TRUE (plugin->setParameterFromText ("phaseMode", c.mode));
        ASSERT_TRUE (plugin->prepare (c.rate, 512, stereoLayout()));

        // A latency change reaches the host by a posted message.
        EXPECT_TRUE (
            tamber::test::pumpUntil ([&] { return plugin->instance().getLatencySamples() == c.latency; }))
            << plugin->instance().getLatencySamples();
        // The tail must equal the latency in seconds: 4608 / 48000 = 0.096 s, or 8704 / 96000 ≈
        // 0.0907 s.
        EXPECT_NEAR (plugin->instance().getTailLengthSeconds(), c.latency / c.rate, 1e-9);
    }
}

TEST (HostCompressor, LinearLatencyReachesTheHostWithTheSwitch)
{
    // Small blocks let the test see which block the delayed switch falls into.
    constexpr int block = 64;
    auto plugin = loadOrFail (OSTREL_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setParameterFromText ("phaseMode", "Crossover"));
    ASSERT_TRUE (plugin->prepare (fs, block, stereoLayout()));
    // One second of audio, so processing is already running before the mode changes.
    const auto input = noise (48000, 0.25f);
    processAll (*plugin, input, block); // the first blocks: processing runs
    // Delivers any pending latency message, so 0 is checked as the settled value.
    tamber::test::pumpPostedMessages();
    ASSERT_EQ (plugin->instance().getLatencySamples(), 0);

    // The mode is requested now, but the reported latency must stay 0 until the fade-out has run.
    ASSERT_TRUE (plugin->setParameterFromText ("phaseMode", "Linear"));

    // The switch comes at the end of the 10 ms (480-sample) fade-out, in the eighth block.
    juce::AudioBuffer<float> buffer (2, block);
    // 480 / 64 = 7.5: blocks 0 to 6 cover samples 0 to 447, and block 7 covers 448 to 511, which
    // contains sample 480.
    for (int b = 0; b < 16; ++b)
    {
        // A different seed for each block keeps the input from repeating.
        buffer.makeCopyOf (noise (block, 0.25f, b), true);
        plugin->process (buffer);

        // The new latency reaches the host by a posted message; before the switch none may come.
        const auto latency = [&] { return plugin->instance().getLatencySamples(); };
        // Early blocks only flush what is already posted, without waiting, so a latency reported
        // too soon would show up.
        if (b < 7)
            tamber::test::pumpPostedMessages();
        else
            tamber::test::pumpUntil ([&] { return latency() != 0; });

        EXPECT_EQ (latency(), b < 7 ? 0 : linearLatency48k) << "after block " << b;
    }
}

//==============================================================================
TEST (HostCompressor, StateRoundTripRestoresEveryParameter)
{
    auto first = loadOrFail (OSTREL_BUNDLE);
    ASSERT_NE (first, nullptr);

    // A distinct, non-default value for every parameter (switches on, choices at their last entry).
    const auto& parameters = first->instance().getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        // Parameters with at most three steps get 1.0, their last entry. The others get 0.05 +
        // 0.023 i, which runs from 0.05 for i = 0 to 0.901 for i = 37, so each value is distinct
        // and below 1.
        p->setValueNotifyingHost (p->getNumSteps() <= 3 ? 1.0f : 0.05f + 0.023f * (float) i);
    }

    const auto state = first->getState();
    auto second = loadOrFail (OSTREL_BUNDLE);
    ASSERT_NE (second, nullptr);
    // A fresh instance receives the saved state. Position i means the same parameter in both
    // instances, because the order is fixed, as the first test shows.
    second->setState (state);

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* a = parameters[i];
        auto* b = second->instance().getParameters()[i];
        SCOPED_TRACE (a->getName (100).toStdString());
        // Guards against a vacuous pass, where an unchanged default would round-trip trivially.
        EXPECT_NE (a->getValue(), a->getDefaultValue());
        EXPECT_NEAR (b->getValue(), a->getValue(), 1e-6f);
        EXPECT_EQ (b->getCurrentValueAsText(), a->getCurrentValueAsText());
    }
}

//==============================================================================
TEST (HostCompressor, NeutralBandsNullInEveryPhaseMode)
{
    // One second of noise at 0.5, with a fixed seed.
    const auto input = noise (48000, 0.5f, 11);

    // A fresh instance for each mode, with ratio 1 in every band so no band applies gain
    // reduction.
    const auto run = [&] (const char* mode)
    {
        auto plugin = loadOrFail (OSTREL_BUNDLE);
        setEveryBand (*plugin, "ratio", "1");
        plugin->setParameterFromText ("phaseMode", mode);
        plugin->prepare (fs, 512, stereoLayout());
        return processAll (*plugin, input, 512);
    };

    // In Dynamic mode a neutral setting must return the input itself, to within -120 dB.
    EXPECT_LT (residualDb (run ("Dynamic"), input, 0), -120.0) << "Dynamic is the input";

    // Crossover: the bank's all-pass, whose magnitude is flat.
    ostrel::CrossoverBank bank;
    // An in-process bank at the default crossovers splits each sample into four bands. Their sum
    // is the bank's all-pass, which Crossover mode must reproduce.
    bank.setSampleRate (fs);
    bank.setFrequencies (120.0f, 1000.0f, 6000.0f);
    auto allPass = input;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            float b[4];
            // The channel index is passed in; the bank is given each channel in turn.
            bank.splitSample (c, input.getSample (c, i), b);
            allPass.setSample (c, i, b[0] + b[1] + b[2] + b[3]);
        }
    EXPECT_LT (residualDb (run ("Crossover"), allPass, 0), -120.0) << "Crossover is the bank's all-pass";

    {
        // Checks that the all-pass has flat magnitude at frequencies across the spectrum,
        // including each crossover.
        auto plugin = loadOrFail (OSTREL_BUNDLE);
        setEveryBand (*plugin, "ratio", "1");
        plugin->setParameterFromText ("phaseMode", "Crossover");
        plugin->prepare (fs, 512, stereoLayout());
        // The response to a unit impulse is the impulse response, so its DFT sum at f is H(f).
        const auto impulse = makeSignal (16384, [] (int i) { return i == 0 ? 1.0f : 0.0f; });
        const auto response = processAll (*plugin, impulse, 512);
        // Since toneAmplitude returns 2 |H(f)| / length, multiplying by length / 2 gives |H(f)|,
        // which must be 1 within 1e-4.
        for (const auto f : { 20.0, 60.0, 120.0, 350.0, 1000.0, 2500.0, 6000.0, 12000.0, 20000.0 })
            EXPECT_NEAR (toneAmplitude (response, f, 0, response.getNumSamples()) * response.getNumSamples() /
                             2.0,
                         1.0, 1e-4)
                << f << " Hz";
    }

    const auto linear = run ("Linear");
    // No sample may come out before the latency has elapsed. ASSERT stops at the first sample that
    // breaks this.
    for (int i = 0; i < linearLatency48k; ++i)
        ASSERT_EQ (linear.getSample (0, i), 0.0f);
    // Compared from the latency onward against the input delayed by the same amount.
    EXPECT_LT (residualDb (linear, input, linearLatency48k, linearLatency48k), -100.0)
        << "Linear is the input delayed by the latency";
}

//==============================================================================
namespace
{
// Four tones, one in each band at the default crossovers, each a whole number of cycles in 100 ms.
constexpr double toneFrequencies[] = { 60.0, 400.0, 2500.0, 12000.0 };
// 20 log10 0.3 ≈ -10.46 dB.
constexpr float toneAmplitudeEach = 0.3f; // -10.5 dB: above the -20 dB thresholds of all bands
// 4800 samples is 100 ms at fs. The tones complete 6, 40, 250 and 1200 cycles in it, so
// toneAmplitude separates them.
constexpr int window = 4800;

// The peak of the sum can reach 4 × 0.3 = 1.2.
juce::AudioBuffer<float> fourTones (int numSamples)
{
    return makeSignal (numSamples,
                       [] (int i)
                       {
                           float x = 0.0f;
                           for (const auto f : toneFrequencies)
                               x += toneAmplitudeEach * (float) std::sin (6.283185307179586 * f * i / fs);
                           return x;
                       });
}

/** A kick: a 50 Hz sine burst from `at`, decaying with 80 ms. */
juce::AudioBuffer<float> kickAt (int numSamples, int at)
{
    // Silent before at. The envelope falls by e^-3 ≈ 0.05 after 240 ms.
    return makeSignal (numSamples,
                       [at] (int i)
                       {
                           if (i < at)
                               return 0.0f;
                           const auto t = (i - at) / fs;
                           return 0.8f *
                                  (float) (std::sin (6.283185307179586 * 50.0 * t) * std::exp (-t / 0.08));
                       });
}

// Returns null if loading failed, and the callers assert on that. The settings give the same fast,
// strong compression in every band. keyBus enables a stereo key input; externalKey selects the
// side-chain as the detector source.
std::unique_ptr<HostedPlugin> compressorForTones (const char* mode, bool keyBus, bool externalKey)
{
    auto plugin = loadOrFail (OSTREL_BUNDLE);
    if (plugin == nullptr)
        return plugin;
    setEveryBand (*plugin, "threshold", "-20");
    setEveryBand (*plugin, "ratio", "4");
    setEveryBand (*plugin, "attack", "2");
    setEveryBand (*plugin, "release", "160");
    plugin->setParameterFromText ("phaseMode", mode);
    plugin->setParameterFromText ("externalSc", externalKey ? "On" : "Off");
    const auto layout =
        stereoLayout (keyBus ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled());
    // EXPECT rather than ASSERT, because this function returns a value; the plugin is returned
    // even when these checks fail.
    EXPECT_TRUE (plugin->prepare (fs, 512, layout));
    // Input bus 1 is the key bus, so its channel count must follow the layout that was asked for.
    EXPECT_EQ (plugin->instance().getChannelCountOfBus (true, 1), keyBus ? 2 : 0);
    return plugin;
}
} // namespace

TEST (HostCompressor, KickOnTheSidechainDucksTheLowBandOnly)
{
    // Linear output is delayed by its latency, so every measuring point moves by delay.
    for (const auto& [mode, delay] : { std::pair { "Crossover", 0 }, { "Linear", linearLatency48k } })
    {
        SCOPED_TRACE (mode);
        auto plugin = compressorForTones (mode, true, true);
        ASSERT_NE (plugin, nullptr);

        const auto kick = 48000;
        // Half a second after the kick, plus the delay, so the measuring windows fit inside the
        // buffer: the last one ends at 48000 + 240 + 4800 + delay.
        const auto n = kick + 24000 + delay;
        const auto main = fourTones (n);
        const auto key = kickAt (n, kick);
        const auto out = processWithKey (*plugin, main, &key, 512);

        // Before the kick the key is silent: nothing is compressed although the tones are loud.
        const auto before = kick - window - 240 + delay, during = kick + 240 + delay;
        for (const auto f : toneFrequencies)
            EXPECT_NEAR (toneAmplitude (out, f, before, window), toneAmplitudeEach, 0.001)
                << f << " Hz before";

        const auto lowDuring = toneAmplitude (out, toneFrequencies[0], during, window);
        // The 60 Hz tone must drop by more than 6 dB while the kick is on the key.
        EXPECT_LT (juce::Decibels::gainToDecibels (lowDuring / toneAmplitudeEach), -6.0)
            << "the Low band ducks";
        for (const auto f : { toneFrequencies[1], toneFrequencies[2], toneFrequencies[3] })
            EXPECT_NEAR (toneAmplitude (out, f, during, window), toneAmplitudeEach, 0.002)
                << f << " Hz stays";
    }
}

TEST (HostCompressor, ExternalSidechainWithoutAnActiveKeyBusCompressesNothing)
{
    const auto n = 48000;
    const auto main = fourTones (n);

    for (const auto* mode : { "Dynamic", "Crossover", "Linear" })
    {
        SCOPED_TRACE (mode);
        // External detection is selected, but the key bus is disabled and a null key is passed.
        auto plugin = compressorForTones (mode, false, true);
        ASSERT_NE (plugin, nullptr);
        const auto out = processWithKey (*plugin, main, nullptr, 512);
        // Measured over the last 100 ms, after any settling, where every tone must be unchanged.
        for (const auto f : toneFrequencies)
            EXPECT_NEAR (toneAmplitude (out, f, n - window, window), toneAmplitudeEach, 0.001) << f << " Hz";

        // The same tones with the side-chain off compress in every band.
        auto internal = compressorForTones (mode, false, false);
        ASSERT_NE (internal, nullptr);
        const auto compressed = processWithKey (*internal, main, nullptr, 512);
        for (const auto f : toneFrequencies)
            EXPECT_LT (toneAmplitude (compressed, f, n - window, window), 0.8 * toneAmplitudeEach)
                << f << " Hz";
    }
}

//==============================================================================
TEST (HostCompressor, EachFactoryPresetLoadsThroughTheHostState)
{
    auto plugin = loadOrFail (OSTREL_BUNDLE);
    ASSERT_NE (plugin, nullptr);

    // Each preset supplies pairs of a parameter ID and a plain value.
    for (const auto& preset : ostrel::OstrelProcessor::createFactoryPresets())
    {
        SCOPED_TRACE (preset.name);

        // The preset applied in-process, its state stored as a host stores the component's state.
        ostrel::OstrelProcessor source;
        for (const auto& [id, value] : preset.values)
        {
            auto* p = source.apvts.getParameter (id);
            ASSERT_NE (p, nullptr) << id;
            // Plain preset values are mapped to 0..1 before they are set.
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }
        juce::MemoryBlock componentState;
        source.getStateInformation (componentState);
        // The in-process bytes are handed to the bundle the way a host restores a component's
        // state.
        plugin->setComponentState (componentState);

        std::map<juce::String, float> named (preset.values.begin(), preset.values.end());
        for (auto* p : source.getParameters())
        {
            auto* local = dynamic_cast<juce::RangedAudioParameter*> (p);
            auto* hosted = plugin->parameter (local->paramID);
            ASSERT_NE (hosted, nullptr) << local->paramID;

            const auto it = named.find (local->paramID);
            // Parameters not named by the preset must come back at the plain value of their
            // default.
            const auto expected =
                it != named.end() ? it->second : local->convertFrom0to1 (local->getDefaultValue());
            const auto plain = local->convertFrom0to1 (hosted->getValue());
            // Relative tolerance with an absolute floor of 1e-4: an expected 1000 allows 0.1, and
            // an expected 0.5 allows 1e-4.
            EXPECT_NEAR (plain, expected, 1e-4f * std::max (1.0f, std::abs (expected))) << local->paramID;
            // The displayed text must match what the in-process parameter shows for the expected
            // value.
            EXPECT_EQ (hosted->getCurrentValueAsText(), local->getText (local->convertTo0to1 (expected), 100))
                << local->paramID;
        }
    }
}

//==============================================================================
TEST (HostCompressor, NonFiniteInputOnMainAndSidechainGivesFiniteOutput)
{
    for (const auto* mode : { "Dynamic", "Crossover", "Linear" })
    {
        SCOPED_TRACE (mode);
        auto plugin = loadOrFail (OSTREL_BUNDLE);
        ASSERT_NE (plugin, nullptr);
        plugin->setParameterFromText ("phaseMode", mode);
        plugin->setParameterFromText ("externalSc", "On");
        plugin->setParameterFromText ("detection", "RMS");
        // RMS detection with an active stereo key bus, so the hostile values reach both the audio
        // path and the detector.
        ASSERT_TRUE (plugin->prepare (fs, 256, stereoLayout (juce::AudioChannelSet::stereo())));

        // 14400 samples, which is 300 ms at fs.
        auto main = noise (3 * 4800);
        auto key = noise (3 * 4800, 1.0f, 2);
        const float hostile[] = { std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), 3.0e38f, -1.0e30f };
        // Every fifth sample is replaced. i / 5 + c cycles through the five values, with channel 1
        // one step ahead, and the key gets its values two samples later with a further offset. For
        // example, at i = 0 main gets NaN and +inf, and key sample 2 gets +inf and -inf.
        for (int i = 0; i < main.getNumSamples(); i += 5)
            for (int c = 0; c < 2; ++c)
            {
                main.setSample (c, i, hostile[(size_t) (i / 5 + c) % 5]);
                key.setSample (c, i + 2, hostile[(size_t) (i / 5 + c + 1) % 5]);
            }

        const auto out = processWithKey (*plugin, main, &key, 256);
        EXPECT_TRUE (allFinite (out));

        // And the plug-in recovers: clean input afterwards gives clean, non-silent output.
        const auto clean = noise (24000, 0.25f, 4);
        // The clean noise also serves as the key.
        const auto after = processWithKey (*plugin, clean, &clean, 256);
        EXPECT_TRUE (allFinite (after));
        // The peak of the last 100 ms must exceed 0.05, so the output was not left muted after the
        // hostile input.
        EXPECT_GT (after.getMagnitude (0, after.getNumSamples() - 4800, 4800), 0.05f);
    }
}

TEST (HostCompressor, EmptyAndUnevenBlocksAreProcessed)
{
    // Blocks of 0 samples and of every size up to the announced 256. (A VST3 host may not exceed the
    // announced size: JUCE's client copies each block into buffers of that size before the plug-in
    // sees it. Larger blocks are tested in-process.)
    for (const auto* mode : { "Dynamic", "Crossover", "Linear" })
    {
        SCOPED_TRACE (mode);
        auto plugin = loadOrFail (OSTREL_BUNDLE);
        ASSERT_NE (plugin, nullptr);
        // Neutral bands, so Dynamic and Linear output can be nulled against the input.
        setEveryBand (*plugin, "ratio", "1");
        plugin->setParameterFromText ("phaseMode", mode);
        ASSERT_TRUE (plugin->prepare (fs, 256, stereoLayout()));

        std::vector<int> sizes;
        // A fixed seed makes the block sizes the same on every run.
        juce::Random random (5);
        // Stops once the running total reaches 24000; the last block may overshoot, which is why
        // the total is summed again below.
        for (int total = 0; total < 24000;)
        {
            // One block in five, on average, is empty; the others hold 1 to 256 samples.
            const auto s = random.nextInt (5) == 0 ? 0 : 1 + random.nextInt (256);
            sizes.push_back (s);
            total += s;
        }

        int total = 0;
        for (const auto s : sizes)
            total += s;
        const auto input = noise (total, 0.5f, 8);

        juce::AudioBuffer<float> output (2, total);
        int done = 0;
        for (const auto s : sizes)
        {
            juce::AudioBuffer<float> buffer (2, s);
            // The s > 0 guard skips the copies for empty buffers, but those buffers still go to
            // process below.
            for (int c = 0; c < 2 && s > 0; ++c)
                buffer.copyFrom (c, 0, input, c, done, s);
            plugin->process (buffer);
            for (int c = 0; c < 2 && s > 0; ++c)
                output.copyFrom (c, done, buffer, c, 0, s);
            done += s;
        }

        EXPECT_TRUE (allFinite (output));
        // Crossover mode is only checked for finite output here, since its all-pass changes the
        // waveform.
        if (juce::String (mode) == "Dynamic")
        {
            EXPECT_LT (residualDb (output, input, 0), -120.0) << "still the input, sample for sample";
        }
        if (juce::String (mode) == "Linear")
        {
            EXPECT_LT (residualDb (output, input, linearLatency48k, linearLatency48k), -100.0);
        }
    }
}

TEST (HostCompressor, EverySampleRateFrom22kTo192kGivesFiniteOutput)
{
    // 7 rates × 3 modes × 2 settings make 42 separately loaded instances.
    for (const auto rate : { 22050.0, 32000.0, 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const auto* mode : { "Dynamic", "Crossover", "Linear" })
            for (const auto extremes : { false, true })
            {
                SCOPED_TRACE (testing::Message()
                              << mode << " at " << rate << (extremes ? ", crossovers at the top" : ""));
                auto plugin = loadOrFail (OSTREL_BUNDLE, rate);
                ASSERT_NE (plugin, nullptr);
                plugin->setParameterFromText ("phaseMode", mode);
                // Strong compression: threshold -40, ratio 20, and 0.1 ms attack, the bottom of
                // the attack range.
                setEveryBand (*plugin, "threshold", "-40");
                setEveryBand (*plugin, "ratio", "20");
                setEveryBand (*plugin, "attack", "0.1");
                // Each crossover goes to the top of its range, together with the 24 dB slope and
                // 24 dB of High band gain.
                if (extremes)
                    setAll (*plugin, { { "xover1", "500" },
                                       { "xover2", "5000" },
                                       { "xover3", "16000" },
                                       { "slope", "24 dB" },
                                       { "b4_gain", "24" } });
                ASSERT_TRUE (plugin->prepare (rate, 512, stereoLayout()));

                // Half a second of audio at whatever rate is being tested.
                const auto input = noise ((int) (rate / 2), 0.7f, 3);
                const auto out = processAll (*plugin, input, 512);
                ASSERT_TRUE (allFinite (out));
                // The second half must still carry signal, so the output was not muted.
                EXPECT_GT (out.getMagnitude (0, out.getNumSamples() / 2, out.getNumSamples() / 2), 0.01f);
                // The peak over the whole output must stay below 100 despite the added gain.
                EXPECT_LT (out.getMagnitude (0, 0, out.getNumSamples()), 100.0f);
            }
}

TEST (HostCompressor, MonoMainBusIsProcessed)
{
    // The key bus is tried disabled, mono and stereo, with external detection on in every case.
    for (const auto& key : { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono(),
                             juce::AudioChannelSet::stereo() })
        for (const auto* mode : { "Dynamic", "Crossover", "Linear" })
        {
            SCOPED_TRACE (testing::Message() << mode << " with a key of " << key.size() << " channels");
            auto plugin = loadOrFail (OSTREL_BUNDLE);
            ASSERT_NE (plugin, nullptr);
            setEveryBand (*plugin, "ratio", "1");
            plugin->setParameterFromText ("phaseMode", mode);
            plugin->setParameterFromText ("externalSc", "On");

            // Mono main input and output; the key bus is whichever set is being tried.
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.inputBuses.add (key);
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (plugin->prepare (fs, 512, layout));
            // Confirms the mono main output was accepted rather than changed to another layout.
            ASSERT_EQ (plugin->instance().getChannelCountOfBus (false, 0), 1);

            const auto input = noise (24000, 0.5f, 6);
            // The stereo input also serves as the key. residualDb compares only the channels that
            // output and reference share.
            const auto out = processWithKey (*plugin, input, &input, 512);
            EXPECT_TRUE (allFinite (out));
            const auto delay = juce::String (mode) == "Linear" ? linearLatency48k : 0;
            // Crossover is left out of the null check, because its all-pass alters the waveform;
            // Dynamic must null at delay 0 and Linear at its latency.
            if (juce::String (mode) != "Crossover")
            {
                EXPECT_LT (residualDb (out, input, delay, delay), -100.0)
                    << "neutral bands pass the mono input";
            }
        }
}
