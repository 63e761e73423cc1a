// Renders audio offline through a VST3 bundle loaded as a host loads it: ./run's main job.
// --help prints the options.

#include "RenderCommand.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <signal.h>

namespace
{
std::atomic<bool> stopRequested { false };

extern "C" void requestStop (int) { stopRequested.store (true); }

void installSignalHandlers()
{
    // Ctrl-C, a kill and a closed terminal end the render through its own clean-up, which
    // removes the unfinished file; so does every further one, so that nothing cuts the clean-up
    // short.
    struct sigaction stop
    {
    };
    stop.sa_handler = requestStop;
    stop.sa_flags = SA_RESTART; // the handler stays for every signal that follows
    sigemptyset (&stop.sa_mask);
    for (auto signal : { SIGINT, SIGTERM, SIGHUP })
        ::sigaction (signal, &stop, nullptr);

    // A file-size limit then fails the write with a reason instead of killing the tool mid-file.
    std::signal (SIGXFSZ, SIG_IGN);
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    installSignalHandlers();

    using tamber::render::RenderCommand;
    using tamber::render::RenderOptions;

    return juce::ConsoleApplication::invokeCatchingFailures (
        [&]
        {
            const auto options = RenderOptions::parse (RenderOptions::readArguments (argc, argv));
            switch (options.command)
            {
                case RenderOptions::Command::help:
                    std::cout << RenderOptions::usage() << std::endl;
                    break;
                case RenderOptions::Command::listParameters:
                    RenderCommand::listParameters (options);
                    break;
                case RenderOptions::Command::render:
                    RenderCommand::render (options, stopRequested);
                    break;
            }
            return 0;
        });
}
