#pragma once

#include "HostedPlugin.h"
#include "LevelMeter.h"
#include "OutputFile.h"
#include "Progress.h"
#include "SignalSource.h"

#include <atomic>

namespace tamber::render
{
/** Streams a source through the prepared plug-in into the output file in host-sized blocks, so
    that memory stays the same whatever the length. The output lines up with the input: the
    plug-in's latency is compensated as a host does when it bounces (the first `latency` output
    samples are dropped and the input is followed by as many zeros). A side-chain source goes to
    the plug-in's second input bus, in step with the input and silent after its end. */
class Renderer
{
public:
    Renderer (host::HostedPlugin& plugin, int blockSize, int latencySamples);

    /** Renders all of `source`; false with `error` set when reading or writing fails, `stop` is
        raised, or the plug-in reports another latency than the one compensated. */
    bool run (SignalSource& source, SignalSource* sidechain, OutputFile& output, Progress& progress,
              const std::atomic<bool>& stop, juce::String& error);

    const LevelMeter& getInputLevels() const noexcept { return inputLevels; }
    double getElapsedSeconds() const noexcept { return elapsedSeconds; }

private:
    host::HostedPlugin& plugin;
    int blockSize, latency;
    LevelMeter inputLevels;
    double elapsedSeconds = 0.0;
};
} // namespace tamber::render
