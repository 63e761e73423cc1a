#pragma once

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrel
{
/** Four and eight floats processed together, as GCC and Clang vector types: arithmetic works lane
    by lane with exactly the scalar operations (lowered to SSE, AVX or scalar code, whichever the
    function is compiled for). */
using Float4 = float __attribute__ ((vector_size (16)));
using Float8 = float __attribute__ ((vector_size (32)));
using Int4 = int __attribute__ ((vector_size (16)));
using Int8 = int __attribute__ ((vector_size (32)));

template <typename Vector>
inline Vector loadLanes (const float* p) noexcept
{
    Vector v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

template <typename Vector>
inline void storeLanes (float* p, const Vector& v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

/** True when any lane of a comparison's result is set. */
inline bool anyLane (Int4 mask) noexcept
{
#if defined(__SSE2__)
    return _mm_movemask_ps ((__m128) mask) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

inline bool anyLane (const Int8& mask) noexcept
{
    Int4 low, high;
    std::memcpy (&low, &mask, sizeof (low));
    std::memcpy (&high, reinterpret_cast<const char*> (&mask) + sizeof (low), sizeof (high));
    return anyLane (low | high);
}

/** 2^x to within four units in the last place, for x limited to -126..127 (Float4 or Float8). */
template <typename V>
inline V exp2Lanes (V x) noexcept
{
    using I = decltype (x < x);
    x = x < 127.0f ? x : V {} + 127.0f;
    x = x > -126.0f ? x : V {} - 126.0f;

    // x = n + f with n the nearest integer (adding 1.5 * 2^23 rounds), f in -0.5..0.5.
    const auto shifter = V {} + 12582912.0f;
    const auto shifted = x + shifter;
    const auto n = (I) shifted - (I) shifter;
    const auto f = x - (shifted - shifter);

    // 2^f = e^(f ln 2), Taylor to the seventh power (the remainder is below 6e-9 relative), in
    // Estrin's form: the pairs and the powers of f evaluate side by side, for a short dependency
    // chain (this runs on every sample's critical path).
    const auto f2 = f * f;
    const auto f4 = f2 * f2;
    const auto p01 = 1.0f + 0.69314718f * f;
    const auto p23 = 0.24022651f + 5.5504109e-2f * f;
    const auto p45 = 9.6181291e-3f + 1.3333558e-3f * f;
    const auto p67 = 1.5403530e-4f + 1.5252734e-5f * f;
    const auto p = (p01 + f2 * p23) + f4 * (p45 + f2 * p67);

    return p * (V) ((n + 127) << 23);
}

/** log2 (x) to within four units in the last place of its magnitude, for normal x > 0 (other
    lanes give meaningless values: callers select them away). Float4 or Float8. */
template <typename V>
inline V log2Lanes (V x) noexcept
{
    using I = decltype (x < x);

    // x = m 2^e with m in sqrt(1/2)..sqrt(2).
    const auto bits = (I) x;
    auto e = ((bits >> 23) & 0xff) - 127;
    auto m = (V) ((bits & 0x007fffff) | 0x3f800000);
    const auto high = m > 1.41421356f;
    m = high ? m * 0.5f : m;
    e = e - high; // a true comparison is -1

    // ln m = 2 atanh (t) with t = (m - 1) / (m + 1), |t| <= 0.172: five terms leave 2e-9 relative,
    // in Estrin's form like exp2Lanes.
    const auto t = (m - 1.0f) / (m + 1.0f);
    const auto t2 = t * t;
    const auto t4 = t2 * t2;
    const auto p =
        ((1.0f + t2 * (1.0f / 3.0f)) + t4 * ((1.0f / 5.0f) + t2 * (1.0f / 7.0f))) + (t4 * t4) * (1.0f / 9.0f);

    constexpr float twoOverLn2 = 2.8853901f; // 2 / ln 2
    return __builtin_convertvector(e, V) + t * p * twoOverLn2;
}

/** The correctly rounded square root of each lane. */
inline Float4 sqrtLanes (Float4 v) noexcept
{
#if defined(__SSE2__)
    return (Float4) _mm_sqrt_ps ((__m128) v);
#else
    return Float4 { std::sqrt (v[0]), std::sqrt (v[1]), std::sqrt (v[2]), std::sqrt (v[3]) };
#endif
}
} // namespace ostrel
