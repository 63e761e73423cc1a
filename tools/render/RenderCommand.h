#pragma once

#include "RenderOptions.h"

#include <atomic>

namespace tamber::render
{
/** The tool's two jobs on a loaded plug-in: rendering, with every check made before the first
    block (input, output, parameter values), and listing the parameters. A failure ends the tool
    through RenderOptions::fail. */
struct RenderCommand
{
    /** Renders as the options say and prints what was done; `stop` cuts the render short. */
    static void render (const RenderOptions& options, const std::atomic<bool>& stop);

    /** Prints the plug-in's parameters. */
    static void listParameters (const RenderOptions& options);
};
} // namespace tamber::render
