#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tamber::test
{
/** Processes `main`, and `key` on the side-chain bus when given, through the processor in blocks
    of `block` samples, as a host does: one buffer per block holding every bus's channels.
    beforeBlock (start) runs before each block. Returns the main output. */
inline juce::AudioBuffer<float> processInBlocks (juce::AudioProcessor& processor,
                                                 const juce::AudioBuffer<float>& main,
                                                 const juce::AudioBuffer<float>* key, int block,
                                                 const std::function<void (int)>& beforeBlock = {})
{
    const auto mainChannels = processor.getChannelCountOfBus (true, 0);
    const auto outputChannels = processor.getChannelCountOfBus (false, 0);
    const auto keyChannels = processor.getBusCount (true) > 1 ? processor.getChannelCountOfBus (true, 1) : 0;
    const auto channels =
        juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    const auto n = main.getNumSamples();

    juce::AudioBuffer<float> output (outputChannels, n);
    juce::AudioBuffer<float> buffer (channels, juce::jmax (1, block));
    juce::MidiBuffer midi;

    for (int start = 0; start < n; start += block)
    {
        if (beforeBlock)
            beforeBlock (start);

        const auto count = juce::jmin (block, n - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, count);
        view.clear();

        for (int c = 0; c < mainChannels; ++c)
            view.copyFrom (c, 0, main, juce::jmin (c, main.getNumChannels() - 1), start, count);

        if (key != nullptr)
            for (int c = 0; c < keyChannels; ++c)
                view.copyFrom (mainChannels + c, 0, *key, juce::jmin (c, key->getNumChannels() - 1), start,
                               count);

        processor.processBlock (view, midi);

        for (int c = 0; c < outputChannels; ++c)
            output.copyFrom (c, start, view, c, 0, count);
    }

    return output;
}
} // namespace tamber::test
