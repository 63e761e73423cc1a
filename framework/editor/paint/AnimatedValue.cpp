/*
 * Moves an animated value exponentially towards its target, one frame step at a time.
 */
#include "editor/paint/AnimatedValue.h"

#include <cmath>

namespace tamber
{
bool smoothTowards (AnimatedValue& v, double dt)
{
    if (v.current == v.target)
        return false;

    // Share of the gap kept this step: dt 0.016 s with timeMs 100 gives a ≈ 0.852, closing about
    // 15% of the gap.
    const auto a = v.timeMs > 0.0f ? (float) std::exp (-dt * 1000.0 / (double) v.timeMs) : 0.0f;
    v.current += (1.0f - a) * (v.target - v.current);
    if (std::abs (v.target - v.current) < 0.0001f)
        v.current = v.target;
    return true;
}
} // namespace tamber
