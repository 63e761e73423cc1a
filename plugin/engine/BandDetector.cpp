#include "engine/BandDetector.h"

#include <cmath>

namespace ostrel
{
namespace
{
    constexpr float floorDb = -120.0f;
    constexpr float dbPerOctave = 6.0205999f; // 20 log10 (2)
    constexpr float log2Of10 = 3.3219281f;
} // namespace

float BandDetectors::timeCoefficient (float milliseconds, float sampleRate) noexcept
{
    return milliseconds > 0.0f ? std::exp (-1.0f / (milliseconds * 0.001f * sampleRate)) : 0.0f;
}

void BandDetectors::setUp (int band, Mode mode, const Settings& s, float fs) noexcept
{
    blockMinReduction[band] = 0.0f;
    blockMaxLevel[band] = floorDb;

    auto& source = sources[band];
    const auto& c = source.settings;
    if (source.sampleRate == fs && source.mode == mode && c.rmsWindowMs == s.rmsWindowMs &&
        c.peakDecayMs == s.peakDecayMs && c.attackMs == s.attackMs && c.releaseMs == s.releaseMs &&
        c.curve.threshold == s.curve.threshold && c.curve.knee == s.curve.knee &&
        c.curve.slope == s.curve.slope)
        return;

    source = { s, mode, fs };

    rmsCoefficient[band] = timeCoefficient (s.rmsWindowMs, fs);
    peakDecay[band] = timeCoefficient (s.peakDecayMs, fs);
    attackCoefficient[band] = timeCoefficient (s.attackMs, fs);
    releaseCoefficient[band] = timeCoefficient (s.releaseMs, fs);

    threshold[band] = s.curve.threshold;
    slope[band] = s.curve.slope;
    const auto knee = s.curve.knee;
    halfKnee[band] = knee > 0.0f ? knee * 0.5f : -1.0f; // no knee: |over| <= -1 never holds
    kneeScale[band] = knee > 0.0f ? 1.0f / (2.0f * knee) : 0.0f;

    // RMS reads twice the mean square, so that a steady sine reads its peak level; its level in dB
    // is 10 log10 of that, half the dB per octave of a peak amplitude.
    rmsLanes[band] = mode == Mode::rms ? -1 : 0;
    levelScale[band] = mode == Mode::rms ? 0.5f * dbPerOctave : dbPerOctave;
}

void BandDetectors::process (const float (&input)[numBands], const bool (&bypassed)[numBands],
                             float (&gain)[numBands]) noexcept
{
    using namespace simd;

    const auto d = load (input);
    peakEnvelope = max (peakDecay * peakEnvelope, d);
    const auto square = d * d;
    rmsMeanSquare = (rmsMeanSquare - square) * rmsCoefficient + square;

    // The level in dB, floored at -120 dB; nothing detected reads the floor.
    const auto detected = select (rmsLanes, 2.0f * rmsMeanSquare, peakEnvelope);
    const auto level = select (detected > 0.0f, max (levelScale * simd::log2 (detected), broadcast (floorDb)),
                               broadcast (floorDb));
    blockMaxLevel = max (blockMaxLevel, level);

    // The static curve: a quadratic inside the knee, the slope above it, nothing below.
    const auto over = level - threshold;
    const auto inKnee = simd::abs (over) <= halfKnee;
    const auto x = over + halfKnee;
    const auto curve =
        select (inKnee, slope * x * x * kneeScale, select (over > 0.0f, slope * over, broadcast (0.0f)));

    const Int4 bypass { -(int)bypassed[0], -(int)bypassed[1], -(int)bypassed[2], -(int)bypassed[3] };
    const auto target = select (bypass, broadcast (0.0f), curve);

    const auto c = select (target > reductionDb, attackCoefficient, releaseCoefficient);
    reductionDb = (reductionDb - target) * c + target;
    blockMinReduction = min (blockMinReduction, -reductionDb);

    store (gain, simd::exp2 (reductionDb * (-0.05f * log2Of10)));
}

void BandDetectors::reset() noexcept { peakEnvelope = rmsMeanSquare = reductionDb = Float4 {}; }
} // namespace ostrel
