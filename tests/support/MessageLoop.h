#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tamber::test
{
/** Runs the message loop until the condition holds or the time (milliseconds) is up; returns the
    condition. For what posted messages and timers deliver, which a busy machine may delay. */
inline bool dispatchUntil (const std::function<bool()>& condition, int maxMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + maxMilliseconds;
    while (! condition() && juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return condition();
}
} // namespace tamber::test
