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

void ShelfFilter::updateCorner() noexcept { g = svf::prewarp (cutoff, sampleRate); }

void ShelfFilter::setGain (float newGain) noexcept
{
    // Written so that a NaN fails the comparison and takes the floor.
    gain = newGain > minimumGain ? newGain : minimumGain;

    const auto s = std::sqrt (gain);
    const auto q = std::sqrt (s);
    const auto gq = q * g; // moves the corner by gain^(1/4): halfway in dB at the cutoff

    m0 = gain;
    m1 = k * s;
    c = svf::Coefficients::forCorner (gq, k);
}

void ShelfFilter::setGains (ShelfFilter* const (&sections)[3], const float (&gains)[3],
                            ShelfFilter* const (&alike)[3]) noexcept
{
    // setGain in three lanes; every operation is the correctly rounded one of the scalar code. The
    // sections `alike` (null, or three more) get the same gains from the same roots.
    const auto floor = Float4 {} + minimumGain;
    const Float4 a { gains[0], gains[1], gains[2], 1.0f };
    const auto gain = a > floor ? a : floor; // a NaN takes the floor
    const auto s = sqrtLanes (gain);
    const auto q = sqrtLanes (s);

    const auto apply = [&] (ShelfFilter* const(&to)[3])
    {
        const auto gq = q * Float4 { to[0]->g, to[1]->g, to[2]->g, 0.0f };
        const Float4 k { to[0]->k, to[1]->k, to[2]->k, 0.0f };
        const auto a1 = 1.0f / ((gq + k) * gq + 1.0f);
        const auto a2 = gq * a1;
        const auto a3 = gq * a2;
        const auto m1 = k * s;

        for (size_t i = 0; i < 3; ++i)
        {
            auto& f = *to[i];
            f.gain = f.m0 = gain[i];
            f.m1 = m1[i];
            f.c.a1 = a1[i], f.c.a2 = a2[i], f.c.a3 = a3[i];
        }
    };

    apply (sections);

    if (alike[0] != nullptr)
        apply (alike);
}

void ShelfFilter::setChainGains (Chain12& shelves, float r1, float r2, float r3) noexcept
{
    setGains ({ &shelves[0], &shelves[1], &shelves[2] }, { r1, r2, r3 }, { nullptr, nullptr, nullptr });
}

void ShelfFilter::setChainGains (Chain24& shelves, float r1, float r2, float r3) noexcept
{
    // Both sections of a crossover take the same gain: their roots are computed once.
    const float roots[3] = { std::sqrt (r1), std::sqrt (r2), std::sqrt (r3) };
    setGains ({ &shelves[0], &shelves[1], &shelves[2] }, roots, { &shelves[3], &shelves[4], &shelves[5] });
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
