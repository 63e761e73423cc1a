#pragma once

#include "engine/GainComputer.h"

#include <algorithm>
#include <cmath>

namespace ostrel
{
/** The four bands' detectors (peak envelope or RMS) and the attack/release smoothing of their gain
    reductions. Coefficients are set once per block; process runs once per sample for all bands. */
class BandDetectors
{
public:
    static constexpr int numBands = 4;

    enum class Mode
    {
        peak,
        rms
    };

    /** One band's times in ms and its static curve. */
    struct Settings
    {
        float rmsWindowMs, peakDecayMs, attackMs, releaseMs;
        GainComputer curve;
    };

    /** exp(-1 / (T fs)) for a time T in ms; 0 when T <= 0. */
    static float timeCoefficient (float milliseconds, float sampleRate) noexcept;

    /** Block set-up of one band: its coefficients from the times, its curve, and its meters'
        accumulators cleared. */
    void setUp (int band, Mode mode, const Settings& settings, float sampleRate) noexcept;

    /** One sample of detector input per band (linear amplitudes). Writes each band's gain factor
        for its smoothed reduction, 10^(-reduction / 20). A bypassed band's reduction returns to 0 at
        its release rate. */
    void process (const float (&input)[numBands], const bool (&bypassed)[numBands],
                  float (&gain)[numBands]) noexcept
    {
        for (int k = 0; k < numBands; ++k)
        {
            const auto d = input[k];
            auto& envelope = peakEnvelope[k];
            envelope = std::max (peakDecay[k] * envelope, d);
            const auto square = d * d;
            auto& meanSquare = rmsMeanSquare[k];
            meanSquare = (meanSquare - square) * rmsCoefficient[k] + square;

            // RMS reads twice the mean square, so that a steady sine reads its peak level.
            const auto detected = rms[k] ? 2.0f * meanSquare : envelope;
            blockMaxDetected[k] = std::max (blockMaxDetected[k], detected);

            // Below the knee the curve asks for nothing: no level needs computing.
            auto target = 0.0f;
            if (! bypassed[k] && detected > kneeStart[k])
                target = curves[k].targetReductionDb (levelDb (k, detected));

            auto& reduction = reductionDb[k];
            const auto c = target > reduction ? attackCoefficient[k] : releaseCoefficient[k];
            reduction = (reduction - target) * c + target;
            blockMinReduction[k] = std::min (blockMinReduction[k], -reduction);

            // 10^(-r/20); below a millionth of a dB that is 1 to within the float's precision.
            gain[k] = reduction > 1.0e-6f ? std::exp2 (reduction * (-0.05f * log2Of10)) : 1.0f;
        }
    }

    void reset() noexcept;

    /** The smoothed reduction in dB, 0 or more. */
    float getReductionDb (int band) const noexcept { return reductionDb[band]; }

    /** Over the block so far: the deepest reduction as a negative dB value, the highest level in dB. */
    float getBlockMinReduction (int band) const noexcept { return blockMinReduction[band]; }
    float getBlockMaxLevel (int band) const noexcept { return levelDb (band, blockMaxDetected[band]); }

private:
    static constexpr float floorDb = -120.0f;
    static constexpr float log2Of10 = 3.3219281f;

    /** The level in dB of a detected value: 20 log10 of a peak amplitude, 10 log10 of a mean
        square; nothing detected reads the floor. */
    float levelDb (int band, float detected) const noexcept
    {
        return detected > 0.0f ? std::max (levelScale[band] * std::log2 (detected), floorDb) : floorDb;
    }

    // Coefficients, per band.
    float rmsCoefficient[numBands] {}, peakDecay[numBands] {}, attackCoefficient[numBands] {},
        releaseCoefficient[numBands] {};
    GainComputer curves[numBands] {};
    bool rms[numBands] {};
    float levelScale[numBands] {}; // dB per octave of the detected value
    float kneeStart[numBands] {};  // detected value at the curve's lower edge; -1 when it is below the floor

    // What each band's coefficients were last computed from: unchanged settings skip the exponentials.
    struct Source
    {
        Settings settings;
        Mode mode;
        float sampleRate;
    };
    Source sources[numBands] {};

    // Signal state, per band.
    float peakEnvelope[numBands] {}, rmsMeanSquare[numBands] {}, reductionDb[numBands] {};
    float blockMinReduction[numBands] {}, blockMaxDetected[numBands] {};
};
} // namespace ostrel
