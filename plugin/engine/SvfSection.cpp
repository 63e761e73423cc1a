#include "engine/SvfSection.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ostrel
{
void SvfSection::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

float SvfSection::prewarp (float frequency, double rate) noexcept
{
    const auto fs = (float) rate;
    const auto fc = std::min (frequency, 0.49f * fs);
    return std::tan (3.1415927f * fc / fs);
}

void SvfSection::setFrequency (Response response, float frequency) noexcept
{
    setPrewarpedFrequency (response, prewarp (frequency, sampleRate));
}

void SvfSection::setPrewarpedFrequency (Response response, float g) noexcept
{
    constexpr auto k = butterworthDamping;

    a1 = 1.0f / ((g + k) * g + 1.0f);
    a2 = g * a1;
    a3 = g * a2;

    switch (response)
    {
        case Response::lowPass:
            m0 = 0.0f, m1 = 0.0f, m2 = 1.0f;
            break;
        case Response::highPass:
            m0 = 1.0f, m1 = -k, m2 = -1.0f;
            break;
        case Response::allPass:
            m0 = 1.0f, m1 = -2.0f * k, m2 = 0.0f;
            break;
    }
}

void SvfSection::reset() noexcept
{
    std::fill (std::begin (ic1eq), std::end (ic1eq), 0.0f);
    std::fill (std::begin (ic2eq), std::end (ic2eq), 0.0f);
}
} // namespace ostrel
