#include "engine/ShelfFilter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ostrel
{
void ShelfFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    clearState();
    updateCorner();
    setGain (gain);
}

void ShelfFilter::setCutoff (float frequency) noexcept
{
    cutoff = frequency;
    updateCorner();
    setGain (gain);
}

void ShelfFilter::setDamping (float newDamping) noexcept
{
    k = newDamping;
    setGain (gain);
}

void ShelfFilter::updateCorner() noexcept
{
    const auto fs = (float) sampleRate;
    g = std::tan (3.1415927f * std::min (0.49f * fs, cutoff) / fs);
}

void ShelfFilter::setGain (float newGain) noexcept
{
    // Written so that a NaN fails the comparison and takes the floor.
    gain = newGain > minimumGain ? newGain : minimumGain;

    const auto s = std::sqrt (gain);
    const auto q = std::sqrt (s);
    const auto gq = q * g; // moves the corner by gain^(1/4): halfway in dB at the cutoff

    m0 = gain;
    m1 = k * s;
    a1 = 1.0f / ((k + gq) * gq + 1.0f);
    a2 = a1 * gq;
    a3 = a2 * gq;
}

void ShelfFilter::setGains (ShelfFilter* const (&sections)[3], const float (&gains)[3]) noexcept
{
#if defined(__SSE2__)
    // setGain in three lanes; every operation is the correctly rounded one of the scalar code.
    const auto floor = _mm_set1_ps (minimumGain);
    const auto one = _mm_set1_ps (1.0f);
    const auto a = _mm_setr_ps (gains[0], gains[1], gains[2], 1.0f);
    const auto above = _mm_cmpgt_ps (a, floor); // false for NaN
    const auto gain = _mm_or_ps (_mm_and_ps (above, a), _mm_andnot_ps (above, floor));
    const auto s = _mm_sqrt_ps (gain);
    const auto q = _mm_sqrt_ps (s);
    const auto k = _mm_setr_ps (sections[0]->k, sections[1]->k, sections[2]->k, 0.0f);
    const auto gq = _mm_mul_ps (q, _mm_setr_ps (sections[0]->g, sections[1]->g, sections[2]->g, 0.0f));
    const auto a1 = _mm_div_ps (one, _mm_add_ps (_mm_mul_ps (_mm_add_ps (k, gq), gq), one));
    const auto a2 = _mm_mul_ps (a1, gq);

    alignas (16) float values[6][4];
    _mm_store_ps (values[0], gain);
    _mm_store_ps (values[1], _mm_mul_ps (k, s));
    _mm_store_ps (values[2], a1);
    _mm_store_ps (values[3], a2);
    _mm_store_ps (values[4], _mm_mul_ps (a2, gq));

    for (size_t i = 0; i < 3; ++i)
    {
        auto& f = *sections[i];
        f.gain = f.m0 = values[0][i];
        f.m1 = values[1][i];
        f.a1 = values[2][i];
        f.a2 = values[3][i];
        f.a3 = values[4][i];
    }
#else
    for (size_t i = 0; i < 3; ++i)
        sections[i]->setGain (gains[i]);
#endif
}

void ShelfFilter::setChainGains (Chain12& shelves, float r1, float r2, float r3) noexcept
{
    setGains ({ &shelves[0], &shelves[1], &shelves[2] }, { r1, r2, r3 });
}

void ShelfFilter::setChainGains (Chain24& shelves, float r1, float r2, float r3) noexcept
{
    const float roots[3] = { std::sqrt (r1), std::sqrt (r2), std::sqrt (r3) };
    setGains ({ &shelves[0], &shelves[1], &shelves[2] }, roots);
    setGains ({ &shelves[3], &shelves[4], &shelves[5] }, roots);
}

void ShelfFilter::clearState() noexcept
{
    std::fill (std::begin (ic1eq), std::end (ic1eq), 0.0f);
    std::fill (std::begin (ic2eq), std::end (ic2eq), 0.0f);
}

void ShelfFilter::prepareChain (Chain12& shelves, double sampleRate) noexcept
{
    for (auto& s : shelves)
        s.prepare (sampleRate);
}

void ShelfFilter::prepareChain (Chain24& shelves, double sampleRate) noexcept
{
    for (size_t i = 0; i < 3; ++i)
    {
        shelves[i].prepare (sampleRate);
        shelves[i + 3].prepare (sampleRate);
        shelves[i].setDamping (damping24First);
        shelves[i + 3].setDamping (damping24Second);
    }
}
} // namespace ostrel
