/*
 * Turns the command line into a RenderOptions value and ends the tool at the first mistake.
 * readArguments decodes argv as UTF-8. parse returns help at once when -h or --help appears
 * anywhere. Otherwise it refuses empty arguments and hands the rest to ArgumentReader, which reads
 * options and the input path in order and then checks combinations. The options table drives
 * lookup, value handling and the usage text alike. fail and failWithUsage exit with codes 1 and 2
 * through ConsoleApplication::fail, which throws to the handler main sets up.
 */
#include "RenderOptions.h"

#include "RenderLimits.h"
#include "TypedNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

namespace tamber::render
{
namespace
{
    // A row of the table that findOption, valueOf and usage all read.
    struct Option
    {
        const char* name;  // as typed, before any "=value"
        const char* shown; // in the usage
        const char* value; // empty for a switch
        const char* help;  // lines after the first indented
    };

    // The usage lists the options in this order, after the input line.
    const Option options[] = {
        { "--output", "--output <file>", "<file>",
          "the WAV file to write (default out/render.wav); an existing file is\n"
          "replaced only once the render is complete" },
        { "--set", "--set <id>=<text>", "<id>=<text>",
          "a parameter's value: a number with or without one of its units\n"
          "(b1_threshold=-30, xover2=1.5kHz, b1_ratio=4:1) or a choice by name\n"
          "(phaseMode=Linear); repeat it for more parameters" },
        { "--sidechain", "--sidechain <file>", "<file>",
          "audio for the plug-in's side-chain (key) input, read as the input\n"
          "is: mono or stereo, at the input's rate; a shorter file is padded\n"
          "with silence" },
        { "--block", "--block <samples>", "<samples>", "host block size, 1 to 65536 (default 512)" },
        { "--rate", "--rate <Hz>", "<Hz>",
          "sample rate of the generated signal, 8000 to 768000 (default 48000)" },
        { "--seconds", "--seconds <s>", "<s>",
          "length of the generated signal in seconds, up to 3600 (default 8)" },
        { "--keep-format", "--keep-format", "",
          "write the input file's sample format instead of 32-bit float" },
        { "--parameters", "--parameters", "",
          "list the plug-in's parameters: ID, name, values, unit, default" },
        { "--help", "--help, -h", "", "print this help" },
        { "--plugin", "--plugin <bundle>", "<bundle>",
          "the VST3 bundle to render through (./run passes the installed one)" },
    };

    // Checked before anything else is read, so help is printed even for a command line with
    // mistakes elsewhere.
    bool asksForHelp (const juce::String& argument) { return argument == "-h" || argument == "--help"; }

    /** The option an argument names, exactly (a long option's "=value" aside), or null. */
    const Option* findOption (const juce::String& argument)
    {
        // Only the part before "=" is compared, so "--output=a.wav" finds --output. The match is
        // exact, with no abbreviations.
        const auto name = argument.upToFirstOccurrenceOf ("=", false, false);
        for (const auto& option : options)
            if (name == option.name)
                return &option;
        return nullptr;
    }

    bool takesNumber (const Option& option)
    {
        const juce::String name (option.name);
        // Only these options may take a next argument that begins with "-", so "--block -1"
        // reports a wrong number rather than a missing value.
        return name == "--block" || name == "--rate" || name == "--seconds";
    }

    /** "-1" after a numeric option is its (wrong) value, not an option. */
    bool isNegativeNumber (const juce::String& argument)
    {
        const auto number = TypedNumber::read (argument);
        // "-1" and "-2.5" count as negative numbers; "-x" and "--rate" do not, because a number
        // must be found with nothing left after it.
        return argument.startsWithChar ('-') && number.found && number.rest.isEmpty();
    }

    /** A finite number with nothing after it, read as --set reads the number of a value. */
    bool readNumber (const juce::String& text, double& value)
    {
        const auto number = TypedNumber::read (text);
        value = number.value;
        // A value that is not finite is refused even when the whole text was read as a number.
        return number.found && number.rest.isEmpty() && std::isfinite (value);
    }

