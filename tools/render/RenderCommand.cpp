/*
 * Runs the render and parameter-listing jobs and makes every check that can fail before any audio
 * is processed. render opens the input (a file or a generated test signal) and any side-chain
 * file, and checks the output path. It then loads the plug-in at the input's rate, reads and
 * applies every --set value through a ParameterTable, refuses a side-chain switch left on without
 * a key file, and prepares the plug-in to learn its latency. Only after that is the output file
 * created and the Renderer run, and the output is committed only when the run succeeds. Every
 * failure goes through RenderOptions::fail, which does not return.
 */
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
    // For a render the rate passed is the input's rate; for listing it is the --rate value.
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
        // 1 gives "mono", 2 gives "stereo" and 6 gives "6 channels".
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
        // Floating-point input, or fixed point wider than 24 bits, is written as 32-bit float.
        // Other fixed point is rounded up to 8, 16 or 24 bits, so 12-bit input becomes 16-bit.
        if (floatingPoint || bits > 24)
            return { 32, true };
        return { bits <= 8 ? 8 : bits <= 16 ? 16 : 24, false };
    }

    /** A source as the report lists it: what it is, its channels, rate, format and length. */
    juce::String sourceText (const SignalSource& source, const InputFile* file)
    {
        auto text = source.describe() + ": " + describe (source);
        if (file != nullptr)
            text << ", " << file->getFormat().describe();
        // The length in seconds comes from the sample count: 96000 samples at 48000 Hz reads "2.00
        // s".
        text << ", " << secondsText ((double) source.getLengthInSamples() / source.getSampleRate());
        if (file != nullptr && file->isLengthFromFileEnd())
            text << " (its header gives no length, as when written through a pipe: read to the end of the "
                    "file)";
        return text;
    }

    /** The side-chain file as the report lists it, with what is done where its length differs. */
    juce::String sidechainText (const InputFile& sidechain, const SignalSource& input)
    {
        auto text = sourceText (sidechain, &sidechain);
        // Positive when the side-chain is shorter than the input. An input of 48000 samples
        // against a side-chain of 24000 gives 24000, which at 48000 Hz reads "padded with 0.50 s
        // of silence".
        const auto difference = input.getLengthInSamples() - sidechain.getLengthInSamples();
        // The input's rate serves both files, since openSidechain has refused a side-chain at any
        // other rate.
        const auto seconds = secondsText ((double) std::abs (difference) / input.getSampleRate());
        if (difference > 0)
            text << " (shorter than the input: padded with " << seconds << " of silence)";
        else if (difference < 0)
            text << " (longer than the input: its last " << seconds << " are not used)";
        return text;
    }

    /** What is about to be rendered: the plug-in, the input and side-chain, the values applied and
        the latency. */
    void printStart (host::HostedPlugin& plugin, const SignalSource& input, const InputFile* file,
                     const InputFile* sidechain, const juce::StringArray& settings, int latency)
    {
        const auto& d = plugin.description();
        std::cout << "Plug-in:  " << d.name << " " << d.version << " by " << d.manufacturerName << "\n"
                  << "Input:    " << sourceText (input, file) << "\n";
        if (sidechain != nullptr)
            std::cout << "Sidechain: " << sidechainText (*sidechain, input) << "\n";
        // With no settings the line ends here. Otherwise the first setting follows on the same
        // line, and later ones are indented to line up under it.
        std::cout << "Settings: " << (settings.isEmpty() ? "the plug-in's defaults\n" : "");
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

        // Clipping is reported only for fixed-point output, because float samples can hold values
        // beyond full scale.
        if (! format.floatingPoint)
            std::cout << "Clipped:  "
                      << (output.getClippedSamples() > 0
                              ? juce::String (output.getClippedSamples()) + " samples at full scale"
                              : juce::String ("none"))
                      << "\n";

        // A floor of one microsecond keeps the real-time factor finite for a render that took no
        // measurable time.
        const auto elapsed = juce::jmax (1.0e-6, renderer.getElapsedSeconds());
        std::cout << "Rendered " << secondsText (seconds) << " in " << secondsText (elapsed) << ": "
                  << juce::String (seconds / elapsed, 1) << "x real time" << std::endl;
    }

    using Values = std::vector<std::pair<juce::AudioProcessorParameter*, float>>;

    /** Reads every --set value before anything is applied: one that cannot be read ends the tool. */
    Values readSettings (const RenderOptions& options, const ParameterTable& table)
    {
        Values values;

        // Every value is looked up and parsed here, so a bad one ends the tool before any
        // parameter has changed.
        for (const auto& [id, text] : options.settings)
        {
            auto* parameter = table.find (id);
            if (parameter == nullptr)
                RenderOptions::fail ("the plug-in has no parameter \"" + id + "\" (--parameters lists them)");

            // ValueParser gives either a normalised value ready for the parameter or an error text
            // to show.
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
        // values holds one entry for each options.settings entry, in the same order, so index i
        // pairs each parameter with the ID typed for it.
        for (size_t i = 0; i < values.size(); ++i)
        {
            values[i].first->setValueNotifyingHost (values[i].second);
            settings.emplace_back (options.settings[i].first, values[i].first);
        }
        return settings;
    }

    juce::AudioChannelSet channelSet (int channels)
    {
        return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    }

    /** Prepares the plug-in for an offline render in the input's layout, with its side-chain input
        on when there is a side-chain file; returns the latency it reports for the settings applied. */
    int preparePlugin (host::HostedPlugin& plugin, double rate, int channels, int keyChannels, int block)
    {
        // Set before prepare, so that preparation already sees the non-realtime mode.
        plugin.instance().setNonRealtime (true);
        auto layout = plugin.mainLayout (channelSet (channels));
        auto what = channelsText (channels) + " layout";
        if (keyChannels > 0)
        {
            // Input bus 1 is taken as the side-chain; a layout with only a main input bus has
            // nowhere to send the key signal.
            if (layout.inputBuses.size() < 2)
                RenderOptions::fail ("the plug-in has no side-chain input for --sidechain");
            // The side-chain bus gets the key file's own channel count, independent of the main
            // layout.
            layout.inputBuses.getReference (1) = channelSet (keyChannels);
            what << " with a " << channelsText (keyChannels) << " side-chain";
        }
        if (! plugin.prepare (rate, block, layout))
            RenderOptions::fail ("the plug-in refused the " + what);

        return plugin.reportedLatency();
    }

    /** Refuses a setting that makes the plug-in listen to its side-chain input when no side-chain
        file is given: it would render against silence. */
    void checkSidechainIsGiven (const RenderOptions& options, const ParameterTable& table)
    {
        // When a side-chain file is given, a switch that is on is what is wanted, so there is
        // nothing to check.
        if (options.sidechain != juce::File())
            return;
        if (const auto id = table.sidechainSwitchOn(); id.isNotEmpty())
            RenderOptions::fail (id + " is on: the plug-in then listens to its side-chain input, which "
                                      "would hear silence; give the key signal with --sidechain <file>");
    }

    /** What is rendered: the input file (opened and checked) or the generated test signal, and
        the sample format to write. */
    struct RenderInput
    {
        explicit RenderInput (const RenderOptions& options)
        {
            // With no input file, a test signal is generated at --rate, its length rounded to
            // whole samples: 8 s at 48000 Hz gives 384000 samples.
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
            // Without --keep-format, format stays default-constructed.
            if (options.keepFormat)
                format = formatOf (*file);
        }

        SignalSource& get() const
        {
            // The constructor sets exactly one of file and generated, because a failed open ends
            // the tool.
            return file != nullptr ? static_cast<SignalSource&> (*file) : *generated;
        }

        std::unique_ptr<InputFile> file;
        std::unique_ptr<SignalSource> generated;
        SampleFormat format;
    };

    /** The side-chain file, opened and checked as the input is, at the input's rate; null when
        none is given. */
    std::unique_ptr<InputFile> openSidechain (const RenderOptions& options, const SignalSource& input)
    {
        if (options.sidechain == juce::File())
            return {};

        juce::String error;
        auto sidechain = InputFile::open (options.sidechain, error);
        if (sidechain == nullptr)
            RenderOptions::fail (error);
        // The rates must match exactly, because the plug-in is prepared at one rate: the input's.
        if (sidechain->getSampleRate() != input.getSampleRate())
            RenderOptions::fail (options.sidechain.getFullPathName() + " is at " +
                                 juce::String (sidechain->getSampleRate()) +
                                 " Hz: the side-chain must be at the input's rate, " +
                                 juce::String (input.getSampleRate()) + " Hz");
        return sidechain;
    }
} // namespace

