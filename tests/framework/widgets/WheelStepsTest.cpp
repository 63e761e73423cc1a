// Wheel steps by unit, and the platform's wheel notch.
#include "widgets/WheelSteps.h"
#include "processor/ParameterBuilders.h"
#include "processor/UnitText.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // One case for expectSteps: the value the wheel starts from, the direction (the failure
    // message calls a positive value "up" and any other value "down"), whether the fine step is
    // asked for, and the value the step must return.
    struct Step
    {
        float from;
        int direction;
        bool fine;
        float expected;
    };

    // Stops at the first assert if the WheelStep tests false, so an empty step fails once instead
    // of once per case. The tolerance scales with the expected value, 1e-4 times max(1, expected):
    // 1100 gets 0.11 and 0.06 gets 1e-4. The failure message names the start value, the direction
    // and "fine".
    void expectSteps (const WheelStep& step, std::initializer_list<Step> steps, const char* what)
    {
        ASSERT_TRUE (step) << what;
        for (const auto& s : steps)
            EXPECT_NEAR (step (s.from, s.direction, s.fine), s.expected,
                         1.0e-4f * std::max (1.0f, s.expected))
                << what << " from " << s.from << (s.direction > 0 ? " up" : " down")
                << (s.fine ? " fine" : "");
    }

    TEST (WheelSteps, LinearMovesToTheNextGridPoint)
    {
        // With a grid of 1, up goes to the next multiple strictly above the value and down to the
        // next one strictly below: 2.9 gives 3, 3.0 gives 4, and 3.2 down gives 3. 2.9996 up gives
        // 4, so a value that close to 3 counts as lying on 3. -0.5 up gives 0. The fine cases
        // expect 3.0 up to reach 3.2 and 3.1 down to reach 3.0.
        expectSteps (wheel::linear (1.0f),
                     { { 2.9f, 1, false, 3.0f },
                       { 3.0f, 1, false, 4.0f },
                       { 2.9996f, 1, false, 4.0f },
                       { 3.0f, -1, false, 2.0f },
                       { 3.2f, -1, false, 3.0f },
                       { -0.5f, 1, false, 0.0f },
                       { 3.0f, 1, true, 3.2f },
                       { 3.1f, -1, true, 3.0f } },
                     "linear 1");
    }

    TEST (WheelSteps, TimeStepsGrowWithTheTime)
    {
        // Coarse steps grow with the value, and up steps are larger than down steps: 20 goes to 22
        // up and 19 down, 1000 goes to 1100 up and 950 down, and 6000 up goes to 6500. Small
        // values still move, with 0.05 up giving 0.06 and 0.1 down giving 0.09. Fine from 20 up
        // gives 20.4.
        expectSteps (wheel::time(),
                     { { 20.0f, 1, false, 22.0f },
                       { 20.0f, -1, false, 19.0f },
                       { 1000.0f, 1, false, 1100.0f },
                       { 1000.0f, -1, false, 950.0f },
                       { 0.05f, 1, false, 0.06f },
                       { 0.1f, -1, false, 0.09f },
                       { 6000.0f, 1, false, 6500.0f },
                       { 20.0f, 1, true, 20.4f } },
                     "time");
    }

    TEST (WheelSteps, ListMovesToTheNextEntryAndStopsAtTheEnds)
    {
        const auto ratios = wheel::defaultRatioValues (20.0f);
        // The list ends at the maximum passed in. With 30 that adds 22, 24 and then 30 itself.
        // With 0.5, below the first entry, the list holds only 0.5.
        EXPECT_EQ (ratios, (std::vector<float> { 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20 }));
        EXPECT_EQ (wheel::defaultRatioValues (30.0f),
                   (std::vector<float> { 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 30 }));
        EXPECT_EQ (wheel::defaultRatioValues (0.5f), (std::vector<float> { 0.5f }));

        // A value between entries moves to the neighbour on its side, so 5 goes to 6 up and 4
        // down. The ends hold, with 20 up staying 20 and 1 down staying 1. Fine changes nothing
        // here, since 2.5 up still gives 3. 3.002 up gives 4, so a value that near 3 counts as 3.
        expectSteps (wheel::list (ratios),
                     { { 5.0f, 1, false, 6.0f },
                       { 5.0f, -1, false, 4.0f },
                       { 20.0f, 1, false, 20.0f },
                       { 1.0f, -1, false, 1.0f },
                       { 2.5f, 1, true, 3.0f },
                       { 2.5f, -1, false, 2.0f },
                       { 3.002f, 1, false, 4.0f } },
                     "ratio list");
    }

    // The step is chosen from how each parameter shows its value. A 24 dB span steps 1 coarse and
    // 0.2 fine, and a 10 dB span steps 0.5 and 0.1. 0..100 % steps 5 and 0..20 % steps 1.
    // Milliseconds get the time steps, and the ratio gets the ratio list capped at its maximum of
    // 20. Choices and bools step by 1.
    TEST (WheelSteps, DefaultStepFollowsTheUnitText)
    {
        const auto db24 = params::decibels ("g", "Gain", -12.0f, 12.0f, 0.0f, 0.0f);
        const auto db10 = params::decibels ("t", "Trim", -5.0f, 5.0f, 0.0f, 0.0f);
        const auto pc100 = params::percent ("m", "Mix", 0.0f, 100.0f, 50.0f);
        const auto pc20 = params::percent ("d", "Drive", 0.0f, 20.0f, 5.0f);
        const auto ms = params::timeMs ("a", "Attack", 0.1f, 200.0f, 10.0f);
        const auto ratio = params::ratio ("r", "Ratio", 1.0f, 20.0f, 2.5f);
        // Built by hand because only its string function, which formats v * 1000 as milliseconds,
        // makes it a time. The expected steps are the millisecond ones scaled to seconds: 0.02
        // goes to 0.022 up and 0.019 down.
        juce::AudioParameterFloat seconds (
            juce::ParameterID { "s", 1 }, "Hold", juce::NormalisableRange<float> (0.001f, 1.0f), 0.1f,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                [] (float v, int) { return params::formatTimeMs (v * 1000.0f); }));
        juce::AudioParameterFloat plain (juce::ParameterID { "p", 1 }, "Amount", 0.0f, 1.0f, 0.5f);
        juce::AudioParameterChoice choice (juce::ParameterID { "c", 1 }, "Mode", { "A", "B", "C" }, 0);
        juce::AudioParameterBool toggle (juce::ParameterID { "b", 1 }, "On", false);

        expectSteps (wheel::defaultFor (*db24), { { 0.0f, 1, false, 1.0f }, { 0.0f, 1, true, 0.2f } },
                     "24 dB span");
        expectSteps (wheel::defaultFor (*db10), { { 0.0f, 1, false, 0.5f }, { 0.0f, 1, true, 0.1f } },
                     "10 dB span");
        expectSteps (wheel::defaultFor (*pc100), { { 50.0f, 1, false, 55.0f } }, "0..100 %");
        expectSteps (wheel::defaultFor (*pc20), { { 5.0f, 1, false, 6.0f } }, "0..20 %");
        expectSteps (wheel::defaultFor (*ms), { { 20.0f, 1, false, 22.0f }, { 20.0f, -1, false, 19.0f } },
                     "ms");
        expectSteps (wheel::defaultFor (seconds),
                     { { 0.02f, 1, false, 0.022f }, { 0.02f, -1, false, 0.019f } }, "seconds shown as ms");
        expectSteps (wheel::defaultFor (*ratio), { { 5.0f, 1, false, 6.0f }, { 20.0f, 1, false, 20.0f } },
                     "ratio");
        expectSteps (wheel::defaultFor (choice), { { 1.0f, 1, false, 2.0f } }, "choice");
        expectSteps (wheel::defaultFor (toggle), { { 0.0f, 1, false, 1.0f } }, "bool");
        // A float parameter with no unit text gets an empty step.
        EXPECT_FALSE (wheel::defaultFor (plain)) << "a unit the steps do not know";
    }

    TEST (WheelSteps, NotchesCountThePlatformNotchAndCarryTheRest)
    {
#if JUCE_WINDOWS
        EXPECT_EQ (wheel::notch, 0.234375f);
#else
        EXPECT_EQ (wheel::notch, 50.0f / 256.0f) << "X11's wheel button as JUCE reports it";
#endif
        // The remainder carries the leftover part of a notch, counted in notches, from one call to
        // the next, so it must start at 0.
        float remainder = 0.0f;
        EXPECT_EQ (wheel::takeNotches (wheel::notch, remainder), 1) << "the first notch steps";
        EXPECT_EQ (remainder, 0.0f);

        int steps = 0;
        for (int i = 0; i < 5; ++i)
            steps += wheel::takeNotches (wheel::notch, remainder);
        EXPECT_EQ (steps, 5) << "five notches, five steps";

        // Half a notch returns 0 and leaves 0.5; the next half completes it and returns 1.
        EXPECT_EQ (wheel::takeNotches (wheel::notch / 2.0f, remainder), 0);
        EXPECT_EQ (wheel::takeNotches (wheel::notch / 2.0f, remainder), 1) << "half and half";

        EXPECT_EQ (wheel::takeNotches (wheel::notch / 2.0f, remainder), 0);
        // The remainder is 0.5 when the backward half arrives. The test expects 0 steps and a
        // remainder of -0.5, so the forward half is dropped. Then -3 notches returns -3 and keeps
        // -0.5, since whole notches are taken toward zero.
        EXPECT_EQ (wheel::takeNotches (-wheel::notch / 2.0f, remainder), 0) << "reversing drops the half";
        EXPECT_EQ (remainder, -0.5f);
        EXPECT_EQ (wheel::takeNotches (-3.0f * wheel::notch, remainder), -3);
        EXPECT_EQ (remainder, -0.5f);
    }
} // namespace
} // namespace tamber
