#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber
{
/** Calls a function at every display refresh with a timestamp in seconds (JUCE 7's VBlankAttachment
    passes none), while the component is on a window. One clock drives every FrameClock of the process,
    at the refresh rate of the display the first window lies on, or 60 Hz where the system does not tell
    it (JUCE 7 on Linux then refreshes at 100 Hz); after a frame's callbacks each window they belong to
    paints what they asked to repaint, at once and in one paint. The component must outlive the clock.
    Message thread only.
*/
class FrameClock
{
public:
    FrameClock (juce::Component& component, std::function<void (double timestampSeconds)> onFrame);
    ~FrameClock();

    FrameClock (const FrameClock&) = delete;
    FrameClock& operator= (const FrameClock&) = delete;

private:
    class Ticker;

    juce::Component& component;
    std::function<void (double)> onFrame;
};
} // namespace tamber
