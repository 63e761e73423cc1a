#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace tamber::render::test
{
/** Runs a program as a child process and waits for it: in a folder of its choosing, with its
    stdout and stderr kept apart and no other descriptor of this process, optionally under a
    file-size limit or as another user, optionally sent a signal once a condition holds or watched
    while it runs. */
struct ToolProcess
{
    /** A signal sent once `when` holds, given the child's stdout so far; asked every 20 ms. With
        a count above 1, that many are sent one after another, each once the child has taken the
        one before, as from a key held down: the later ones arrive while the child deals with the
        first. */
    struct Interrupt
    {
        int signal = 0;
        std::function<bool (const juce::String& outSoFar)> when;
        int count = 1;
    };

    struct Options
    {
        juce::File folder;                      // the child's current folder
        std::optional<long> fileSizeLimitBytes; // RLIMIT_FSIZE
        std::optional<unsigned> runAsUser;      // user and group ID (needs root)
        std::optional<Interrupt> interrupt;

        /** Called every millisecond while the child runs, with its process ID and stdout so far. */
        std::function<void (int pid, const juce::String& outSoFar)> watch;
    };

    struct Result
    {
        int exitCode = -1; // -1 when it did not exit normally
        juce::String out, err;
        long maxResidentKilobytes = 0;
        bool interrupted = false; // the signal was sent
    };

    static Result run (const juce::StringArray& command, const Options& options);
};
} // namespace tamber::render::test
