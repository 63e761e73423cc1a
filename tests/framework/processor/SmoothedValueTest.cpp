/*
 * Checks that a 100-step ramp ignores a target one float step away, and that a real target is
 * reached exactly on the hundredth step.
 */
#include "processor/SmoothedValue.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (SmoothedValue, ATargetWithinRoundingOfTheCurrentOneStartsNoRamp)
{
    tamber::SmoothedValue<float> ramp;
    ramp.reset (100);
    ramp.setCurrentAndTargetValue (0.3f);

    ramp.setTargetValue (std::nextafter (0.3f, 1.0f));
    EXPECT_FALSE (ramp.isSmoothing());

    ramp.setTargetValue (0.31f);
    EXPECT_TRUE (ramp.isSmoothing());
    // Ninety-nine steps leave the ramp one short of its target, so it still reports smoothing.
    for (int i = 0; i < 99; ++i)
        ramp.getNextValue();
    EXPECT_TRUE (ramp.isSmoothing());
    EXPECT_FLOAT_EQ (ramp.getNextValue(), 0.31f);
    EXPECT_FALSE (ramp.isSmoothing());

    EXPECT_TRUE (tamber::approximatelyEqual (0.0f, 0.0f));
    EXPECT_FALSE (tamber::approximatelyEqual (1.0f, 1.0001f));
}
