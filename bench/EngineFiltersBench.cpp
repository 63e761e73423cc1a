// Cost of the engine's filter blocks per second of stereo audio, as a percentage of one core,
// driven sample by sample the way the processor drives them.

#include "engine/CrossoverBank.h"
#include "engine/KernelDesigner.h"
#include "engine/LinearPhaseCrossover.h"
#include "engine/ShelfFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "BenchSupport.h"

#include <tuple>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace ostrel;

// Samples per iteration; every benchmark here reports its cost over this many samples.
constexpr int blockSize = 512;
constexpr int numChannels = 2;

// One block of fixed input that every iteration reuses; the generator is seeded with 1, so every
// run sees the same noise.
struct StereoBlock
{
    std::vector<float> samples[numChannels];
    std::vector<float> gains; // a slowly moving band-gain ratio, one value per sample

    // Fills each channel with uniform noise in [-0.5, 0.5).
    StereoBlock()
    {
        std::mt19937 generator (1);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

        for (auto& channel : samples)
            for (int i = 0; i < blockSize; ++i)
                channel.push_back (noise (generator));

        // The gains are 2 raised to a sine covering one full cycle per block, so they lie in [0.5,
        // 2]: at i = 0 the gain is 1, at i = 128 it is 2, and at i = 384 it is 0.5.
        for (int i = 0; i < blockSize; ++i)
            gains.push_back (std::pow (2.0f, std::sin (6.2831853f * (float) i / (float) blockSize)));
    }
};

// Chain12 gets the three corners once; Chain24 gets them twice, at indices 0 to 2 and 3 to 5, so
// it must have at least six stages.
void prepareShelves (ShelfFilter::Chain12& shelves12, ShelfFilter::Chain24& shelves24, double sampleRate)
{
    ShelfFilter::prepareChain (shelves12, sampleRate);
    ShelfFilter::prepareChain (shelves24, sampleRate);
    const float corners[] = { 120.0f, 1000.0f, 6000.0f };

    for (size_t i = 0; i < 3; ++i)
    {
        shelves12[i].setCutoff (corners[i]);
        shelves24[i].setCutoff (corners[i]);
        shelves24[i + 3].setCutoff (corners[i]);
    }
}

//==============================================================================
void iirSplit (benchmark::State& state)
{
    // Flushes denormals for the run, so that decaying filter states do not slow the timed loop.
    juce::ScopedNoDenormals noDenormals;
    const auto rate = (double) state.range (0);
    const bool gliding = state.range (1) != 0;
    const bool stereoCall = state.range (2) != 0;
    const StereoBlock block;
    CrossoverBank bank;
    bank.setSampleRate (rate);
    bank.setFrequencies (120.0f, 1000.0f, 6000.0f);
    // The outputs are summed into sink and passed to DoNotOptimize, which keeps the filter work
    // from being optimised away.
    float sink = 0.0f;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // When gliding, the low crossover is retuned on every 16th sample, 32 times per block,
            // to 120 Hz times the gain: at i = 128 that is 240 Hz.
            if (gliding && (i & 15) == 0)
                bank.setFrequencies (120.0f * block.gains[(size_t) i], 1000.0f, 6000.0f);

            float bands[numChannels][4];

            // Chooses between one stereo call per sample and a separate call for each channel.
            if (stereoCall)
                bank.splitStereoSample (block.samples[0][(size_t) i], block.samples[1][(size_t) i], bands[0],
                                        bands[1]);
            else
                for (int c = 0; c < numChannels; ++c)
                    bank.splitSample (c, block.samples[c][(size_t) i], bands[c]);

            for (auto& b : bands)
                sink += b[0] + b[1] + b[2] + b[3];
        }

        benchmark::DoNotOptimize (sink);
    }

    // Each iteration stands for blockSize samples at the benchmark's rate; the cost is reported
    // per second of that audio.
    reportAudioCost (state, rate, blockSize);
}

