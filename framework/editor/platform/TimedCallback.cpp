/*
 * Wraps juce::Timer so that each tick calls the stored std::function, skipping any tick while it
 * is empty.
 */
#include "editor/platform/TimedCallback.h"

namespace tamber
{
TimedCallback::TimedCallback (std::function<void()> callbackToUse)
    : callback (std::move (callbackToUse))
{
}

TimedCallback::~TimedCallback() { stopTimer(); }

void TimedCallback::timerCallback()
{
    if (callback)
        callback();
}
} // namespace tamber
