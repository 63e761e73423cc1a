#pragma once

#include "engine/SvfSection.h"

namespace ostrel
{
/** Splits one sample of one channel into four bands at three crossovers. Each crossover is a
    fourth-order Linkwitz-Riley pair; the lower bands pass through the all-pass sections of the
    crossovers above them, so the bands stay in phase and their sum is an all-pass response.
*/
class CrossoverBank
{
public:
    static constexpr int numBands = 4;

    /** Stores the rate in every section and clears the states; coefficients stay until the next
        setFrequencies.
    */
    void setSampleRate (double sampleRate) noexcept;

    /** Clears the states of all sections; rates and coefficients stay. */
    void reset() noexcept;

    /** Retunes all sections to the crossovers f1 < f2 < f3 and keeps their states. */
    void setFrequencies (float f1, float f2, float f3) noexcept;

    /** Advances channel 0 or 1 by one sample and writes Low, Low Mid, High Mid and High to out. */
    void splitSample (int channel, float x, float out[numBands]) noexcept
    {
        const auto low = lowPass1[1].processSample (channel, lowPass1[0].processSample (channel, x));
        out[0] = allPass3Low.processSample (channel, allPass2Low.processSample (channel, low));

        const auto h1 = highPass1[1].processSample (channel, highPass1[0].processSample (channel, x));
        const auto lowMid = lowPass2[1].processSample (channel, lowPass2[0].processSample (channel, h1));
        out[1] = allPass3LowMid.processSample (channel, lowMid);

        const auto h2 = highPass2[1].processSample (channel, highPass2[0].processSample (channel, h1));
        out[2] = lowPass3[1].processSample (channel, lowPass3[0].processSample (channel, h2));
        out[3] = highPass3[1].processSample (channel, highPass3[0].processSample (channel, h2));
    }

private:
    template <typename Fn>
    void forEachSection (Fn&& fn);

    // Declaration order is the bank's section order: the six pairs, then the three all-passes.
    SvfSection lowPass1[2], highPass1[2];
    SvfSection lowPass2[2], highPass2[2];
    SvfSection lowPass3[2], highPass3[2];
    SvfSection allPass2Low, allPass3Low, allPass3LowMid;
};
} // namespace ostrel
