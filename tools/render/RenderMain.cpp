// Renders audio offline through a VST3 bundle loaded as a host loads it.
//
//   tamber-render --plugin <bundle.vst3> [input.wav] [--output out.wav] [--set id=text ...]
//                 [--rate Hz] [--block samples] [--seconds s]
//
// Without an input file a generated test signal is rendered. The output is aligned with the
// input: the plug-in's reported latency is compensated, as a host does when it bounces.

#include "HostedPlugin.h"
#include "TestSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
struct Options
{
    juce::File plugin, input, output;
    juce::StringPairArray settings;
    juce::StringArray settingOrder;
    double rate = 48000.0;
    int block = 512;
    double seconds = 8.0;
};

int fail (const juce::String& message)
{
    std::cerr << "tamber-render: " << message << std::endl;
    return 1;
}

bool parseOptions (const juce::StringArray& args, Options& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto next = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };

        if (arg == "--plugin")
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--output")
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--rate")
            options.rate = next().getDoubleValue();
        else if (arg == "--block")
            options.block = next().getIntValue();
        else if (arg == "--seconds")
            options.seconds = next().getDoubleValue();
        else if (arg == "--set")
        {
            const auto setting = next();
            if (! setting.containsChar ('='))
                return (error = "--set takes id=text"), false;
            const auto id = setting.upToFirstOccurrenceOf ("=", false, false).trim();
            options.settings.set (id, setting.fromFirstOccurrenceOf ("=", false, false).trim());
            options.settingOrder.add (id);
        }
        else if (arg.startsWith ("--"))
            return (error = "unknown option " + arg), false;
        else
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }

    if (options.plugin == juce::File())
        return (error = "--plugin <bundle.vst3> is required"), false;
    if (! (options.rate >= 8000.0 && options.rate <= 768000.0))
        return (error = "--rate must be between 8000 and 768000"), false;
    if (options.block < 1 || options.block > 65536)
        return (error = "--block must be between 1 and 65536"), false;
    if (! (options.seconds > 0.0 && options.seconds <= 3600.0))
        return (error = "--seconds must be between 0 and 3600"), false;
    return true;
}

juce::String levelText (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    double sum = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        peak = juce::jmax (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
    }

    const auto count = juce::jmax (1, buffer.getNumChannels() * buffer.getNumSamples());
    const auto rms = std::sqrt (sum / count);
    return "peak " + juce::String (juce::Decibels::gainToDecibels (peak, -200.0f), 1) + " dBFS, RMS " +
           juce::String (juce::Decibels::gainToDecibels ((float) rms, -200.0f), 1) + " dBFS";
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& rate, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return (error = "cannot read " + file.getFullPathName()), false;
    if (reader->lengthInSamples > (juce::int64) (3600.0 * reader->sampleRate) || reader->numChannels < 1)
        return (error = "input longer than an hour or without channels"), false;

    buffer.setSize (2, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    if (reader->numChannels == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
    rate = reader->sampleRate;
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate,
               juce::String& error)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
        return (error = "cannot write " + file.getFullPathName()), false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return (error = "cannot write WAV at this rate"), false;

    stream.release(); // owned by the writer now
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    juce::String error;
    if (! parseOptions (args, options, error))
        return fail (error);

    juce::AudioBuffer<float> input;
    auto rate = options.rate;

    if (options.input != juce::File())
    {
        if (! readWav (options.input, input, rate, error))
            return fail (error);
    }
    else
    {
        input = tamber::render::makeTestSignal (rate, options.seconds);
        options.input = juce::File();
    }

    if (options.output == juce::File())
        options.output = juce::File::getCurrentWorkingDirectory().getChildFile ("out/render.wav");

    auto plugin = tamber::host::HostedPlugin::load (options.plugin, error, rate, options.block);
    if (plugin == nullptr)
        return fail ("cannot load " + options.plugin.getFullPathName() + ": " + error);

    auto& instance = plugin->instance();
    for (const auto& id : options.settingOrder)
        if (! plugin->setParameterFromText (id, options.settings[id]))
            return fail ("the plug-in has no parameter \"" + id + "\"");

    instance.setNonRealtime (true);
    if (! plugin->prepare (rate, options.block))
        return fail ("the plug-in refused its stereo layout");

    // Let the plug-in's latency notice reach the host before the render starts.
    tamber::host::HostedPlugin::pumpMessages (50);
    const auto latency = juce::jmax (0, instance.getLatencySamples());

    const auto numSamples = input.getNumSamples();
    const auto channels =
        juce::jmax (2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output (2, numSamples);
    juce::AudioBuffer<float> block (channels, options.block);

    for (int start = 0; start < numSamples + latency; start += options.block)
    {
        const auto n = juce::jmin (options.block, numSamples + latency - start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
        view.clear();

        for (int c = 0; c < 2; ++c)
            if (start < numSamples)
                view.copyFrom (c, 0, input, c, start, juce::jmin (n, numSamples - start));

        plugin->process (view);

        // Drop the first `latency` samples, so that the output lines up with the input.
        const auto from = juce::jmax (0, latency - start);
        const auto to = start + from - latency;
        const auto count = juce::jmin (n - from, numSamples - to);
        for (int c = 0; c < 2 && count > 0; ++c)
            output.copyFrom (c, to, view, c, from, count);
    }

    plugin->release();

    if (! writeWav (options.output, output, rate, error))
        return fail (error);

    std::cout << "Plug-in: " << plugin->description().name << " " << plugin->description().version << " by "
              << plugin->description().manufacturerName << "\n"
              << "Input:   "
              << (options.input == juce::File() ? juce::String ("generated test signal")
                                                : options.input.getFullPathName())
              << ", " << juce::String (numSamples / rate, 2) << " s at " << rate << " Hz, "
              << levelText (input) << "\n"
              << "Latency: " << latency << " samples (compensated)\n"
              << "Output:  " << options.output.getFullPathName() << ", " << levelText (output) << std::endl;
    return 0;
}