/** One shelf chain with new gains every sample, through the per-channel or the stereo calls. */
template <typename Chain>
void shelfChain (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto rate = (double) state.range (0);
    const StereoBlock block;
    ShelfFilter::Chain12 chain12;
    ShelfFilter::Chain24 chain24;
    prepareShelves (chain12, chain24, rate);
    // std::get by type picks the reference matching the template's Chain out of the tie; this
    // works only because Chain12 and Chain24 are distinct types.
    auto& chain = std::get<Chain&> (std::tie (chain12, chain24));
    float sink = 0.0f;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto r = block.gains[(size_t) i];
            // New gains on every sample: the outer two follow the ratio r and the middle one its
            // inverse, so at r = 2 they are 2, 0.5 and 2.
            ShelfFilter::setChainGains (chain, r, 1.0f / r, r);

            // The range is read on every sample rather than once before the loop, so the lookup is
            // part of the timed work.
            if (state.range (1) != 0)
            {
                auto left = block.samples[0][(size_t) i], right = block.samples[1][(size_t) i];
                ShelfFilter::processChainStereo (chain, left, right);
                sink += left + right;
            }
            else
            {
                for (int c = 0; c < numChannels; ++c)
                    sink += ShelfFilter::processChain (chain, c, block.samples[c][(size_t) i]);
            }
        }

        benchmark::DoNotOptimize (sink);
    }

    reportAudioCost (state, rate, blockSize);
}

void shelves12 (benchmark::State& state) { shelfChain<ShelfFilter::Chain12> (state); }
void shelves24 (benchmark::State& state) { shelfChain<ShelfFilter::Chain24> (state); }

/** The IIR modes' per-sample filter work: the split and the 24 dB shelf chain with new gains,
    through the stereo calls.
*/
void iirSplitAndShelves24 (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto rate = (double) state.range (0);
    const StereoBlock block;
    CrossoverBank bank;
    bank.setSampleRate (rate);
    bank.setFrequencies (120.0f, 1000.0f, 6000.0f);
    ShelfFilter::Chain12 chain12;
    ShelfFilter::Chain24 chain24;
    prepareShelves (chain12, chain24, rate);
    float sink = 0.0f;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto r = block.gains[(size_t) i];
            ShelfFilter::setChainGains (chain24, r, 1.0f / r, r);

            auto left = block.samples[0][(size_t) i], right = block.samples[1][(size_t) i];
            float bands[numChannels][4];
            bank.splitStereoSample (left, right, bands[0], bands[1]);
            ShelfFilter::processChainStereo (chain24, left, right);
            sink += left + right;

            for (auto& b : bands)
                sink += b[0] + b[1] + b[2] + b[3];
        }

        benchmark::DoNotOptimize (sink);
    }

    reportAudioCost (state, rate, blockSize);
}

//==============================================================================
void linearPhase (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto rate = (double) state.range (0);
    const bool designing = state.range (1) != 0;
    const StereoBlock block;
    LinearPhaseCrossover engine;
    engine.prepare (rate, numChannels);
    engine.designNow (120.0f, 1000.0f, 6000.0f);
    float sink = 0.0f;
    int blockCount = 0;

    for (auto _ : state)
    {
        // New targets every block keep a design (one step per partition) running all the time.
        if (designing)
            engine.setTargets (100.0f + (float) (++blockCount % 50), 1000.0f, 6000.0f);

        for (int i = 0; i < blockSize; ++i)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                engine.pushInput (c, block.samples[c][(size_t) i]);
                const auto bands =
                    (engine.bandOutput (c, 0) + engine.bandOutput (c, 1)) + engine.bandOutput (c, 2);
                // The band sum and the delayed input's difference from it both feed sink, so the
                // band outputs and the delayed input are all computed.
                sink += bands + (engine.delayedInput (c) - bands);
            }

            // Called once per sample after both channels have been pushed and read.
            engine.advanceSample();
        }

        benchmark::DoNotOptimize (sink);
    }

    reportAudioCost (state, rate, blockSize);
}

void designNow (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    LinearPhaseCrossover engine;
    engine.prepare ((double) state.range (0), numChannels);
    float f1 = 120.0f;

    for (auto _ : state)
    {
        engine.designNow (f1, 1000.0f, 6000.0f);
        // Alternating between 120 and 121 Hz gives each call different targets from the previous
        // one.
        f1 = f1 == 120.0f ? 121.0f : 120.0f;
    }
}

