#include "editor/platform/FrameClock.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tamber
{
namespace
{
    TEST (FrameClock, HandsOutTimestampsAtDisplayRefreshes)
    {
        juce::Component window;
        window.setBounds (0, 0, 50, 50);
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
        EXPECT_NEAR (stamps.back(), juce::Time::getMillisecondCounterHiRes() * 0.001, 1.0);
    }
} // namespace
} // namespace tamber
