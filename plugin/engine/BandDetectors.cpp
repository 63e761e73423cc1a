#include "engine/BandDetectors.h"

#include <cmath>

namespace ostrel
{
namespace
{
    constexpr float dbPerOctave = 6.0205999f; // 20 log10 (2)

    bool operator== (const GainComputer& a, const GainComputer& b) noexcept
    {
        return a.threshold == b.threshold && a.knee == b.knee && a.slope == b.slope;
    }

    bool operator== (const BandDetectors::Settings& a, const BandDetectors::Settings& b) noexcept
    {
        return a.rmsWindowMs == b.rmsWindowMs && a.peakDecayMs == b.peakDecayMs && a.attackMs == b.attackMs &&
               a.releaseMs == b.releaseMs && a.curve == b.curve;
    }
} // namespace

float BandDetectors::timeCoefficient (float milliseconds, float sampleRate) noexcept
{
    return milliseconds > 0.0f ? std::exp (-1.0f / (milliseconds * 0.001f * sampleRate)) : 0.0f;
}

void BandDetectors::setUp (int band, Mode mode, const Settings& s, float fs) noexcept
{
    blockMinReduction[band] = 0.0f;
    blockMaxDetected[band] = 0.0f;

    auto& source = sources[band];
    if (source.sampleRate == fs && source.mode == mode && source.settings == s)
        return;

    source = { s, mode, fs };

    rmsCoefficient[band] = timeCoefficient (s.rmsWindowMs, fs);
    peakDecay[band] = timeCoefficient (s.peakDecayMs, fs);
    attackCoefficient[band] = timeCoefficient (s.attackMs, fs);
    releaseCoefficient[band] = timeCoefficient (s.releaseMs, fs);
    threshold[band] = s.curve.threshold;
    knee[band] = s.curve.knee;
    slope[band] = s.curve.slope;

    // A mean square's level is 10 log10 of it: half the dB per octave of a peak amplitude.
    rms[band] = mode == Mode::rms ? -1 : 0;
    levelScale[band] = mode == Mode::rms ? 0.5f * dbPerOctave : dbPerOctave;

    const auto lowerEdgeDb =
        s.curve.knee > 0.0f ? s.curve.threshold - 0.5f * s.curve.knee : s.curve.threshold;
    kneeStart[band] = lowerEdgeDb > floorDb ? std::exp2 (lowerEdgeDb / levelScale[band]) : -1.0f;
}

void BandDetectors::reset() noexcept { peakEnvelope = rmsMeanSquare = reductionDb = Float4 {}; }
} // namespace ostrel
