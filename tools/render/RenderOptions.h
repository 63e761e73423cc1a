#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace tamber::render
{
/** The tool's command line: what to do, what to render, where to, and how. Every argument is
    checked: a mistake ends the tool with the reason, a pointer to the usage and exit code 2 (the
    usual code for a usage error). Only "-h" and "--help" exactly ask for the usage. Relative paths
    resolve against the current folder (./run runs the tool from the folder it was run from). */
struct RenderOptions
{
    enum class Command
    {
        render,
        help,
        listParameters
    };

    Command command = Command::render;
    juce::File plugin;
    juce::File input; // none: the generated test signal
    juce::File output;
    juce::File sidechain;                                        // none: the side-chain input stays off
    std::vector<std::pair<juce::String, juce::String>> settings; // (parameter ID, typed text), in order
    double rate = 48000.0;
    double seconds = 8.0;
    int block = 512;
    bool keepFormat = false;

    /** The program's arguments (those after its name) as text; a mistake when one is not valid
        UTF-8, which the tool's text and file names cannot hold byte for byte. */
    static juce::StringArray readArguments (int argc, const char* const* argv);

    /** Reads the arguments that follow the program's name. */
    static RenderOptions parse (const juce::StringArray& arguments);

    /** The usage with every option. */
    static juce::String usage();

    /** Ends the tool with `message`, a pointer to the usage and exit code 2. */
    [[noreturn]] static void failWithUsage (const juce::String& message);

    /** Ends the tool with `message` and exit code 1. */
    [[noreturn]] static void fail (const juce::String& message);
};
} // namespace tamber::render