    double numberFor (const Option& option, const juce::String& text, double min, double max,
                      const juce::String& range)
    {
        double value = 0.0;
        // Both ends are inclusive, so --seconds 0 passes here and is refused later as shorter than
        // one sample.
        if (! readNumber (text, value) || ! (value >= min && value <= max))
            RenderOptions::failWithUsage (juce::String (option.name) + " " + text + ": it takes " + range);
        return value;
    }

    juce::File resolved (const juce::String& path)
    {
        // Relative paths are resolved against the working directory at the time of parsing.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** An empty argument would otherwise pass for a missing one and shift what follows. */
    void refuseEmptyArguments (const juce::StringArray& args)
    {
        // Whitespace-only arguments are refused as well, because the test trims first.
        for (int i = 0; i < args.size(); ++i)
            if (args[i].trim().isEmpty())
                RenderOptions::failWithUsage ("an empty argument" + (i > 0 ? " after \"" + args[i - 1] + "\""
                                                                           : juce::String (" comes first")));
    }

    /** Reads the arguments in order into the options, ending the tool at the first mistake, then
        checks what only the whole command line shows. */
    class ArgumentReader
    {
    public:
        explicit ArgumentReader (const juce::StringArray& arguments)
            : args (arguments)
        {
        }

        RenderOptions read()
        {
            // i is passed by reference to readOption, which moves it past a value taken from the
            // next argument.
            for (int i = 0; i < args.size(); ++i)
            {
                // Any argument starting with "-" is read as an option, so an input path cannot
                // begin with "-".
                if (args[i].startsWithChar ('-'))
                    readOption (i);
                else
                    readInput (args[i]);
            }

            checkTogether();

            // The default output is resolved against the working directory, like any given path.
            if (result.output == juce::File())
                result.output = resolved ("out/render.wav");

            return result;
        }

    private:
        void readInput (const juce::String& arg)
        {
            // A second bare argument is refused rather than replacing the first.
            if (result.input != juce::File())
                RenderOptions::failWithUsage ("a second input \"" + arg + "\": the tool renders one file");
            result.input = resolved (arg);
        }

        /** The option args[i] names, with its value (which may be the next argument: i then moves
            on to it). */
        void readOption (int& i)
        {
            const auto& arg = args[i];
            const auto* option = findOption (arg);
            if (option == nullptr)
                RenderOptions::failWithUsage ("unknown option " + arg);

            const juce::String name (option->name);
            // --set is the only option that may repeat; a repeated ID within --set is caught in
            // applySetting instead.
            if (name != "--set" && given.contains (name))
                RenderOptions::failWithUsage (name + " is given twice");
            // given keeps each option once, in the order first seen, for the list in
            // checkTogether.
            given.addIfNotAlreadyThere (name);

            apply (*option, valueOf (*option, i));
        }

        juce::String valueOf (const Option& option, int& i) const
        {
            const auto& arg = args[i];
            const juce::String name (option.name);

            // Switches refuse an "=value" form, such as --keep-format=yes.
            if (juce::String (option.value).isEmpty())
            {
                if (arg.containsChar ('='))
                    RenderOptions::failWithUsage (name + " takes no value");
                return {};
            }

            juce::String value;
            // The value is taken from "=" first. Otherwise it is the next argument, unless that
            // looks like an option; for numeric options a negative number is still taken, so
            // "--rate -5" reaches the range check.
            if (arg.containsChar ('='))
                value = arg.fromFirstOccurrenceOf ("=", false, false);
            else if (i + 1 < args.size() && (! args[i + 1].startsWithChar ('-') ||
                                             (takesNumber (option) && isNegativeNumber (args[i + 1]))))
                value = args[++i];

            // An empty value covers "--output=", a last argument with nothing after it, and a next
            // argument that starts with "-".
            if (value.isEmpty())
            {
                auto message = name + " is missing its value " + option.value;
                // The hint is added only when the next argument is not a known option. With "--set
                // -x=1", for example, it suggests writing --set=-x=1.
                if (i + 1 < args.size() && findOption (args[i + 1]) == nullptr)
                    message << ": \"" << args[i + 1] << "\" starts with \"-\", so it is read as an option; "
                            << "write " << name << "=" << args[i + 1] << " to give it as the value";
                RenderOptions::failWithUsage (message);
            }
            return value;
        }

        void apply (const Option& option, const juce::String& value)
        {
            const juce::String name (option.name);

            if (name == "--output")
                applyOutput (value);
            else if (name == "--plugin")
                result.plugin = resolved (value);
            else if (name == "--sidechain")
                result.sidechain = resolved (value);
            else if (name == "--set")
                applySetting (value);
            else if (name == "--block")
                applyBlock (option, value);
            else if (name == "--rate")
                applyRate (option, value);
            else if (name == "--seconds")
            {
                // The range allows 0 here; checkTogether later refuses a length under one sample.
                result.seconds =
                    numberFor (option, value, 0.0, limits::maxSeconds, "more than 0 and up to 3600 s");
                secondsGiven = true;
            }
            else if (name == "--keep-format")
                result.keepFormat = true;
            else if (name == "--parameters")
                result.command = RenderOptions::Command::listParameters;
        }

        void applyOutput (const juce::String& value)
        {
            // A trailing slash, as in "out/", marks a folder.
            if (value.endsWithChar ('/'))
                RenderOptions::failWithUsage ("--output " + value +
                                              " names a folder: --output takes a file name");
            result.output = resolved (value);
        }

        void applySetting (const juce::String& value)
        {
            // The ID is the text before the first "=", trimmed, and the text is everything after
            // it. So "--set ratio=4:1" gives ID "ratio" and text "4:1", and a text may itself
            // contain "=".
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            if (! value.containsChar ('=') || id.isEmpty())
                RenderOptions::failWithUsage ("--set " + value +
                                              ": it takes <id>=<text>, as in --set b1_threshold=-30");
            // insert returns false for an ID already present. IDs are compared exactly, case
            // included.
            if (! settingIds.insert (id).second)
                RenderOptions::failWithUsage ("--set " + id + " is given twice");
            // Settings keep their command-line order, which applySettings relies on to pair each
            // one with its parameter.
            result.settings.emplace_back (id, value.fromFirstOccurrenceOf ("=", false, false).trim());
        }

        void applyBlock (const Option& option, const juce::String& value)
        {
            const auto range = "a whole number of samples from 1 to 65536";
            const auto block = numberFor (option, value, limits::minBlock, limits::maxBlock, range);
            // A fraction such as 512.5 passes the range test and is refused here with the same
            // message.
            if (block != std::floor (block))
                RenderOptions::failWithUsage ("--block " + value + ": it takes " + range);
            result.block = (int) block;
        }

        void applyRate (const Option& option, const juce::String& value)
        {
            // A WAV file holds a whole number of hertz.
            const auto range = "a whole number of hertz from 8000 to 768000";
            // The value is stored before the whole-number test, but a fraction still ends the
            // tool.
            result.rate = numberFor (option, value, limits::minRate, limits::maxRate, range);
            if (result.rate != std::floor (result.rate))
                RenderOptions::failWithUsage ("--rate " + value + ": it takes " + range);
            rateGiven = true;
        }

        /** What is refused only in combination: a file's rate and length are its own, and a
            generated signal has no format to keep. */
        void checkTogether() const
        {
            // The --plugin check comes first, so its message comes before any about combinations.
            if (result.plugin == juce::File())
                RenderOptions::failWithUsage (
                    "--plugin <bundle.vst3> is required (./run passes the installed bundle)");

            const auto generated = result.input == juce::File();
            // --parameters accepts only --plugin beside it. "--parameters --block 256 in.wav" is
            // refused with "an input file, --block" listed.
            if (result.command == RenderOptions::Command::listParameters)
            {
                juce::StringArray others;
                if (! generated)
                    others.add ("an input file");
                for (const auto& name : given)
                    if (name != "--parameters" && name != "--plugin")
                        others.add (name);
                if (! others.isEmpty())
                    RenderOptions::failWithUsage (
                        "--parameters only lists the parameters and renders nothing: "
                        "give it no input file and no option but --plugin (given: " +
                        others.joinIntoString (", ") + ")");
            }
            if (! generated && rateGiven)
                RenderOptions::failWithUsage (
                    "--rate sets the generated signal's rate: a file renders at its own rate");
            if (! generated && secondsGiven)
                RenderOptions::failWithUsage (
                    "--seconds sets the generated signal's length: a file renders whole");
            if (generated && result.keepFormat)
                RenderOptions::failWithUsage (
                    "--keep-format keeps an input file's format: give an input file");
            // The length must round to at least one sample. 0.00001 s at 48000 Hz is 0.48 samples,
            // which rounds to 0.
            if (generated && std::llround (result.rate * result.seconds) < 1)
                RenderOptions::failWithUsage ("--seconds " + juce::String (result.seconds) +
                                              " is shorter than one sample");
        }

        // A reference, so the reader must not outlive the array it was built from, as in parse.
        const juce::StringArray& args;
        RenderOptions result;
        juce::StringArray given; // the options given, in order
        std::set<juce::String> settingIds;
        bool rateGiven = false, secondsGiven = false;
    };
} // namespace

void RenderOptions::fail (const juce::String& message)
{
    // Exit code 1 is for a refused file or value, as the usage says.
    juce::ConsoleApplication::fail ("tamber-render: " + message, 1);
    // Never reached; it lets callers treat fail as not returning.
    std::abort(); // fail() throws
}

void RenderOptions::failWithUsage (const juce::String& message)
{
    // Exit code 2 is for a mistake in the command line.
    juce::ConsoleApplication::fail (
        "tamber-render: " + message + "\nUsage: ./run [input] [options] (--help lists every option)", 2);
    std::abort(); // fail() throws
}

juce::String RenderOptions::usage()
{
    juce::String text;
    text << "Usage: ./run [input] [options]\n"
         << "       tamber-render --plugin <bundle.vst3> [input] [options]\n\n"
         << "Renders audio offline through the plug-in, as a host does when it bounces: the input\n"
         << "file, or without one a generated test signal, into a WAV file (32-bit float unless\n"
         << "--keep-format). Relative paths are read from the folder ./run is run from. A mistake\n"
         << "in the command line ends it with exit code 2, a refused file or value with 1.\n\n";

    const auto line = [&text] (const juce::String& shown, const juce::String& help)
    {
        auto lines = juce::StringArray::fromLines (help);
        // Names are padded to 22 columns after a two-space indent, so continuation lines start at
        // column 24, under the first help line.
        text << "  " << shown.paddedRight (' ', 22) << lines[0] << "\n";
        for (int i = 1; i < lines.size(); ++i)
            text << juce::String().paddedRight (' ', 24) << lines[i] << "\n";
    };

    line ("input", "the audio file to render: WAV (PCM or float, RIFF, RF64 or BW64) or\n"
                   "AIFF (or AIFF-C); mono or stereo, 8000 to 768000 Hz");
    for (const auto& option : options)
        line (option.shown, option.help);

    // trimEnd drops the newline after the last option.
    return text.trimEnd();
}

juce::StringArray RenderOptions::readArguments (int argc, const char* const* argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        // An argument that is not valid UTF-8 ends the tool before any argument is used.
        if (! juce::CharPointer_UTF8::isValidString (argv[i], std::numeric_limits<int>::max()))
        {
            // Shown as typed in a shell's $'...', so that the user sees which bytes are meant.
            juce::String shown;
            for (const auto* c = argv[i]; *c != 0; ++c)
                shown << ((unsigned char) *c < 0x80
                              ? juce::String::charToString ((juce::juce_wchar) *c)
                              : "\\x" + juce::String::toHexString ((int) (unsigned char) *c));
            failWithUsage ("\"" + shown +
                           "\" is not valid UTF-8: the tool takes its arguments, file names "
                           "among them, as UTF-8 text");
        }
        arguments.add (juce::String::fromUTF8 (argv[i]));
    }
    return arguments;
}

RenderOptions RenderOptions::parse (const juce::StringArray& args)
{
    if (std::any_of (args.begin(), args.end(), asksForHelp))
    {
        RenderOptions result;
        result.command = Command::help;
        return result;
    }

    // Empty arguments are refused before reading starts, because valueOf would otherwise take one
    // as a value.
    refuseEmptyArguments (args);
    return ArgumentReader (args).read();
}
} // namespace tamber::render
