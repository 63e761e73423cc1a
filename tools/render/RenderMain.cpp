// Renders audio offline through a VST3 bundle loaded as a host loads it: ./run's main job.
// --help prints the options.

#include "RenderCommand.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <iostream>

namespace
{
std::atomic<bool> stopRequested { false };

extern "C" void requestStop (int signal)
{
    stopRequested.store (true);
    std::signal (signal, SIG_DFL); // a second one ends the tool at once
}

void installSignalHandlers()
{
    // Ctrl-C, a kill and a closed terminal end the render through its own clean-up, which
    // removes the unfinished file.
    for (auto signal : { SIGINT, SIGTERM, SIGHUP })
        std::signal (signal, requestStop);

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
            juce::StringArray arguments;
            for (int i = 1; i < argc; ++i)
                arguments.add (juce::String::fromUTF8 (argv[i]));

            const auto options = RenderOptions::parse (arguments);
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
