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
    // Ctrl-C ends the render through its own clean-up, which removes the unfinished file.
    std::signal (SIGINT, requestStop);
    std::signal (SIGTERM, requestStop);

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
            // ArgumentList drops empty arguments, which would shift the meaning of the ones after.
            juce::StringArray arguments;
            for (int i = 1; i < argc; ++i)
            {
                arguments.add (juce::String::fromUTF8 (argv[i]));
                if (arguments[i - 1].trim().isEmpty())
                    RenderOptions::failWithUsage (
                        "an empty argument" +
                        (i > 1 ? " after \"" + arguments[i - 2] + "\"" : juce::String (" comes first")));
            }

            juce::ConsoleApplication app;
            app.addCommand ({ "--help|-h", "--help", "prints the usage", {}, [] (const juce::ArgumentList&) {
                                 std::cout << RenderOptions::usage() << std::endl;
                             } });
            app.addCommand ({ "--parameters",
                              "--parameters",
                              "lists the parameters",
                              {},
                              [] (const juce::ArgumentList& args)
                              { RenderCommand::listParameters (RenderOptions::parse (args)); } });
            app.addDefaultCommand (
                { {}, "[input] [options]", "renders", {}, [] (const juce::ArgumentList& args) {
                     RenderCommand::render (RenderOptions::parse (args), stopRequested);
                 } });

            return app.findAndRunCommand (juce::ArgumentList (juce::String::fromUTF8 (argv[0]), arguments));
        });
}
