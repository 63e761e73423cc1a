#include "engine/BandDetector.h"

#include <algorithm>
#include <cmath>

namespace ostrel
{
namespace
{
    constexpr float floorDb = -120.0f;
    constexpr float dbPerLog2 = 6.0205999f; // 20 log10 (2)

    float toDb (float amplitude) noexcept
    {
        return amplitude > 0.0f ? std::max (dbPerLog2 * std::log2 (amplitude), floorDb) : floorDb;
    }
} // namespace

float BandDetector::timeCoefficient (float milliseconds, float sampleRate) noexcept
{
    return milliseconds > 0.0f ? std::exp (-1.0f / (milliseconds * 0.001f * sampleRate)) : 0.0f;
}

void BandDetector::setUp (Mode newMode, float rmsWindowMs, float peakDecayMs, float attackMs, float releaseMs,
                          const GainComputer& curve, float fs) noexcept
{
    mode = newMode;
    computer = curve;
    rmsCoefficient = timeCoefficient (rmsWindowMs, fs);
    peakDecay = timeCoefficient (peakDecayMs, fs);
    attackCoefficient = timeCoefficient (attackMs, fs);
    releaseCoefficient = timeCoefficient (releaseMs, fs);
    blockMinReduction = 0.0f;
    blockMaxLevel = floorDb;
}

float BandDetector::process (float d, bool bypassed) noexcept
{
    peakEnvelope = std::max (peakDecay * peakEnvelope, d);
    const auto square = d * d;
    rmsMeanSquare = (rmsMeanSquare - square) * rmsCoefficient + square;

    // Twice the mean square: a steady sine reads its peak level.
    const auto level = mode == Mode::peak ? toDb (peakEnvelope) : toDb (std::sqrt (2.0f * rmsMeanSquare));
    blockMaxLevel = std::max (blockMaxLevel, level);

    const auto target = bypassed ? 0.0f : computer.targetReductionDb (level);
    const auto c = target > reductionDb ? attackCoefficient : releaseCoefficient;
    reductionDb = (reductionDb - target) * c + target;

    blockMinReduction = std::min (blockMinReduction, -reductionDb);
    return reductionDb;
}

void BandDetector::reset() noexcept
{
    peakEnvelope = 0.0f;
    rmsMeanSquare = 0.0f;
    reductionDb = 0.0f;
}
} // namespace ostrel
