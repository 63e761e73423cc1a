#pragma once

#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace tamber::host::test
{
inline std::unique_ptr<HostedPlugin> loadOrFail (const char* bundlePath, double rate = 48000.0,
                                                 int block = 512)
{
    juce::String error;
    auto plugin = HostedPlugin::load (juce::File (bundlePath), error, rate, block);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

inline juce::AudioProcessor::BusesLayout
stereoLayout (juce::AudioChannelSet key = juce::AudioChannelSet::disabled())
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (key);
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    return layout;
}

/** Processes `input` (two channels) in host-sized blocks; returns the main output. */
inline juce::AudioBuffer<float> processAll (HostedPlugin& plugin, const juce::AudioBuffer<float>& input,
                                            int block, const std::function<void (int)>& beforeBlock = {})
{
    auto& instance = plugin.instance();
    const auto channels =
        std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output (2, input.getNumSamples());
    juce::AudioBuffer<float> buffer (channels, block);

    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        if (beforeBlock)
            beforeBlock (start);

        const auto n = std::min (block, input.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, n);
        view.clear();
        for (int c = 0; c < std::min (2, input.getNumChannels()); ++c)
            view.copyFrom (c, 0, input, c, start, n);
        plugin.process (view);
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, start, view, c, 0, n);
    }
    return output;
}
} // namespace tamber::host::test
