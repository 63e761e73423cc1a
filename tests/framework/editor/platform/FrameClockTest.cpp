/*
 * Checks FrameClock on a real desktop window. A clock calls its function once per frame with a
 * timestamp in seconds, and it stops calling once it is destroyed. Clocks may be made or ended
 * inside another clock's frame without harm. Repaints asked for during a frame are painted before
 * a message posted in that frame runs. Each test makes its window before its clocks, so the clocks
 * are destroyed first, and pumps the message loop until enough frames have come.
 */
#include "editor/platform/FrameClock.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tamber
{
namespace
{
    TEST (FrameClock, HandsOutTimestampsAtDisplayRefreshes)
    {
        // The window is put on the desktop and shown before any clock is made, so the clock has a
        // visible window to follow.
        juce::Component window;
        window.setBounds (0, 0, 50, 50);
        window.addToDesktop (0);
        window.setVisible (true);

        std::vector<double> stamps;
        {
            // The clock lives only in this block, so it is destroyed at the closing brace, before
            // the count below is taken.
            const FrameClock clock (window, [&] (double t) { stamps.push_back (t); });
            EXPECT_TRUE (test::pumpUntil ([&] { return stamps.size() >= 3; }));
        }
        // The number of stamps when the first clock ended; any stamp added after this would have
        // come through a destroyed clock.
        const auto afterClock = stamps.size();
        {
            // Frames that come to another clock would have come to this one.
            int frames = 0;
            // A second clock on the same window proves frames are still coming, so the first
            // clock's function has had three chances to be called if it outlived its destruction.
            const FrameClock other (window, [&] (double) { ++frames; });
            EXPECT_TRUE (test::pumpUntil ([&] { return frames >= 3; }));
        }
        // Taken off the desktop only after both clocks are gone, so no clock outlives the window
        // it follows.
        window.removeFromDesktop();

        ASSERT_GE (stamps.size(), 3u);
        EXPECT_EQ (stamps.size(), afterClock) << "no frames after the clock is gone";
        // Stamps never go backwards; equal neighbours still count as sorted.
        EXPECT_TRUE (std::is_sorted (stamps.begin(), stamps.end()));
        // Stamps use the same time base as JUCE's high-resolution millisecond counter, scaled to
        // seconds by 0.001, and the last one lies within one second of now.
        EXPECT_NEAR (stamps.back(), juce::Time::getMillisecondCounterHiRes() * 0.001, 1.0);
    }

    /** A window on the desktop for the clocks to follow, counting its paints. */
    struct PaintCountingWindow : juce::Component
    {
        // The same 50 by 50 desktop window as the first test; it is marked opaque because paint
        // fills all of it.
        PaintCountingWindow()
        {
            setOpaque (true);
            setBounds (0, 0, 50, 50);
            addToDesktop (0);
            setVisible (true);
        }

        // Leaves the desktop when destroyed; clocks declared after the window in a test end before
        // this runs.
        ~PaintCountingWindow() override { removeFromDesktop(); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            // One count per paint call, so a test can compare the count from before a repaint with
            // the count after it.
            ++paints;
        }

        int paints = 0;
    };

    TEST (FrameClock, ClocksMadeOrEndedDuringAFrameNeitherCrashNorMissFrames)
    {
        PaintCountingWindow window;
        int firstFrames = 0, thirdFrames = 0;
        bool thirdMade = false;
        // Optionals let a frame's callback end one clock and make another in place while the frame
        // is running.
        std::optional<FrameClock> second, third;

        // The first clock's frame ends the second clock, which comes after it in the same frame, and
        // starts a third.
        const FrameClock first (window,
                                [&] (double)
                                {
                                    ++firstFrames;
                                    // Resetting an optional that is already empty does nothing, so
                                    // every frame after the first can repeat this safely.
                                    second.reset();
                                    // std::exchange sets the flag and returns its old value, so
                                    // only the first frame makes the third clock. Emplacing into
                                    // an engaged optional would destroy the running clock and make
                                    // a new one.
                                    if (! std::exchange (thirdMade, true))
                                        third.emplace (window, [&] (double) { ++thirdFrames; });
                                });
        // Any call to this clock fails at once, so the test passes only if the first clock's frame
        // ends it before its turn.
        second.emplace (window, [&] (double) { FAIL() << "a clock ended in the frame was called"; });

        // The third clock, made during a frame, must receive frames of its own: two of them here.
        EXPECT_TRUE (test::pumpUntil ([&] { return firstFrames >= 3 && thirdFrames >= 2; }));
        // This time the clock is ended outside any frame, between pumps of the loop.
        third.reset();
        const auto framesAfterEnd = thirdFrames;
        const auto firstAtEnd = firstFrames;
        // Three more frames for the first clock give the ended third clock three chances to be
        // called wrongly.
        EXPECT_TRUE (test::pumpUntil ([&] { return firstFrames >= firstAtEnd + 3; }))
            << "frames that would have reached the ended clock";
        EXPECT_EQ (thirdFrames, framesAfterEnd);
    }

    TEST (FrameClock, AFramesRepaintsArePaintedInThatFrame)
    {
        PaintCountingWindow window;
        // The window's own first paint comes before any clock exists, so a later rise in the count
        // follows a repaint that a frame asked for.
        EXPECT_TRUE (test::pumpUntil ([&] { return window.paints > 0; })) << "the first paint";

        // A message posted during the frame runs after it: by then the window has painted what the
        // frame asked for, not at some later refresh of its own.
        int asked = 0, answered = 0, paintedInTime = 0;
        const FrameClock clock (window,
                                [&] (double)
                                {
                                    // At most five asks, and none while an answer is still
                                    // outstanding, so asked is never more than one ahead of
                                    // answered and each answer pairs with one ask.
                                    if (asked >= 5 || asked > answered)
                                        return;
                                    ++asked;
                                    // The paint count is captured by value now, because the posted
                                    // message reads it later, after the count may have changed.
                                    const auto before = window.paints;
                                    window.repaint();
                                    juce::MessageManager::callAsync (
                                        [&, before]
                                        {
                                            ++answered;
                                            // Counts only if at least one paint happened between
                                            // the repaint and this message.
                                            paintedInTime += window.paints > before ? 1 : 0;
                                        });
                                });
        EXPECT_TRUE (test::pumpUntil ([&] { return answered >= 5; }));
        // All five must have painted in time; a single late paint fails the test.
        EXPECT_EQ (paintedInTime, 5);
    }
} // namespace
} // namespace tamber
