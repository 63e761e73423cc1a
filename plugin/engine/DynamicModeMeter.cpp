#include "engine/DynamicModeMeter.h"

#include "engine/ShelfFilter.h"

#include <algorithm>
#include <cmath>

namespace ostrel
{
namespace
{
    /** |(1 - D F^2) + i k sqrt(D) F|^2 / |(1 - F^2) + i k F|^2: the squared magnitude of a high shelf
        of gain D at the normalised frequency F. */
    double shelfPower (double D, double F, double k)
    {
        const auto F2 = F * F;
        const auto re = 1.0 - D * F2, im = k * F;
        const auto dre = 1.0 - F2;
        return (re * re + im * im * D) / (dre * dre + im * im);
    }
} // namespace

std::array<float, 4> dynamicModeReductionDb (const std::array<float, 4>& R, const std::array<float, 3>& t,
                                             float s, double fs)
{
    DynamicModeMeter meter;
    meter.setCrossovers (t, fs);
    return meter.reductionDb (R, s);
}

void DynamicModeMeter::setCrossovers (const std::array<float, 3>& t, double fs) noexcept
{
    if (t == crossovers && fs == rate)
        return;

    crossovers = t;
    rate = fs;
    const auto pi = 3.14159265358979323846;

    for (int j = 0; j < 3; ++j)
        crossoverTangents[j] = std::tan (pi * (double) t[(size_t) j] / fs);

    for (int i = 0; i < 4; ++i)
    {
        const auto lower = i == 0 ? 20.0 : (double) t[(size_t) i - 1];
        const auto upper = i < 3 ? (double) t[(size_t) i] : 20000.0;
        const auto fc = std::min (std::sqrt (lower * upper), 0.45 * fs);
        centreTangents[i] = std::tan (pi * fc / fs);
    }
}

std::array<float, 4> DynamicModeMeter::reductionDb (const std::array<float, 4>& R, float s) const noexcept
{
    constexpr auto k12 = shelfDamping::twelve, k1 = shelfDamping::firstOf24, k2 = shelfDamping::secondOf24;

    double G[4];
    for (int k = 0; k < 4; ++k)
        G[k] = std::max ((double) std::pow (10.0f, 0.05f * R[(size_t) k]), 1e-4);

    // Per crossover: the gain ratio D of the 12 dB shelf, d = sqrt (D) of each 24 dB section, and
    // the corners moved by D^(1/4) and d^(1/4) as the shelves move them.
    double D[3], d[3], corner12[3], corner24[3];
    for (int j = 0; j < 3; ++j)
    {
        D[j] = G[j + 1] / G[j];
        d[j] = std::sqrt (D[j]);
        corner12[j] = crossoverTangents[j] * std::sqrt (d[j]);
        corner24[j] = crossoverTangents[j] * std::sqrt (std::sqrt (d[j]));
    }

    // The shelves of each chain multiply, so their dB add: at a settled slope (s 0 or 1) one
    // logarithm gives a band's whole reading.
    const auto use12 = s<1.0f, use24 = s> 0.0f;
    std::array<float, 4> result {};

    for (int i = 0; i < 4; ++i)
    {
        const auto w = centreTangents[i];
        double power12 = G[0] * G[0], power24 = power12;

        for (int j = 0; j < 3; ++j)
        {
            if (use12)
                power12 *= shelfPower (D[j], w / corner12[j], k12);

            if (use24)
            {
                const auto M = w / corner24[j];
                power24 *= shelfPower (d[j], M, k1) * shelfPower (d[j], M, k2);
            }
        }

        double acc;
        if (! use24)
            acc = 10.0 * std::log10 (power12);
        else if (! use12)
            acc = 10.0 * std::log10 (power24);
        else
        {
            const auto h12 = 10.0 * std::log10 (power12);
            acc = h12 + (10.0 * std::log10 (power24) - h12) * (double) s;
        }

        result[(size_t) i] = std::min ((float) acc, 0.0f);
    }

    return result;
}
} // namespace ostrel
