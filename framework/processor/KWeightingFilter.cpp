/*
 * Derives both biquads for the sample rate with the bilinear transform, where K = tan(pi f / fs)
 * prewarps each stage's frequency. The shelf's numerator uses two gain terms; the high-pass
 * numerator is fixed at 1, -2, 1. The coefficients other than the high-pass numerator are divided
 * by a0, so processSample runs a transposed direct form II with a leading denominator of 1.
 */
#include "processor/KWeightingFilter.h"

#include <cmath>
#include <initializer_list>

namespace tamber
{
void KWeightingFilter::prepare (double fs) noexcept
{
    {
        const auto K = std::tan (5284.078578647628 / fs); // pi * 1681.974450955533 / fs
        const auto Vh = std::pow (10.0, 0.19999219269866736);
        const auto Vb = std::pow (Vh, 0.4996667741545416);
        const auto Q = 0.7071752369554196;
        // Dividing by a0 brings the denominator's leading term to 1.
        const auto a0 = 1.0 + K / Q + K * K;

        shelf.b0 = (Vh + Vb * K / Q + K * K) / a0;
        shelf.b1 = 2.0 * (K * K - Vh) / a0;
        shelf.b2 = (Vh - Vb * K / Q + K * K) / a0;
        shelf.a1 = 2.0 * (K * K - 1.0) / a0;
        shelf.a2 = (1.0 - K / Q + K * K) / a0;
    }
    {
        const auto K = std::tan (119.8061151453059 / fs); // pi * 38.13547087602444 / fs
        const auto Q = 0.5003270373238773;
        const auto a0 = 1.0 + K / Q + K * K;

        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (K * K - 1.0) / a0;
        highPass.a2 = (1.0 - K / Q + K * K) / a0;
    }
    reset();
}

void KWeightingFilter::reset() noexcept
{
    // Clears both delay states of both stages for both channels; the coefficients are kept.
    for (auto* state : { &shelfState, &highPassState })
        for (auto& channel : *state)
            channel[0] = channel[1] = 0.0;
}
} // namespace tamber
