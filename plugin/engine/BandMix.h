#pragma once

#include "processor/SmoothedValue.h"

namespace ostrel
{
/** The smoothed gains that form the output from the bands: per band the make-up gain and the solo
    gain, the weight of the Dynamic path against the crossover sum, the mix and the output gain.
    next() gives one sample's values; the static functions combine them. */
class BandMix
{
public:
    static constexpr int numBands = 4;

    struct Targets
    {
        float makeup[numBands]; // linear factors
        float solo[numBands];   // 1 audible, 0 muted by another band's Solo
        float dynamicWeight;    // 1 Dynamic path, 0 crossover sum
        float mix;              // 0 to 1
        float output;           // linear factor
    };

    struct Frame
    {
        float makeup[numBands], solo[numBands];
        float dynamicWeight, mix, output;
    };

    /** Ramp lengths for the rate; every gain at its target. */
    void prepare (double sampleRate) noexcept;

    /** New targets; with snap set (a fresh start) the gains jump to them. */
    void setTargets (const Targets& targets, bool snap) noexcept;

    /** The next numFrames samples' values (as many calls of each smoother's getNextValue); a gain at
        rest is written without stepping it sample by sample. */
    void next (Frame* frames, int numFrames) noexcept;

    /** The crossover sum of one channel's bands b with band gains g: the solo-weighted sum, wet (with
        the gains) against dry (without) by the mix. */
    static float crossoverSum (const float (&b)[numBands], const float (&g)[numBands],
                               const Frame& f) noexcept
    {
        const auto* m = f.solo;
        const auto dry = m[0] * b[0] + m[1] * b[1] + m[2] * b[2] + m[3] * b[3];
        const auto wet = g[0] * m[0] * b[0] + g[1] * m[1] * b[1] + g[2] * m[2] * b[2] + g[3] * m[3] * b[3];
        return (wet - dry) * f.mix + dry;
    }

    /** The Dynamic path's output: the shelved signal against the input x by the mix, cross-faded
        with the crossover sum by the Dynamic weight. */
    static float dynamicOutput (float shelved, float x, float crossover, const Frame& f) noexcept
    {
        const auto dyn = (shelved - x) * f.mix + x;
        return f.dynamicWeight >= 1.0f ? dyn : (dyn - crossover) * f.dynamicWeight + crossover;
    }

private:
    using Multiplicative = juce::ValueSmoothingTypes::Multiplicative;
    tamber::SmoothedValue<float, Multiplicative> makeupGain[numBands];
    tamber::SmoothedValue<float> soloGain[numBands];
    tamber::SmoothedValue<float> dynamicWeight, mixSmoothed;
    tamber::SmoothedValue<float, Multiplicative> outputGain;
};
} // namespace ostrel
