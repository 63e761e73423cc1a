// The whole plug-in block (the framework's block function around the compressor), 48 kHz stereo,
// in each phase mode, with and without the side-chain, steady or with the crossovers automated.
//
// Counters: "core%" is the percentage of one core per second of audio; "worst" is the
// slowest block of the run, in CPU time of the processing thread (so that the machine's other load
// does not count), as a fraction of the block's duration; "p999" is the block time that 99.9 % of
// the blocks stay within, on the same scale (the worst block of a run on a shared machine may be
// one that an interrupt landed in).

#include "BenchSupport.h"
#include "engine/OstrelProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double fs = 48000.0;

enum class Mode
{
    dynamic12,
    dynamic24,
    crossover,
    linear
};

enum Flags
{
    steady = 0,
    sidechain = 1,
    automated = 2,
    idle = 4 // every band below its threshold
};

void set (ostrel::OstrelProcessor& processor, const juce::String& id, float plain)
{
    auto* p = processor.apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

/** Music-like input: a few tones and noise at about -12 dBFS, enough to keep every band compressing
    at a threshold of -30 dB and none at 0 dB. */
juce::AudioBuffer<float> makeInput (int channels, int numSamples, int seed)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    juce::Random random (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) i / fs;
            const auto tones = 0.15 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t) +
                               0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t + c) +
                               0.05 * std::sin (2.0 * juce::MathConstants<double>::pi * 3100.0 * t);
            buffer.setSample (c, i, (float) tones + 0.1f * (random.nextFloat() - 0.5f));
        }
    return buffer;
}

/** Sets the processor up as the case asks (side-chain bus, phase mode, slope, thresholds) and
    prepares it. */
void configure (ostrel::OstrelProcessor& processor, Mode mode, int flags, int block)
{
    const auto withKey = (flags & sidechain) != 0;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (withKey ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    processor.setBusesLayout (layout);

    set (processor, "phaseMode",
         mode == Mode::linear      ? (float) ostrel::PhaseMode::linear
         : mode == Mode::crossover ? (float) ostrel::PhaseMode::crossover
                                   : (float) ostrel::PhaseMode::dynamic);
    set (processor, "slope", mode == Mode::dynamic24 ? 1.0f : 0.0f);
    set (processor, "externalSc", withKey ? 1.0f : 0.0f);
    for (int band = 0; band < ostrel::numBands; ++band)
    {
        set (processor, ostrel::bandParameterId (band, "threshold"), (flags & idle) != 0 ? 0.0f : -30.0f);
        set (processor, ostrel::bandParameterId (band, "ratio"), 4.0f);
    }

    processor.setRateAndBufferSizeDetails (fs, block);
    processor.prepareToPlay (fs, block);
}

/** A second of input (and key) played through the processor in a loop, a block at a time; when
    automated, all three crossovers sweep up and down over two seconds, a new value every block. */
class BlockLoop
{
public:
    BlockLoop (ostrel::OstrelProcessor& p, int numChannels, int blockSize, bool automateCrossovers)
        : processor (p)
        , channels (numChannels)
        , block (blockSize)
        , automated (automateCrossovers)
        , loopLength (48000 / block * block)
        , input (makeInput (channels, loopLength, 3))
        , buffer (channels, block)
    {
    }

    void run()
    {
        if (automated)
            automate();
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, input, c, position, block);
        processor.processBlock (buffer, midi);
        position = (position + block) % loopLength;
    }

    const float* output() const { return buffer.getReadPointer (0); }

private:
    void automate()
    {
        const auto phase =
            0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * blockCount * block / (2.0 * fs));
        set (processor, "xover1", (float) (60.0 * std::pow (4.0, phase)));
        set (processor, "xover2", (float) (500.0 * std::pow (4.0, phase)));
        set (processor, "xover3", (float) (3000.0 * std::pow (4.0, phase)));
        ++blockCount;
    }

    ostrel::OstrelProcessor& processor;
    const int channels, block;
    const bool automated;
    const int loopLength;
    const juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int position = 0, blockCount = 0;
};

/** "worst" and "p999": the slowest block and the 99.9th percentile, as fractions of a block's duration. */
void reportBlockTimes (benchmark::State& state, std::vector<double>& blockTimes, int block)
{
    std::sort (blockTimes.begin(), blockTimes.end());
    const auto duration = block / fs;
    state.counters["worst"] = blockTimes.empty() ? 0.0 : blockTimes.back() / duration;
    state.counters["p999"] = blockTimes.empty() ? 0.0 : blockTimes[blockTimes.size() * 999 / 1000] / duration;
}

void pluginBlock (benchmark::State& state, Mode mode, int flags)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto block = (int) state.range (0);

    ostrel::OstrelProcessor processor;
    configure (processor, mode, flags, block);
    BlockLoop loop (processor, (flags & sidechain) != 0 ? 4 : 2, block, (flags & automated) != 0);

    for (int i = 0; i < (int) (0.5 * fs / block); ++i) // half a second: past every ramp and fade
        loop.run();

    std::vector<double> blockTimes;
    blockTimes.reserve (1 << 22);
    for (auto _ : state)
    {
        const auto start = threadCpuSeconds();
        loop.run();
        if (blockTimes.size() < blockTimes.capacity())
            blockTimes.push_back (threadCpuSeconds() - start);
        benchmark::DoNotOptimize (loop.output());
    }

    reportAudioCost (state, fs, block);
    reportBlockTimes (state, blockTimes, block);
}
} // namespace

int main (int argc, char** argv)
{
    const struct
    {
        const char* name;
        Mode mode;
        int flags;
    } cases[] = {
        { "dynamic12", Mode::dynamic12, steady },
        { "dynamic24", Mode::dynamic24, steady },
        { "crossover", Mode::crossover, steady },
        { "linear", Mode::linear, steady },
        { "dynamic12_sidechain", Mode::dynamic12, sidechain },
        { "crossover_sidechain", Mode::crossover, sidechain },
        { "linear_sidechain", Mode::linear, sidechain },
        { "dynamic12_automated", Mode::dynamic12, automated },
        { "dynamic24_automated", Mode::dynamic24, automated },
        { "crossover_automated", Mode::crossover, automated },
        { "linear_automated", Mode::linear, automated },
        { "dynamic12_idle", Mode::dynamic12, idle },
        { "crossover_idle", Mode::crossover, idle },
    };

    for (const auto& c : cases)
        benchmark::RegisterBenchmark (c.name,
                                      [c] (benchmark::State& state) { pluginBlock (state, c.mode, c.flags); })
            ->RangeMultiplier (2)
            ->Range (32, 2048);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
