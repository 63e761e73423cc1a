/*
 * Pushes the source, and any side-chain, through the hosted plug-in one block at a time and writes
 * what comes out, with the first `latency` output samples dropped. Each pass reads up to a block
 * of input into a shared bus buffer and has the plug-in process it in place. It then checks that
 * the latency is unchanged and writes the part that lines up with the input. The loop runs
 * `latency` samples past the input's end on zeros. Example: length 1000, latency 64, block 512
 * gives blocks of 512, 512 and 40, which write 448, 512 and 40 samples.
 */
#include "Renderer.h"

namespace tamber::render
{
Renderer::Renderer (host::HostedPlugin& p, int block, int latencySamples)
    : plugin (p)
    , blockSize (block)
    , latency (latencySamples)
{
}

bool Renderer::run (SignalSource& source, SignalSource* sidechain, OutputFile& output, Progress& progress,
                    const std::atomic<bool>& stop, juce::String& error)
{
    auto& instance = plugin.instance();
    const auto channels = source.getNumChannels();
    const auto length = source.getLengthInSamples();
    // The bus buffer must hold every channel the plug-in may touch, including the side-chain bus,
    // not just the source's channels.
    const auto busChannels =
        juce::jmax (channels, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    const auto keyChannels = sidechain != nullptr ? sidechain->getNumChannels() : 0;
    const auto keyLength = sidechain != nullptr ? juce::jmin (length, sidechain->getLengthInSamples()) : 0;

    // The key buffer is given at least one channel even when there is no side-chain.
    juce::AudioBuffer<float> input (channels, blockSize), key (juce::jmax (1, keyChannels), blockSize);
    juce::AudioBuffer<float> block (busChannels, blockSize);
    juce::int64 read = 0, keyRead = 0, processed = 0, written = 0;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    while (written < length)
    {
        if (stop.load())
            return (error = "interrupted before " + output.getTarget().getFullPathName() + " was written"),
                   false;

        // Stops at `length + latency` in total, so the last block may be short and the plug-in is
        // fed zeros for its latency after the input ends.
        const auto n = (int) juce::jmin ((juce::int64) blockSize, length + latency - processed);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), busChannels, n);
        // Clearing is what makes the input silent once it has run out and the side-chain silent
        // past its own end.
        view.clear();

        if (const auto toRead = (int) juce::jmin ((juce::int64) n, length - read); toRead > 0)
        {
            if (! source.readNext (input, toRead, error))
                return false;
            inputLevels.add (input, toRead);
            for (int c = 0; c < channels; ++c)
                view.copyFrom (c, 0, input, c, 0, toRead);
            read += toRead;
        }

        // `keyLength` is capped at the input's length, so a longer side-chain is never read past
        // the input's end.
        if (const auto toRead = (int) juce::jmin ((juce::int64) n, keyLength - keyRead); toRead > 0)
        {
            if (! sidechain->readNext (key, toRead, error))
                return false;
            // Each key channel goes to the processing buffer's slot for channel `c` of input bus
            // 1.
            for (int c = 0; c < keyChannels; ++c)
                view.copyFrom (instance.getChannelIndexInProcessBlockBuffer (true, 1, c), 0, key, c, 0,
                               toRead);
            keyRead += toRead;
        }

        plugin.process (view);

        // A latency that changed would misplace everything from here on against the input.
        if (const auto now = plugin.reportedLatency(); now != latency)
            return (error = "the plug-in changed its latency from " + juce::String (latency) + " to " +
                            juce::String (now) +
                            " samples during the render, so the output would not line "
                            "up with the input: " +
                            output.getTarget().getFullPathName() + " was not written"),
                   false;

        // The first `latency` samples the plug-in gives are from before the input started.
        const auto from = (int) juce::jlimit ((juce::int64) 0, (juce::int64) n, latency - processed);
        // From the second block on, `from` is 0; `count` also trims the tail so that exactly
        // `length` samples are written.
        const auto count = (int) juce::jmin ((juce::int64) (n - from), length - written);
        processed += n;

        if (count > 0)
        {
            // The output has the source's channel count, taken from the processed buffer starting
            // at `from`.
            const juce::AudioBuffer<float> out (view.getArrayOfWritePointers(), channels, from, count);
            if (! output.write (out, error))
                return false;
            written += count;
        }

        elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        progress.update (written, length, source.getSampleRate(), elapsedSeconds);
    }

    return true;
}
} // namespace tamber::render
