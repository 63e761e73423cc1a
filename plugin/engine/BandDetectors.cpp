// Eight-float vectors (two samples' bands) stay inside this file's functions, never crossing a call
// boundary, where their calling convention would differ between SSE and AVX code (which GCC warns of).
#pragma GCC diagnostic ignored "-Wpsabi"

#include "engine/BandDetectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ostrel
{
namespace
{
    constexpr float floorDb = -120.0f;
    constexpr float log2Of10 = 3.3219281f;
    constexpr int runLength = 16; // samples a run of passes covers

    /** The band values (lanes 0 to 3) twice: two samples' worth. */
    Float8 twice (Float4 v) noexcept
    {
        float lanes[8];
        storeLanes (lanes, v);
        storeLanes (lanes + 4, v);
        return loadLanes<Float8> (lanes);
    }

    /** The level in dB of a detected value: 20 log10 of a peak amplitude, 10 log10 of a mean square
        (levelScale dB per octave); nothing detected reads the floor. */
    template <typename V>
    V levelDb (V detected, V levelScale) noexcept
    {
        const auto level = levelScale * log2Lanes (detected);
        const auto floor = V {} + floorDb;
        return detected > 0.0f && level > floor ? level : floor;
    }

    /** GainComputer::targetReductionDb, lane by lane. */
    template <typename V>
    V targetReductionDb (V levelDb, V threshold, V knee, V slope) noexcept
    {
        const auto over = levelDb - threshold;
        const auto halfKnee = knee * 0.5f;
        const auto x = over + halfKnee;
        const auto inKnee = knee > 0.0f && (over <= halfKnee && over >= -halfKnee);
        const auto above = over > 0.0f ? slope * over : V {};
        return inKnee ? slope * x * x / (2.0f * knee) : above;
    }

    // The two steps below run in Float8 (two samples) and Float4 (a last odd sample); inlined, they
    // take the instructions of the caller's clone.

    /** The target reductions where the curve is wanted, nothing elsewhere. */
    template <typename V>
    [[gnu::always_inline]] inline void targetStep (const int* wanted, const float* detected, float* target,
                                                   V scale, V threshold, V knee, V slope) noexcept
    {
        decltype (V {} < V {}) w;
        std::memcpy (&w, wanted, sizeof (w));
        auto t = V {};
        if (anyLane (w))
            t = w ? targetReductionDb (levelDb (loadLanes<V> (detected), scale), threshold, knee, slope) : t;
        storeLanes (target, t);
    }

    /** 10^(-r/20); below a millionth of a dB that is 1 to within the float's precision. */
    template <typename V>
    [[gnu::always_inline]] inline void gainStep (const float* reductionDb, float* gain) noexcept
    {
        constexpr auto toExponent = -0.05f * log2Of10;
        const auto r = loadLanes<V> (reductionDb);
        const auto reducing = r > 1.0e-6f;
        auto g = V {} + 1.0f;
        if (anyLane (reducing))
            g = reducing ? exp2Lanes (r * toExponent) : g;
        storeLanes (gain, g);
    }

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

float BandDetectors::getBlockMaxLevel (int band) const noexcept
{
    return levelDb (blockMaxDetected, levelScale)[band];
}

void BandDetectors::process (const float (*input)[numBands], const bool (*bypassed)[numBands],
                             float (*gain)[numBands], int numSamples) noexcept
{
    for (int i = 0; i < numSamples; i += runLength)
        processRun (input + i, bypassed + i, gain + i, std::min (runLength, numSamples - i));
}

// The recursions (envelopes, the smoothed reduction) run sample by sample; the levels, the curve and
// the gains, which depend on nothing but their sample, two samples at a time in eight lanes.
__attribute__ ((target_clones ("avx", "default"))) void
BandDetectors::processRun (const float (*input)[numBands], const bool (*bypassed)[numBands],
                           float (*gain)[numBands], int numSamples) noexcept
{
    alignas (32) float detected[runLength][numBands], target[runLength][numBands],
        reduction[runLength][numBands];
    alignas (32) int wanted[runLength][numBands];

    // The state stays in registers for the whole run.
    auto envelope = peakEnvelope, meanSquare = rmsMeanSquare, smoothed = reductionDb;
    auto maxDetected = blockMaxDetected, minReduction = blockMinReduction;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto d = loadLanes<Float4> (input[i]);
        const auto decayed = peakDecay * envelope;
        envelope = decayed < d ? d : decayed;
        const auto square = d * d;
        meanSquare = (meanSquare - square) * rmsCoefficient + square;

        // RMS reads twice the mean square, so that a steady sine reads its peak level.
        const auto level = rms ? 2.0f * meanSquare : envelope;
        maxDetected = maxDetected < level ? level : maxDetected;
        storeLanes (detected[i], level);

        // Below the knee the curve asks for nothing: no level needs computing.
        const auto* b = bypassed[i];
        const Int4 bypass { -(int) b[0], -(int) b[1], -(int) b[2], -(int) b[3] };
        const Int4 w = (level > kneeStart) & ~bypass;
        std::memcpy (wanted[i], &w, sizeof (w));
    }

    const auto scale8 = twice (levelScale), threshold8 = twice (threshold), knee8 = twice (knee),
               slope8 = twice (slope);
    int i = 0;

    for (; i + 1 < numSamples; i += 2)
        targetStep (wanted[i], detected[i], target[i], scale8, threshold8, knee8, slope8);
    for (; i < numSamples; ++i)
        targetStep (wanted[i], detected[i], target[i], levelScale, threshold, knee, slope);

    for (i = 0; i < numSamples; ++i)
    {
        const auto t = loadLanes<Float4> (target[i]);
        const auto c = t > smoothed ? attackCoefficient : releaseCoefficient;
        smoothed = (smoothed - t) * c + t;
        minReduction = -smoothed < minReduction ? -smoothed : minReduction;
        storeLanes (reduction[i], smoothed);
    }

    for (i = 0; i + 1 < numSamples; i += 2)
        gainStep<Float8> (reduction[i], gain[i]); // gain[i] and gain[i + 1] are adjacent
    for (; i < numSamples; ++i)
        gainStep<Float4> (reduction[i], gain[i]);

    peakEnvelope = envelope, rmsMeanSquare = meanSquare, reductionDb = smoothed;
    blockMaxDetected = maxDetected, blockMinReduction = minReduction;
}

void BandDetectors::reset() noexcept { peakEnvelope = rmsMeanSquare = reductionDb = Float4 {}; }
} // namespace ostrel