void RenderCommand::render (const RenderOptions& options, const std::atomic<bool>& stop)
{
    // The input is opened first, because its rate and channel count decide how the plug-in is
    // loaded and prepared.
    const RenderInput source (options);
    auto& input = source.get();
    const auto sidechain = openSidechain (options, input);

    // The output path is checked against the input and side-chain paths before the plug-in is
    // loaded.
    if (const auto problem = OutputFile::check (options.output, options.input, options.sidechain);
        problem.isNotEmpty())
        RenderOptions::fail (problem);

    const auto rate = input.getSampleRate();
    const auto channels = input.getNumChannels();
    auto plugin = loadPlugin (options, rate);
    const ParameterTable table (*plugin);
    // Settings are applied before checkSidechainIsGiven, which reads switch states they may have
    // turned on, and before preparePlugin, whose latency is reported for them.
    const auto settings = applySettings (options, table);
    checkSidechainIsGiven (options, table);
    const auto latency = preparePlugin (
        *plugin, rate, channels, sidechain != nullptr ? sidechain->getNumChannels() : 0, options.block);

    printStart (*plugin, input, source.file.get(), sidechain.get(), settingsReport::lines (table, settings),
                latency);

    juce::String error;
    // The output is created only after every check has passed and the start has been printed. Its
    // length is given up front as the input's sample count.
    auto output =
        OutputFile::create (options.output, rate, channels, source.format, input.getLengthInSamples(), error);
    if (output == nullptr)
        RenderOptions::fail (error);

    Progress progress (std::cerr, Progress::stderrIsTerminal());
    // The Renderer gets the latency so it can compensate for it, as the start report says.
    Renderer renderer (*plugin, options.block, latency);
    const auto rendered = renderer.run (input, sidechain.get(), *output, progress, stop, error);
    // The progress line is cleared and the plug-in released whether or not the render succeeded,
    // before any failure message is printed.
    progress.finish();
    plugin->release();

    // If run fails, commit is skipped and run's error is reported; otherwise any error comes from
    // commit.
    if (! rendered || ! output->commit (error))
        RenderOptions::fail (error);

    // The seconds come from the input's length, the same length the output was created with.
    printEnd (*output, renderer, (double) input.getLengthInSamples() / rate);
}

void RenderCommand::listParameters (const RenderOptions& options)
{
    // Listing loads at --rate, or at its default, since there is no input to take a rate from.
    auto plugin = loadPlugin (options, options.rate);
    ParameterTable (*plugin).print (std::cout);
}
} // namespace tamber::render
