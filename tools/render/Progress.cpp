/*
 * Draws a render's progress on one line with carriage returns, throttling redraws by elapsed time
 * rather than by sample count.
 */
#include "Progress.h"

#include <unistd.h>

namespace tamber::render
{
Progress::Progress (std::ostream& o, bool e)
    : out (o)
    , enabled (e)
{
}

bool Progress::stderrIsTerminal() { return ::isatty (STDERR_FILENO) == 1; }

void Progress::update (juce::int64 done, juce::int64 total, double sampleRate, double elapsedSeconds)
{
    // Skips a redraw less than 0.2 s after the last one, unless done has reached total, so the
    // finished state is drawn.
    if (! enabled || (drawn && elapsedSeconds - lastDrawn < 0.2 && done < total))
        return;

    const auto percent = total > 0 ? (int) (100 * done / total) : 100;
    const auto factor = elapsedSeconds > 0.0 ? (double) done / sampleRate / elapsedSeconds : 0.0;

    out << "\rRendering " << juce::String (percent).paddedLeft (' ', 3) << "%  " << juce::String (factor, 1)
        << "x real time  " << std::flush;
    lastDrawn = elapsedSeconds;
    drawn = true;
}

void Progress::finish()
{
    if (drawn)
        out << "\r" << std::string (48, ' ') << "\r" << std::flush;
    drawn = false;
}
} // namespace tamber::render
