#pragma once

#include <cmath>

namespace tamber
{
/** The raised-cosine ramp of the framework's and the engine's fades, for x from 0 to 1:
    raisedCosineRise goes from 0 to 1 as 0.5 - 0.5 cos (pi x), raisedCosineFall from 1 to 0 as
    (cos (pi x) + 1) / 2. Both are flat at their ends, so a fade starts and stops without a kink. */
inline float raisedCosineRise (float x) noexcept { return 0.5f - 0.5f * std::cos (3.1415927f * x); }

inline float raisedCosineFall (float x) noexcept { return (std::cos (3.1415927f * x) + 1.0f) * 0.5f; }
} // namespace tamber
