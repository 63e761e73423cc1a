#include "RenderCommand.h"

#include "InputFile.h"
#include "OutputFile.h"
#include "ParameterTable.h"
#include "Renderer.h"
#include "SettingsReport.h"
#include "TestSignal.h"
#include "ValueParser.h"

#include <cmath>
#include <iostream>

namespace tamber::render
{
namespace
{
    std::unique_ptr<host::HostedPlugin> loadPlugin (const RenderOptions& options, double rate)
    {
        juce::String error;
        auto plugin = host::HostedPlugin::load (options.plugin, error, rate, options.block);
        if (plugin == nullptr)
            RenderOptions::fail ("cannot load " + options.plugin.getFullPathName() + ": " + error);
        return plugin;
    }

    juce::String channelsText (int channels)
    {
        return channels == 1 ? "mono" : channels == 2 ? "stereo" : juce::String (channels) + " channels";
    }

    juce::String secondsText (double seconds) { return juce::String (seconds, 2) + " s"; }

    juce::String describe (const SignalSource& source)
    {
        return channelsText (source.getNumChannels()) + ", " + juce::String (source.getSampleRate()) + " Hz";
    }

    /** The input file's sample format as the WAV writer can write it. */
    SampleFormat formatOf (const InputFile& input)
    {
        const auto [bits, floatingPoint] = input.getFormat();
        if (floatingPoint || bits > 24)
            return { 32, true };
        return { bits <= 8 ? 8 : bits <= 16 ? 16 : 24, false };
    }

    /** What is about to be rendered: the plug-in, the input, the values applied and the latency. */
    void printStart (host::HostedPlugin& plugin, const SignalSource& input, const InputFile* file,
                     const juce::StringArray& settings, int latency)
    {
        auto inputText = input.describe() + ": " + describe (input);
        if (file != nullptr)
            inputText << ", " << file->getFormat().describe();
        inputText << ", " << secondsText ((double) input.getLengthInSamples() / input.getSampleRate());
        if (file != nullptr && file->isLengthFromFileEnd())
            inputText << " (its header gives no length, as when written through a pipe: read to the end "
                         "of the file)";

        const auto& d = plugin.description();
        std::cout << "Plug-in:  " << d.name << " " << d.version << " by " << d.manufacturerName << "\n"
                  << "Input:    " << inputText << "\n"
                  << "Settings: " << (settings.isEmpty() ? "the plug-in's defaults\n" : "");
        for (int i = 0; i < settings.size(); ++i)
            std::cout << (i > 0 ? "          " : "") << settings[i] << "\n";

        std::cout << "Latency:  " << latency << " samples (compensated)" << std::endl;
    }

    /** What was written: the file, its levels, clipping in a fixed-point format, and the speed. */
    void printEnd (const OutputFile& output, const Renderer& renderer, double seconds)
    {
        const auto& format = output.getFormat();
        std::cout << "Output:   " << output.getTarget().getFullPathName() << ": "
                  << channelsText (output.getNumChannels()) << ", " << output.getSampleRate() << " Hz, "
                  << format.describe() << ", " << secondsText (seconds) << "\n"
                  << "Levels:   input " << renderer.getInputLevels().describe() << "; output "
                  << output.getLevels().describe() << "\n";

        if (! format.floatingPoint)
            std::cout << "Clipped:  "
                      << (output.getClippedSamples() > 0
                              ? juce::String (output.getClippedSamples()) + " samples at full scale"
                              : juce::String ("none"))
                      << "\n";

        const auto elapsed = juce::jmax (1.0e-6, renderer.getElapsedSeconds());
        std::cout << "Rendered " << secondsText (seconds) << " in " << secondsText (elapsed) << ": "
                  << juce::String (seconds / elapsed, 1) << "x real time" << std::endl;
    }

    using Values = std::vector<std::pair<juce::AudioProcessorParameter*, float>>;

