/*
 * Checks that a TimedCallback, started like a JUCE timer, calls its function again and again until
 * stopTimer, and that once stopped, or destroyed while running, it calls nothing more even after
 * enough time for its timer to fire.
 */
#include "editor/platform/TimedCallback.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    TEST (TimedCallback, CallsItsFunctionUntilStopped)
    {
        int calls = 0;
        TimedCallback timer ([&] { ++calls; });
        timer.startTimer (10);
        EXPECT_TRUE (timer.isTimerRunning());
        EXPECT_TRUE (test::pumpUntil ([&] { return calls >= 3; }));

        timer.stopTimer();
        const auto stoppedAt = calls;
        ASSERT_TRUE (test::pumpUntilTimersHaveRun (10));
        EXPECT_EQ (calls, stoppedAt);

        {
            TimedCallback shortLived ([&] { ++calls; });
            shortLived.startTimerHz (100);
        }
        ASSERT_TRUE (test::pumpUntilTimersHaveRun (10));
        EXPECT_EQ (calls, stoppedAt) << "a destroyed timer calls nothing";
    }
} // namespace
} // namespace tamber
