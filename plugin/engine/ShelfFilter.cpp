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
    const auto fs = (float)sampleRate;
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
