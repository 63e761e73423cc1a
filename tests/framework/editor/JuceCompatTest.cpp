/*
 * Tests the JUCE compatibility helpers while pumping a message loop. makeFont must keep its
 * typeface and settings through later size changes. A timed callback must fire until it is stopped
 * or destroyed. A frame clock must hand out rising timestamps near real time, and only while it
 * exists.
 */
#include "editor/JuceCompat.h"
#include "editor/Fonts.h"

#include "fixture/MessageLoop.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    TEST (JuceCompat, MakeFontKeepsTheTypefaceAndItsSettings)
    {
        const auto face = geistTypeface (3);
        const auto font = makeFont (face, 17.5f, 0.04f, 0.9f);
        EXPECT_EQ (font.getTypefacePtr().get(), face.get());
        EXPECT_FLOAT_EQ (font.getHeight(), 17.5f);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.04f);
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), 0.9f);

        auto changed = font;
        changed.setHeight (9.0f);
        changed.setExtraKerningFactor (0.0f);
        EXPECT_EQ (changed.getTypefacePtr().get(), face.get()) << "size changes keep the embedded typeface";

        // A null typeface comes back as null.
        EXPECT_EQ (withTabularFigures (nullptr), nullptr);
    }

    TEST (JuceCompat, TimedCallbackCallsItsFunctionUntilStopped)
    {
        int calls = 0;
        TimedCallback timer ([&] { ++calls; });
        timer.startTimer (10);
        EXPECT_TRUE (timer.isTimerRunning());
        EXPECT_TRUE (test::pumpUntil ([&] { return calls >= 3; }));

        timer.stopTimer();
        const auto stoppedAt = calls;
        // Gives a still-running 10 ms timer time to fire again, so a stop that did not work would
        // show up as extra calls.
        test::pump (60);
        EXPECT_EQ (calls, stoppedAt);

        {
            // Started and destroyed at the end of its scope before any pump, so its function must
            // never run.
            TimedCallback shortLived ([&] { ++calls; });
            shortLived.startTimerHz (100);
        }
        test::pump (60);
        EXPECT_EQ (calls, stoppedAt) << "a destroyed timer calls nothing";
    }

    TEST (JuceCompat, FrameClockHandsOutTimestampsAtDisplayRefreshes)
    {
        juce::Component window;
        window.setBounds (0, 0, 50, 50);
        // The clock follows a window's display refreshes, so the window is put on the desktop and
        // shown first.
        window.addToDesktop (0);
        window.setVisible (true);

        std::vector<double> stamps;
        {
            const FrameClock clock (window, [&] (double t) { stamps.push_back (t); });
            EXPECT_TRUE (test::pumpUntil ([&] { return stamps.size() >= 3; }));
        }
        const auto afterClock = stamps.size();
        test::pump (60); // frames that must not come
        window.removeFromDesktop();

        ASSERT_GE (stamps.size(), 3u);
        EXPECT_EQ (stamps.size(), afterClock) << "no frames after the clock is gone";
        EXPECT_TRUE (std::is_sorted (stamps.begin(), stamps.end()));
        // The stamps are in seconds on the high-resolution millisecond counter, so the last one
        // lies within a second of now.
        EXPECT_NEAR (stamps.back(), juce::Time::getMillisecondCounterHiRes() * 0.001, 1.0);
    }
} // namespace
} // namespace tamber
