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
