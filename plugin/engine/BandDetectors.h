#pragma once

#include "engine/GainComputer.h"
#include "engine/Lanes.h"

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
        its release rate. The four bands are the four lanes of one computation. */
    void process (const float (&input)[numBands], const bool (&bypassed)[numBands],
                  float (&gain)[numBands]) noexcept
    {
        process (&input, &bypassed, &gain, 1);
    }

    /** process for numSamples samples in turn. */
    void process (const float (*input)[numBands], const bool (*bypassed)[numBands], float (*gain)[numBands],
                  int numSamples) noexcept;

    void reset() noexcept;

    /** The smoothed reduction in dB, 0 or more. */
    float getReductionDb (int band) const noexcept { return reductionDb[band]; }

    /** Over the block so far: the deepest reduction as a negative dB value, the highest level in dB. */
    float getBlockMinReduction (int band) const noexcept { return blockMinReduction[band]; }
    float getBlockMaxLevel (int band) const noexcept;

private:
    void processRun (const float (*input)[numBands], const bool (*bypassed)[numBands],
                     float (*gain)[numBands], int numSamples) noexcept;

    // Coefficients, per band (lane).
    Float4 rmsCoefficient {}, peakDecay {}, attackCoefficient {}, releaseCoefficient {};
    Float4 threshold {}, knee {}, slope {};
    Int4 rms {};
    Float4 levelScale {}; // dB per octave of the detected value
    Float4 kneeStart {};  // detected value at the curve's lower edge; -1 when it is below the floor

    // What each band's coefficients were last computed from: unchanged settings skip the exponentials.
    struct Source
    {
        Settings settings;
        Mode mode;
        float sampleRate;
    };
    Source sources[numBands] {};

    // Signal state, per band (lane).
    Float4 peakEnvelope {}, rmsMeanSquare {}, reductionDb {};
    Float4 blockMinReduction {}, blockMaxDetected {};
};
} // namespace ostrel
