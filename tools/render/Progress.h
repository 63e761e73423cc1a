#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace tamber::render
{
/** A render's progress on one terminal line: percent done and real-time factor, redrawn in place.
    Silent unless enabled; the tool enables it only when stderr is a terminal, so that logs and
    pipes get no carriage returns. */
class Progress
{
public:
    Progress (std::ostream& out, bool enabled);

    static bool stderrIsTerminal();

    /** Shows `done` of `total` samples at `sampleRate`, rendered in `elapsedSeconds`; redraws
        at most five times a second. */
    void update (juce::int64 done, juce::int64 total, double sampleRate, double elapsedSeconds);

    /** Clears the line. */
    void finish();

private:
    std::ostream& out;
    bool enabled;
    double lastDrawn = 0.0;
    bool drawn = false;
};
} // namespace tamber::render