/** The kernel design as the running engine paces it, one step per partition end. "heaviest" is the
    slowest step in microseconds, each step's time being its fastest over the run (so that an
    interrupt landing in one step does not count). */
void designSteps (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto rate = (double) state.range (0);
    // The partition order is log2(512 × rate / 48000), rounded and clamped to 6..9: at 48 kHz
    // log2(512) = 9; at 96 kHz it is 10 and at 192 kHz 11, both clamped to 9.
    const auto partitionOrder = std::clamp ((int) std::round (std::log2 (512.0 * rate / 48000.0)), 6, 9);
    // The transform is one order above the partition order, so at order 9 it covers 1024 points.
    const tamber::RealFft fft (partitionOrder + 1);
    KernelDesigner designer;
    designer.prepare (rate, partitionOrder, fft);
    designer.designNow ({ 120.0f, 1000.0f, 6000.0f });
    // One slot per design step, starting at 1e9 s so that the first timing always replaces it.
    std::vector<double> fastest ((size_t) designer.getStepsPerDesign(), 1.0e9);
    float f1 = 120.0f;

    for (auto _ : state)
    {
        f1 = f1 == 120.0f ? 121.0f : 120.0f;
        designer.setTargets ({ f1, 1000.0f, 6000.0f });

        for (size_t step = 0; step < fastest.size(); ++step)
        {
            const auto start = threadCpuSeconds();
            designer.partitionStep();
            // Thread CPU time, so that the machine's other load does not count; each slot keeps
            // its smallest value over the whole run.
            fastest[step] = std::min (fastest[step], threadCpuSeconds() - start);
        }

        // Commits only after every step of the design has run, as the engine's pacing would.
        designer.commit();
    }

    // The step whose best time is largest; "step" reports its index and "steps" the number of
    // steps.
    const auto heaviest = std::max_element (fastest.begin(), fastest.end());
    state.counters["heaviest"] = 1.0e6 * *heaviest;
    state.counters["step"] = (double) (heaviest - fastest.begin());
    state.counters["steps"] = (double) fastest.size();
}

// On a shared machine the fastest of several repetitions is the steadiest figure:
// run with --benchmark_repetitions=10 and read the "_min" rows.
double fastest (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); }

// Eight runs: two rates times gliding on and off times the two call styles.
BENCHMARK (iirSplit)
    ->ArgNames ({ "rate", "gliding", "stereoCall" })
    ->ArgsProduct ({ { 48000, 96000 }, { 0, 1 }, { 0, 1 } })
    ->ComputeStatistics ("min", fastest);
BENCHMARK (shelves12)
    ->ArgNames ({ "rate", "stereoCall" })
    ->ArgsProduct ({ { 48000, 96000 }, { 0, 1 } })
    ->ComputeStatistics ("min", fastest);
BENCHMARK (shelves24)
    ->ArgNames ({ "rate", "stereoCall" })
    ->ArgsProduct ({ { 48000, 96000 }, { 0, 1 } })
    ->ComputeStatistics ("min", fastest);
BENCHMARK (iirSplitAndShelves24)
    ->ArgName ("rate")
    ->Arg (48000)
    ->Arg (96000)
    ->ComputeStatistics ("min", fastest);
BENCHMARK (linearPhase)
    ->ArgNames ({ "rate", "designing" })
    ->ArgsProduct ({ { 48000, 96000 }, { 0, 1 } })
    ->ComputeStatistics ("min", fastest);
// No "min" statistic here: the per-step minimum is already taken inside the benchmark.
BENCHMARK (designSteps)->ArgName ("rate")->Arg (48000)->Arg (96000)->Arg (192000);
// Timed in milliseconds; only 48 and 192 kHz are run.
BENCHMARK (designNow)
    ->ArgName ("rate")
    ->Arg (48000)
    ->Arg (192000)
    ->Unit (benchmark::kMillisecond)
    ->ComputeStatistics ("min", fastest);
} // namespace

// Supplies main, which parses the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();
