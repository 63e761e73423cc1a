#pragma once

#include "engine/GainComputer.h"

namespace ostrel
{
/** One band's detector (peak envelope or RMS) and the attack/release smoothing of its gain
    reduction. Coefficients are set once per block; process runs once per sample. */
class BandDetector
{
public:
    enum class Mode
    {
        peak,
        rms
    };

    /** exp(-1 / (T fs)) for a time T in ms; 0 when T <= 0. */
    static float timeCoefficient (float milliseconds, float sampleRate) noexcept;

    /** Block set-up: the times in ms, the curve, and the meters' accumulators cleared. */
    void setUp (Mode mode, float rmsWindowMs, float peakDecayMs, float attackMs, float releaseMs,
                const GainComputer& curve, float sampleRate) noexcept;

    /** One sample of detector input (a linear amplitude); returns the smoothed reduction in dB (0
        or more). A bypassed band's reduction returns to 0 at the release rate. */
    float process (float input, bool bypassed) noexcept;

    void reset() noexcept;

    float getReductionDb() const noexcept { return reductionDb; }

    /** Over the block so far: the deepest reduction as a negative dB value, the highest level. */
    float blockMinReduction = 0.0f;
    float blockMaxLevel = -120.0f;

private:
    Mode mode = Mode::peak;
    GainComputer computer;
    float rmsCoefficient = 0.0f, peakDecay = 0.0f, attackCoefficient = 0.0f, releaseCoefficient = 0.0f;

    float peakEnvelope = 0.0f;
    float rmsMeanSquare = 0.0f;
    float reductionDb = 0.0f;
};
} // namespace ostrel
