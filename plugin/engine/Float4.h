#pragma once

#include <cstdint>
#include <cstring>

namespace ostrel::simd
{
/** Four floats processed together: one lane per band. GCC and Clang lower these vector types to
    the target's SIMD instructions (SSE on x86-64, NEON on ARM), or to scalar code. */
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = std::int32_t __attribute__ ((vector_size (16)));

inline Float4 broadcast (float x) noexcept { return Float4 { x, x, x, x }; }

inline Float4 load (const float* p) noexcept
{
    Float4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline void store (float* p, Float4 v) noexcept { std::memcpy (p, &v, sizeof (v)); }

/** Lane by lane: mask lanes that are all ones take a, lanes that are zero take b. */
inline Float4 select (Int4 mask, Float4 a, Float4 b) noexcept
{
    return (Float4)((mask & (Int4)a) | (~mask & (Int4)b));
}

inline Float4 max (Float4 a, Float4 b) noexcept { return select (a > b, a, b); }
inline Float4 min (Float4 a, Float4 b) noexcept { return select (a < b, a, b); }
inline Float4 abs (Float4 a) noexcept { return (Float4)((Int4)a & 0x7fffffff); }

/** 2^x to within a few units in the last place, for x limited to -126..127. */
inline Float4 exp2 (Float4 x) noexcept
{
    x = max (min (x, broadcast (127.0f)), broadcast (-126.0f));

    // x = n + f with n the nearest integer (adding 1.5 * 2^23 rounds), f in -0.5..0.5.
    const auto shifter = broadcast (12582912.0f);
    const auto shifted = x + shifter;
    const auto n = (Int4)shifted - (Int4)shifter;
    const auto f = x - (shifted - shifter);

    // 2^f = e^(f ln 2), Taylor to the seventh power: the remainder is below 6e-9 relative.
    auto p = broadcast (1.5252734e-5f);
    p = p * f + 1.5403530e-4f;
    p = p * f + 1.3333558e-3f;
    p = p * f + 9.6181291e-3f;
    p = p * f + 5.5504109e-2f;
    p = p * f + 0.24022651f;
    p = p * f + 0.69314718f;
    p = p * f + 1.0f;

    return p * (Float4)((n + 127) << 23);
}

/** log2 (x) to within a few units in the last place for normal x > 0. Lanes with x <= 0 (or
    denormal x) return very negative or undefined values: callers floor or select them away. */
inline Float4 log2 (Float4 x) noexcept
{
    // x = m 2^e with m in sqrt(1/2)..sqrt(2).
    const auto bits = (Int4)x;
    auto e = ((bits >> 23) & 0xff) - 127;
    auto m = (Float4)((bits & 0x007fffff) | 0x3f800000);
    const auto high = m > 1.41421356f;
    m = select (high, m * 0.5f, m);
    e = e - high; // a true comparison is -1

    // ln m = 2 atanh (t) with t = (m - 1) / (m + 1), |t| <= 0.172: five terms leave 2e-9 relative.
    const auto t = (m - 1.0f) / (m + 1.0f);
    const auto t2 = t * t;
    auto p = broadcast (1.0f / 9.0f);
    p = p * t2 + 1.0f / 7.0f;
    p = p * t2 + 1.0f / 5.0f;
    p = p * t2 + 1.0f / 3.0f;
    p = p * t2 + 1.0f;

    constexpr float twoOverLn2 = 2.8853901f; // 2 / ln 2
    return __builtin_convertvector(e, Float4) + t * p * twoOverLn2;
}
} // namespace ostrel::simd
