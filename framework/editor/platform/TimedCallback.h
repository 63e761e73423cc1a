#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tamber
{
/** A timer that calls a std::function: juce::TimedCallback of later JUCE versions, which JUCE 7 lacks. */
class TimedCallback final : private juce::Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback (std::function<void()> callbackToUse);
    ~TimedCallback() override;

    using juce::Timer::getTimerInterval;
    using juce::Timer::isTimerRunning;
    using juce::Timer::startTimer;
    using juce::Timer::startTimerHz;
    using juce::Timer::stopTimer;

    std::function<void()> callback;

private:
    void timerCallback() override;
};
} // namespace tamber
