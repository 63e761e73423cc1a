/*
 * Glides the three crossover frequencies geometrically toward their targets, one step every
 * glideInterval samples.
 */
#include "engine/CrossoverGlide.h"

#include <cmath>

namespace ostrel
{
void CrossoverGlide::prepare (double sampleRate) noexcept
{
    // This is the fraction moved per step; at 48 kHz, 1 - exp(-16 / 720) ≈ 0.022.
    coefficient = 1.0f - std::exp (-(float) glideInterval / (0.015f * (float) sampleRate));
    targets = lastTargets = frequencies = { -1.0f, -1.0f, -1.0f };
    counter = 0;
}

bool CrossoverGlide::startBlock (const Frequencies& newTargets, bool freshStart) noexcept
{
    targets = newTargets;
    const auto snap = frequencies[0] < 0.0f || freshStart;

    if (snap)
        frequencies = targets;

    if (! snap && targets == lastTargets)
        return false;

    lastTargets = targets;
    return true;
}

void CrossoverGlide::step() noexcept
{
    for (size_t j = 0; j < frequencies.size(); ++j)
    {
        const auto f = frequencies[j];
        // Multiplies f by (target / f)^c, which moves log f by the fraction c toward log target.
        auto next = std::pow (targets[j] / f, coefficient) * f;

        if (std::abs (next / targets[j] - 1.0f) < 0.001f)
            next = targets[j];

        frequencies[j] = next;
    }
}
} // namespace ostrel
