// The framework's whole block function around an identity product, 48 kHz stereo.

#include "BenchSupport.h"
#include "DelayTestProcessor.h"

#include <juce_events/juce_events.h>

namespace
{
// Cases of the wrapper: plain processing, bypass on, and the deltaEnabled and matchEnabled flags
// set.
enum class Mode
{
    steady,
    bypassed,
    delta,
    match
};

void processingWrapper (benchmark::State& state, Mode mode)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto block = (int) state.range (0);
    constexpr double fs = 48000.0;

    tamber::test::DelayTestProcessor processor;
    processor.setRateAndBufferSizeDetails (fs, block);
    processor.prepareToPlay (fs, block);

    // A normalised value of 1.0 switches the bypass parameter on.
    if (mode == Mode::bypassed)
        processor.bypassParam->setValueNotifyingHost (1.0f);
    processor.deltaEnabled = mode == Mode::delta;
    processor.matchEnabled = mode == Mode::match;

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            buffer.setSample (c, i, 0.5f * (random.nextFloat() - 0.5f));
    // The unprocessed input is kept so that every iteration can start again from it.
    const auto input = buffer;

    // Sixty-four untimed blocks, so that the timing starts after every ramp.
    for (int i = 0; i < 64; ++i) // past every ramp
        processor.processBlock (buffer, midi);

    for (auto _ : state)
    {
        // Restores the input into the existing buffer: the true flag asks to keep its allocation,
        // so the timing stays clear of reallocations.
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportAudioCost (state, fs, block);
}
} // namespace

// Multiplier 4 over 32 to 2048 gives block sizes 32, 128, 512 and 2048.
BENCHMARK_CAPTURE (processingWrapper, steady, Mode::steady)->RangeMultiplier (4)->Range (32, 2048);
BENCHMARK_CAPTURE (processingWrapper, bypassed, Mode::bypassed)->RangeMultiplier (4)->Range (32, 2048);
BENCHMARK_CAPTURE (processingWrapper, delta, Mode::delta)->RangeMultiplier (4)->Range (32, 2048);
BENCHMARK_CAPTURE (processingWrapper, match, Mode::match)->RangeMultiplier (4)->Range (32, 2048);

BENCHMARK_MAIN();
