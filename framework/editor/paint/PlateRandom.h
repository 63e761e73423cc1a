#pragma once

#include <cstdint>

namespace tamber
{
/** The plate texture's random generator: a 32-bit linear congruential sequence, so that a rendering
    depends on nothing but its size, scale, finish and seed.
*/
class PlateRandom
{
public:
    explicit PlateRandom (int seed) noexcept
        : state (1234567u - (std::uint32_t) seed * 0x61c8864fu)
    {
    }

    /** The next value in [0, 1). */
    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) / 16777216.0f;
    }

private:
    std::uint32_t state;
};
} // namespace tamber
