/*
 * Turns raw wheel deltas into whole notches with a carried fraction, and builds step functions
 * that move a value to the next or previous multiple of a step.
 */
#pragma once

// Temporary: the interface of the framework's wheel steps, until they are merged.

#include <cmath>
#include <functional>

namespace tamber::wheel
{
inline constexpr float notch = 0.1953125f;

inline int takeNotches (float delta, float& remainder)
{
    // A change of direction drops the fraction carried the other way.
    if ((remainder < 0.0f && delta > 0.0f) || (remainder > 0.0f && delta < 0.0f))
        remainder = 0.0f;
    const auto t = delta / notch + remainder;
    const auto n = (int) t;
    remainder = t - (float) n;
    return n;
}

inline std::function<float (float, int, bool)> linear (float step)
{
    return [step] (float x, int direction, bool fine)
    {
        const auto s = fine ? step * 0.2f : step;
        // The 0.001 lets a value already on a multiple move a full step: 2.0 with step 1 goes up
        // to 3 and down to 1.
        return direction > 0 ? (std::floor (x / s + 0.001f) + 1.0f) * s
                             : (std::ceil (x / s - 0.001f) - 1.0f) * s;
    };
}
} // namespace tamber::wheel
