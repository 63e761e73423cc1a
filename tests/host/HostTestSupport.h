/*
 * Shared helpers for the host tests: loading a bundle with the error reported through gtest, a bus
 * layout of stereo main input and output with an optional sidechain, and running an input buffer
 * through a hosted instance block by block.
 */
#pragma once

#include "BlockProcessing.h"
#include "HostedPlugin.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace tamber::host::test
{
// Uses EXPECT rather than ASSERT because an ASSERT cannot appear in a function that returns a
// value; on failure it returns null, so callers follow with ASSERT_NE.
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

/** Processes `input` in host-sized blocks; returns the main output. */
inline juce::AudioBuffer<float> processAll (HostedPlugin& plugin, const juce::AudioBuffer<float>& input,
                                            int block, const std::function<void (int)>& beforeBlock = {})
{
    // beforeBlock gets each block's start sample; the latency test uses it to switch bypass at
    // 8192 and 24576.
    return tamber::test::processInBlocks (plugin.instance(), input, nullptr, block, beforeBlock);
}
} // namespace tamber::host::test
