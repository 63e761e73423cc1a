/*
 * Sets up and retunes the section: prepare stores the rate and clears both channels' states,
 * setFrequency derives the integrator coefficients and output weights, and reset zeroes the
 * states.
 */
#include "engine/SvfSection.h"

#include <iterator>

namespace ostrel
{
void SvfSection::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void SvfSection::setFrequency (Response response, float frequency) noexcept
{
    c = svf::Coefficients::forCorner (svf::prewarp (frequency, sampleRate), svf::butterworthDamping);
    const auto mix = mixFor (response);
    m0 = mix.m0, m1 = mix.m1, m2 = mix.m2;
}

void SvfSection::reset() noexcept
{
    std::fill (std::begin (ic1eq), std::end (ic1eq), 0.0f);
    std::fill (std::begin (ic2eq), std::end (ic2eq), 0.0f);
}
} // namespace ostrel
