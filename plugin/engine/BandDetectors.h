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
                  int numSamples) noexcept
    {
        // The state stays in registers for the whole run.
        auto envelope = peakEnvelope, meanSquare = rmsMeanSquare, reduction = reductionDb;
        auto maxDetected = blockMaxDetected, minReduction = blockMinReduction;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto d = loadLanes<Float4> (input[i]);
            const auto decayed = peakDecay * envelope;
            envelope = decayed < d ? d : decayed;
            const auto square = d * d;
            meanSquare = (meanSquare - square) * rmsCoefficient + square;

            // RMS reads twice the mean square, so that a steady sine reads its peak level.
            const auto detected = rms ? 2.0f * meanSquare : envelope;
            maxDetected = maxDetected < detected ? detected : maxDetected;

            // Below the knee the curve asks for nothing: no level needs computing.
            const auto* b = bypassed[i];
            const Int4 bypass { -(int) b[0], -(int) b[1], -(int) b[2], -(int) b[3] };
            const auto wanted = (detected > kneeStart) & ~bypass;
            auto target = Float4 {};
            if (anyLane (wanted))
                target = wanted ? targetReductionDb (levelDb (detected)) : target;

            const auto c = target > reduction ? attackCoefficient : releaseCoefficient;
            reduction = (reduction - target) * c + target;
            minReduction = -reduction < minReduction ? -reduction : minReduction;

            // 10^(-r/20); below a millionth of a dB that is 1 to within the float's precision.
            const auto reducing = reduction > 1.0e-6f;
            auto g = Float4 {} + 1.0f;
            if (anyLane (reducing))
                g = reducing ? exp2Lanes (reduction * (-0.05f * log2Of10)) : g;

            storeLanes (gain[i], g);
        }

        peakEnvelope = envelope, rmsMeanSquare = meanSquare, reductionDb = reduction;
        blockMaxDetected = maxDetected, blockMinReduction = minReduction;
    }

    void reset() noexcept;

    /** The smoothed reduction in dB, 0 or more. */
    float getReductionDb (int band) const noexcept { return reductionDb[band]; }

    /** Over the block so far: the deepest reduction as a negative dB value, the highest level in dB. */
    float getBlockMinReduction (int band) const noexcept { return blockMinReduction[band]; }
    float getBlockMaxLevel (int band) const noexcept { return levelDb (blockMaxDetected)[band]; }

private:
    static constexpr float floorDb = -120.0f;
    static constexpr float log2Of10 = 3.3219281f;

    /** The level in dB of a detected value: 20 log10 of a peak amplitude, 10 log10 of a mean
        square; nothing detected reads the floor. */
    Float4 levelDb (Float4 detected) const noexcept
    {
        const auto level = levelScale * log2Lanes (detected);
        const auto floor = Float4 {} + floorDb;
        return detected > 0.0f && level > floor ? level : floor;
    }

    /** GainComputer::targetReductionDb of each band's curve, lane by lane. */
    Float4 targetReductionDb (Float4 levelDb) const noexcept
    {
        const auto over = levelDb - threshold;
        const auto halfKnee = knee * 0.5f;
        const auto x = over + halfKnee;
        const auto inKnee = knee > 0.0f && (over <= halfKnee && over >= -halfKnee);
        const auto above = over > 0.0f ? slope * over : Float4 {};
        return inKnee ? slope * x * x / (2.0f * knee) : above;
    }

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
