#include "ToolProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tamber::render::test
{
namespace
{
    /** Whether a signal sent to the process is still pending there, not yet taken by a handler;
        false once the process has ended. */
    bool isPending (int pid, int signal)
    {
        std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
        const auto bit = 1ull << (signal - 1);
        bool pending = false;
        for (std::string line; std::getline (status, line);)
        {
            if (line.rfind ("State:", 0) == 0 && line.find_first_of ("ZX", 6) != std::string::npos)
                return false;
            if (line.rfind ("ShdPnd:", 0) == 0 || line.rfind ("SigPnd:", 0) == 0)
                pending = pending || (std::stoull (line.substr (7), nullptr, 16) & bit) != 0;
        }
        return pending;
    }

    /** Waits until the process has taken the signal (or ended), for at most a few seconds: signals
        of one kind sent before the first is taken would merge into one. */
    void waitUntilTaken (int pid, int signal)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (isPending (pid, signal) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
} // namespace

ToolProcess::Result ToolProcess::run (const juce::StringArray& command, const Options& options)
{
    std::vector<std::string> storage;
    for (const auto& argument : command)
        storage.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back (argument.data());
    argv.push_back (nullptr);
    const auto folder = options.folder.getFullPathName().toStdString();

    int outPipe[2] = { -1, -1 }, errPipe[2] = { -1, -1 };
    const auto closePipes = [&]
    {
        for (auto fd : { outPipe[0], outPipe[1], errPipe[0], errPipe[1] })
            if (fd >= 0)
                ::close (fd);
    };

    // Close-on-exec, so that a child started from another thread at the same time holds no end of them.
    if (::pipe2 (outPipe, O_CLOEXEC) != 0 || ::pipe2 (errPipe, O_CLOEXEC) != 0)
        return closePipes(), Result {};

    const auto pid = ::fork();
    if (pid < 0)
        return closePipes(), Result {};

    if (pid == 0)
    {
        // Only calls that are safe between fork and exec from here on.
        ::dup2 (outPipe[1], STDOUT_FILENO);
        ::dup2 (errPipe[1], STDERR_FILENO);
        // Nothing else of this process's either (JUCE's message queue keeps its descriptors open
        // across exec), so that the child's descriptors are numbered as a shell would give them.
        ::close_range (3, ~0u, 0);
        if (::chdir (folder.c_str()) != 0)
            ::_exit (126);
        if (options.fileSizeLimitBytes.has_value())
        {
            const rlimit limit { (rlim_t) *options.fileSizeLimitBytes, (rlim_t) *options.fileSizeLimitBytes };
            ::setrlimit (RLIMIT_FSIZE, &limit);
        }
        if (options.runAsUser.has_value())
            if (::setgroups (0, nullptr) != 0 || ::setgid (*options.runAsUser) != 0 ||
                ::setuid (*options.runAsUser) != 0)
                ::_exit (126);
        ::execv (argv[0], argv.data());
        ::_exit (127);
    }

    ::close (outPipe[1]);
    ::close (errPipe[1]);

    Result result;
    juce::MemoryOutputStream out, err;
    pollfd fds[] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    for (int open = 2; open > 0;)
    {
        const auto waiting = options.interrupt.has_value() && ! result.interrupted;
        if (::poll (fds, 2, options.watch ? 1 : waiting ? 20 : -1) < 0)
            break;
        if (options.watch)
            options.watch (pid, out.toUTF8());
        if (waiting && options.interrupt->when (out.toUTF8()))
            for (int i = 0; i < options.interrupt->count; ++i)
            {
                if (i > 0)
                    waitUntilTaken (pid, options.interrupt->signal);
                result.interrupted = ::kill (pid, options.interrupt->signal) == 0 || result.interrupted;
            }

        for (int i = 0; i < 2; ++i)
        {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const auto n = ::read (fds[i].fd, buffer, sizeof (buffer));
            if (n > 0)
                (i == 0 ? out : err).write (buffer, (size_t) n);
            else
            {
                ::close (fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }

    int status = 0;
    rusage usage {};
    // Without the child's status there is no exit code to report.
    const auto waited = ::wait4 (pid, &status, 0, &usage);
    result.exitCode = waited == pid && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    result.out = out.toUTF8();
    result.err = err.toUTF8();
    result.maxResidentKilobytes = usage.ru_maxrss;
    return result;
}
} // namespace tamber::render::test
