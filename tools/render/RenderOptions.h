#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace tamber::render
{
/** The tool's command line, read from JUCE's ArgumentList: what to render, where to, and how.
    Every option and every stray argument is checked; a mistake ends the tool through
    juce::ConsoleApplication::fail with the message and the usage. Relative paths resolve against
    the current folder (./run runs the tool from the folder it was run from). */
struct RenderOptions
{
    juce::File plugin;
    juce::File input; // none: the generated test signal
    juce::File output;
    std::vector<std::pair<juce::String, juce::String>> settings; // (parameter ID, typed text), in order
    double rate = 48000.0;
    double seconds = 8.0;
    int block = 512;
    bool keepFormat = false;

    /** Reads the render's options; the help and parameter-list commands read theirs here too. */
    static RenderOptions parse (const juce::ArgumentList& args);

    /** The usage with every option. */
    static juce::String usage();

    /** Ends the tool with `message` and the usage. */
    [[noreturn]] static void failWithUsage (const juce::String& message);

    /** Ends the tool with `message`. */
    [[noreturn]] static void fail (const juce::String& message);
};
} // namespace tamber::render
