/*
 * Tunes shelving sections on a state-variable filter: the cutoff sets the prewarped g, the damping
 * sets k, and every gain change recomputes the output mixes and the corner coefficients, which is
 * why setCutoff and setDamping re-run setGain with the stored gain. Chains of three sections (12
 * dB) or six (24 dB) get their gains together, with gainsOf computing three sections at once in
 * vector lanes while matching setGain's scalar arithmetic. prepare also clears the filter state.
 */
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
    // The corner has to be updated first, because setGain scales g.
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
    // With a gain of 16, s is 4, q is 2, and the filter runs at twice g.
    const auto gq = q * g; // moves the corner by gain^(1/4): halfway in dB at the cutoff

    m0 = gain;
    m1 = k * s;
    c = svf::Coefficients::forCorner (gq, k);
}

// Compiled both as an AVX version and as a default version, with one of the two chosen at run
// time.
__attribute__ ((target_clones ("avx", "default"))) void
ShelfFilter::gainsOf (const ShelfFilter* const (&sections)[3], Float4 gains, GainCoefficients* out) noexcept
{
    // setGain in three lanes; every operation is the correctly rounded one of the scalar code.
    const auto floor = Float4 {} + minimumGain;
    // The fourth lane is given gain 1 and g 0 only so that its arithmetic stays finite; its
    // results are never stored.
    const auto a = Float4 { gains[0], gains[1], gains[2], 1.0f };
    const auto gain = a > floor ? a : floor; // a NaN takes the floor
    const auto s = sqrtLanes (gain);
    const auto q = sqrtLanes (s);
    const auto gq = q * Float4 { sections[0]->g, sections[1]->g, sections[2]->g, 0.0f };
    const Float4 k { sections[0]->k, sections[1]->k, sections[2]->k, 0.0f };
    const auto a1 = 1.0f / ((gq + k) * gq + 1.0f);
    const auto a2 = gq * a1;
    const auto a3 = gq * a2;
    const auto m1 = k * s;

    for (size_t i = 0; i < 3; ++i)
        out[i] = { gain[i], m1[i], { a1[i], a2[i], a3[i] } };
}

void ShelfFilter::chainGains (const Chain12& shelves, Float4 r, GainCoefficients (&out)[3]) noexcept
{
    gainsOf ({ &shelves[0], &shelves[1], &shelves[2] }, r, out);
}

void ShelfFilter::chainGains (const Chain24& shelves, Float4 r, GainCoefficients (&out)[6]) noexcept
{
    // Each section of a 24 dB shelf takes the root of its ratio.
    const auto roots = sqrtLanes (r);
    gainsOf ({ &shelves[0], &shelves[1], &shelves[2] }, roots, out);
    gainsOf ({ &shelves[3], &shelves[4], &shelves[5] }, roots, out + 3);
}

void ShelfFilter::setChainGains (Chain12& shelves, float r1, float r2, float r3) noexcept
{
    GainCoefficients gains[3];
    // The fourth lane's 1 only fills the vector.
    chainGains (shelves, Float4 { r1, r2, r3, 1.0f }, gains);
    for (size_t i = 0; i < 3; ++i)
        shelves[i].setGainCoefficients (gains[i]);
}

void ShelfFilter::setChainGains (Chain24& shelves, float r1, float r2, float r3) noexcept
{
    GainCoefficients gains[6];
    chainGains (shelves, Float4 { r1, r2, r3, 1.0f }, gains);
    for (size_t i = 0; i < 6; ++i)
        shelves[i].setGainCoefficients (gains[i]);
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
        // Each corner's two sections get different dampings; these are set after prepare, and
        // setDamping re-applies the stored gain to the new k.
        shelves[i].setDamping (damping24First);
        shelves[i + 3].setDamping (damping24Second);
    }
}
} // namespace ostrel
