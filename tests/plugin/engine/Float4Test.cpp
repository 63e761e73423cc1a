// The four-lane exp2 and log2 against the standard library's.

#include "engine/Float4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace simd = ostrel::simd;

TEST (Float4, Exp2IsWithinFourUnitsInTheLastPlace)
{
    float worst = 0.0f;
    // The step is irregular, so samples fall between round values. Lanes two to four take -v/2,
    // v/4 and v/8, so every lane stays inside the exponent range of normal floats.
    for (double x = -126.0; x <= 127.0; x += 0.000731)
    {
        const auto v = (float)x;
        const auto result = simd::exp2 (simd::Float4 { v, -v * 0.5f, v * 0.25f, v * 0.125f });
        const float inputs[] = { v, -v * 0.5f, v * 0.25f, v * 0.125f };
        for (int lane = 0; lane < 4; ++lane)
        {
            const auto exact = std::exp2 ((double)inputs[lane]);
            // Relative error against the double-precision result; exp2 is positive for every input
            // here, so the division is always defined.
            worst = std::max (worst, (float)(std::abs (result[lane] - exact) / exact));
        }
    }
    // 5.96e-8 is about 2^-24, so the bound is four times that relative step.
    EXPECT_LT (worst, 4.0f * 5.96e-8f);

    // Far outside the range, the low lane must stay above zero and the high lane must stay finite,
    // and exp2 of zero must be exactly one.
    const auto limits = simd::exp2 (simd::Float4 { -1000.0f, 1000.0f, 0.0f, -126.0f });
    EXPECT_GT (limits[0], 0.0f);
    EXPECT_TRUE (std::isfinite (limits[1]));
    EXPECT_EQ (limits[2], 1.0f);
}

TEST (Float4, Log2IsWithinFourUnitsInTheLastPlaceOfItsMagnitude)
{
    float worst = 0.0f;
    for (double l = -125.9; l < 125.9; l += 0.000913) // every lane's input a normal float
    {
        const auto x = (float)std::exp2 (l);
        const float inputs[] = { x, 1.0f / x, std::sqrt (x), 1.0f + x * 1e-30f };
        const auto result = simd::log2 (simd::load (inputs));
        for (int lane = 0; lane < 4; ++lane)
        {
            const auto exact = std::log2 ((double)inputs[lane]);
            // Dividing by the larger of one and |log2 x| makes this an absolute error near x = 1,
            // where log2 crosses zero, and a relative error elsewhere.
            worst =
                std::max (worst, (float)(std::abs (result[lane] - exact) / std::max (1.0, std::abs (exact))));
        }
    }
    EXPECT_LT (worst, 4.0f * 5.96e-8f);

    // Exact powers of two, and values on either side of the range split at sqrt(2).
    const auto powers = simd::log2 (simd::Float4 { 1.0f, 2.0f, 0.5f, 1024.0f });
    EXPECT_EQ (powers[0], 0.0f);
    EXPECT_EQ (powers[1], 1.0f);
    EXPECT_EQ (powers[2], -1.0f);
    EXPECT_EQ (powers[3], 10.0f);
    // The tolerance below is absolute, 1e-7, because the results here are close to +0.5 and -0.5.
    const float around[] = { 1.4142134f, 1.4142137f, 0.70710671f, 0.70710683f };
    const auto split = simd::log2 (simd::load (around));
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR (split[lane], std::log2 ((double)around[lane]), 1e-7) << lane;
}

TEST (Float4, SelectMaxMinAbs)
{
    // The last lanes pair -0 with +0; EXPECT_EQ treats the two zeros as equal, so the sign of a
    // zero result is not checked.
    const simd::Float4 a { 1.0f, -2.0f, 3.0f, -0.0f };
    const simd::Float4 b { 0.5f, 5.0f, -3.0f, 0.0f };
    const auto mx = simd::max (a, b), mn = simd::min (a, b), ab = simd::abs (a);
    const float expectedMax[] = { 1.0f, 5.0f, 3.0f, 0.0f }, expectedMin[] = { 0.5f, -2.0f, -3.0f, 0.0f };
    const float expectedAbs[] = { 1.0f, 2.0f, 3.0f, 0.0f };
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ (mx[lane], expectedMax[lane]);
        EXPECT_EQ (mn[lane], expectedMin[lane]);
        EXPECT_EQ (ab[lane], expectedAbs[lane]);
    }
}
