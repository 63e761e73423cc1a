#pragma once

#include <algorithm>
#include <cmath>

namespace ostrel::svf
{
/** The second-order trapezoidal (topology-preserving) state-variable core that the crossover
    sections and the shelves share.

    Lane type V is float or a vector of floats (Lanes.h): each lane gets exactly the scalar
    arithmetic, so a section run in a lane gives the same samples as run alone. */

constexpr float butterworthDamping = 1.4142135f; // 1 / Q for Q = 0.7071

/** tan (pi fc / fs) with fc = min (frequency, 0.49 fs), in single precision: the prewarped corner. */
inline float prewarp (float frequency, double sampleRate) noexcept
{
    const auto fs = (float) sampleRate;
    return std::tan (3.1415927f * std::min (frequency, 0.49f * fs) / fs);
}

/** The integrators' coefficients for the prewarped corner g and the damping k. */
struct Coefficients
{
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;

    static Coefficients forCorner (float g, float k) noexcept
    {
        Coefficients c;
        c.a1 = 1.0f / ((g + k) * g + 1.0f);
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
        return c;
    }
};

/** One sample through the integrators (states ic1, ic2) for input x: the band-pass and low-pass
    signals. The high-pass signal is x - k bp - lp. */
template <typename V>
inline void tick (V x, V& ic1, V& ic2, V a1, V a2, V a3, V& bp, V& lp) noexcept
{
    const V d = x - ic2;
    bp = a1 * ic1 + a2 * d;
    lp = ic2 + a2 * ic1 + a3 * d;
    ic1 = (bp + bp) - ic1;
    ic2 = (lp + lp) - ic2;
}
} // namespace ostrel::svf
