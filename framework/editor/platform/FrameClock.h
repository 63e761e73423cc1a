#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber
{
/** Calls a function at every display refresh of the component's window with a timestamp in seconds;
    JUCE 7's VBlankAttachment passes none. The component must outlive the clock.
*/
class FrameClock
{
public:
    FrameClock (juce::Component& component, std::function<void (double timestampSeconds)> onFrame);

private:
    std::function<void (double)> onFrame;
    juce::VBlankAttachment attachment;
};
} // namespace tamber