    /** Reads every --set value before anything is applied: one that cannot be read ends the tool. */
    Values readSettings (const RenderOptions& options, const ParameterTable& table)
    {
        Values values;

        for (const auto& [id, text] : options.settings)
        {
            auto* parameter = table.find (id);
            if (parameter == nullptr)
                RenderOptions::fail ("the plug-in has no parameter \"" + id + "\" (--parameters lists them)");

            const auto read = ValueParser::parse (*parameter, text);
            if (! read.ok())
                RenderOptions::fail ("--set " + id + "=" + text + ": " + read.error);
            values.emplace_back (parameter, read.normalised);
        }

        return values;
    }

    /** Applies every --set value (all read first) and returns them as the report lists them. */
    std::vector<settingsReport::Setting> applySettings (const RenderOptions& options,
                                                        const ParameterTable& table)
    {
        const auto values = readSettings (options, table);
        std::vector<settingsReport::Setting> settings;
        for (size_t i = 0; i < values.size(); ++i)
        {
            values[i].first->setValueNotifyingHost (values[i].second);
            settings.emplace_back (options.settings[i].first, values[i].first);
        }
        return settings;
    }

    /** Prepares the plug-in for an offline render in the input's layout; returns its latency. */
    int preparePlugin (host::HostedPlugin& plugin, double rate, int channels, int block)
    {
        plugin.instance().setNonRealtime (true);
        const auto layout = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        if (! plugin.prepare (rate, block, plugin.mainLayout (layout)))
            RenderOptions::fail ("the plug-in refused the " + channelsText (channels) + " layout");

        // Let the plug-in's latency notice reach the host before the render starts.
        host::HostedPlugin::pumpMessages (50);
        return juce::jmax (0, plugin.instance().getLatencySamples());
    }

    /** What is rendered: the input file (opened and checked) or the generated test signal, and
        the sample format to write. */
    struct RenderInput
    {
        explicit RenderInput (const RenderOptions& options)
        {
            if (options.input == juce::File())
            {
                generated = std::make_unique<TestSignal> (options.rate,
                                                          std::llround (options.rate * options.seconds));
                return;
            }

            juce::String error;
            file = InputFile::open (options.input, error);
            if (file == nullptr)
                RenderOptions::fail (error);
            if (options.keepFormat)
                format = formatOf (*file);
        }

        SignalSource& get() const
        {
            return file != nullptr ? static_cast<SignalSource&> (*file) : *generated;
        }

        std::unique_ptr<InputFile> file;
        std::unique_ptr<SignalSource> generated;
        SampleFormat format;
    };
} // namespace

void RenderCommand::render (const RenderOptions& options, const std::atomic<bool>& stop)
{
    const RenderInput source (options);
    auto& input = source.get();

    if (const auto problem = OutputFile::check (options.output, options.input); problem.isNotEmpty())
        RenderOptions::fail (problem);

    const auto rate = input.getSampleRate();
    const auto channels = input.getNumChannels();
    auto plugin = loadPlugin (options, rate);
    const ParameterTable table (*plugin);
    const auto settings = applySettings (options, table);
    const auto latency = preparePlugin (*plugin, rate, channels, options.block);

    printStart (*plugin, input, source.file.get(), settingsReport::lines (table, settings), latency);

    juce::String error;
    auto output =
        OutputFile::create (options.output, rate, channels, source.format, input.getLengthInSamples(), error);
    if (output == nullptr)
        RenderOptions::fail (error);

    Progress progress (std::cerr, Progress::stderrIsTerminal());
    Renderer renderer (*plugin, options.block, latency);
    const auto rendered = renderer.run (input, *output, progress, stop, error);
    progress.finish();
    plugin->release();

    if (! rendered || ! output->commit (error))
        RenderOptions::fail (error);

    printEnd (*output, renderer, (double) input.getLengthInSamples() / rate);
}

void RenderCommand::listParameters (const RenderOptions& options)
{
    auto plugin = loadPlugin (options, options.rate);
    ParameterTable (*plugin).print (std::cout);
}
} // namespace tamber::render
