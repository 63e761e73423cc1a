#include "editor/shell/DesktopServices.h"

#include "editor/platform/ShutdownOwned.h"

#include <algorithm>
#include <optional>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tamber
{
namespace
{
    const juce::String defaultFileBrowser { "xdg-open" };

    void report (const DesktopServices::FailureCallback& onFailure, const juce::String& why)
    {
        if (onFailure)
            onFailure (why);
    }

#if JUCE_LINUX || JUCE_BSD
    /** The programs started, each watched for a failing exit just after its start and kept until
        it has ended, so that none is left a zombie. */
    class StartedPrograms : private juce::Timer
    {
    public:
        void add (pid_t pid, const juce::String& program, DesktopServices::FailureCallback onFailure)
        {
            started.push_back ({ pid, juce::Time::getMillisecondCounter(), program, std::move (onFailure) });
            startTimer (pollIntervalMs);
        }

    private:
        struct Started
        {
            pid_t pid;
            juce::uint32 startMs;
            juce::String program;
            DesktopServices::FailureCallback onFailure;
        };

        static constexpr int pollIntervalMs = 50;

        static bool isWatched (const Started& s, juce::uint32 now)
        {
            return now - s.startMs < (juce::uint32) DesktopServices::quickExitMs;
        }

        void timerCallback() override
        {
            const auto now = juce::Time::getMillisecondCounter();
            std::vector<std::pair<DesktopServices::FailureCallback, juce::String>> failures;

            for (auto it = started.begin(); it != started.end();)
            {
                int status = 0;
                const auto ended = ::waitpid (it->pid, &status, WNOHANG);

                if (ended == 0)
                {
                    ++it;
                    continue;
                }

                if (ended == it->pid && isWatched (*it, now))
                    if (const auto why = whyFailed (it->program, status))
                        failures.emplace_back (std::move (it->onFailure), *why);

                it = started.erase (it);
            }

            // Programs past their watch are reaped when the next one is watched.
            if (std::none_of (started.begin(), started.end(),
                              [now] (const Started& s) { return isWatched (s, now); }))
                stopTimer();

            for (const auto& [onFailure, why] : failures)
                report (onFailure, why);
        }

        static std::optional<juce::String> whyFailed (const juce::String& program, int status)
        {
            if (WIFEXITED (status) && WEXITSTATUS (status) != 0)
                return program + " ended at once with exit code " + juce::String (WEXITSTATUS (status)) + ".";

            if (WIFSIGNALED (status))
                return program + " was stopped at once by signal " + juce::String (WTERMSIG (status)) + ".";

            return std::nullopt;
        }

        std::vector<Started> started;
    };

    /** Starts the program with the folder as its argument. posix_spawnp, unlike a fork followed by
        exec in the child, reports a program that cannot be run as the start's own failure. */
    void start (const juce::String& program, const juce::File& folder,
                DesktopServices::FailureCallback onFailure)
    {
        auto programName = program.toStdString();
        auto path = folder.getFullPathName().toStdString();
        char* arguments[] = { programName.data(), path.data(), nullptr };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

        pid_t pid = 0;
        const auto error = ::posix_spawnp (&pid, programName.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy (&actions);

        if (error != 0)
            report (onFailure,
                    program + " could not be started: " + juce::String (std::strerror (error)) + ".");
        else
            ShutdownOwned<StartedPrograms>::get().add (pid, program, std::move (onFailure));
    }
#endif

    void openInFileBrowser (const juce::File& folder, DesktopServices::FailureCallback onFailure)
    {
        // A file in the folder's place would be run as a program.
        if (! folder.isDirectory())
        {
            report (onFailure, folder.getFullPathName() + " is not a folder.");
            return;
        }

#if JUCE_LINUX || JUCE_BSD
        // JUCE's own way hands the path to a shell, which would expand a "$" or a backtick in it.
        start (DesktopServices::fileBrowserProgram, folder, std::move (onFailure));
#else
        if (! folder.startAsProcess())
            report (onFailure, "The file browser could not be started.");
#endif
    }

    bool anyMouseButtonDown()
    {
        return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    }
} // namespace

std::function<void (const juce::File&, DesktopServices::FailureCallback)> DesktopServices::showFolder =
    openInFileBrowser;
std::function<bool()> DesktopServices::isMouseButtonDownNow = anyMouseButtonDown;
juce::String DesktopServices::fileBrowserProgram = defaultFileBrowser;

void DesktopServices::restoreDefaults()
{
    showFolder = openInFileBrowser;
    isMouseButtonDownNow = anyMouseButtonDown;
    fileBrowserProgram = defaultFileBrowser;
}
} // namespace tamber
