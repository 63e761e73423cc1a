#pragma once

#include "engine/SvfSection.h"

namespace ostrel
{
/** Splits one sample of one channel into four bands at three crossovers. Each crossover is a
    fourth-order Linkwitz-Riley pair (two identical Butterworth sections); the lower bands pass
    through the all-pass sections of the crossovers above them, so the bands stay in phase and
    their sum is an all-pass response:

        x -> LP1 LP1 -> AP2 -> AP3                     = Low
        x -> HP1 HP1 -> LP2 LP2 -> AP3                 = Low Mid
                     -> HP2 HP2 -> LP3 LP3             = High Mid
                                -> HP3 HP3             = High

    The fifteen sections are stored by their depth in that graph (six levels of two or three
    sections that can run at once), a section's two channels side by side: a level of both
    channels is one eight-lane step (AVX, when the processor has it) or two four-lane steps, and
    each lane does exactly what a lone SvfSection does.
*/
class CrossoverBank
{
public:
    static constexpr int numBands = 4;

    /** With eightLanes false the stereo split takes four-lane steps even where AVX is at hand (the
        results are the same either way). */
    explicit CrossoverBank (bool eightLanes = true) noexcept;

    /** Stores the rate and clears the states; coefficients stay until the next setFrequencies. */
    void setSampleRate (double sampleRate) noexcept;

    /** Clears the states of all sections; rates and coefficients stay. */
    void reset() noexcept;

    /** Retunes all sections to the crossovers f1 < f2 < f3 and keeps their states. */
    void setFrequencies (float f1, float f2, float f3) noexcept;

    /** Advances channel 0 or 1 by one sample and writes Low, Low Mid, High Mid and High to out. */
    void splitSample (int channel, float x, float out[numBands]) noexcept;

    /** splitSample for channel 0 (left) and channel 1 (right) at once, with the same results. */
    void splitStereoSample (float left, float right, float outLeft[numBands],
                            float outRight[numBands]) noexcept;

private:
    static constexpr int numLevels = 6, lanes = 8;

    /** Two or three sections of one depth, lane 2 s + c for section s, channel c. */
    struct alignas (32) Level
    {
        float a1[lanes], a2[lanes], a3[lanes];
        float m0[lanes], m1[lanes], m2[lanes];
        float ic1[lanes], ic2[lanes];
    };

    float runLane (int level, int lane, float x) noexcept;
    void splitStereoEightLanes (float left, float right, float outLeft[], float outRight[]) noexcept;
    void splitStereoFourLanes (float left, float right, float outLeft[], float outRight[]) noexcept;

    double sampleRate = 44100.0;
    bool useEightLanes;
    Level levels[numLevels];
};
} // namespace ostrel
