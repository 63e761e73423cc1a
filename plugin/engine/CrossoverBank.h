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
        using R = SvfSection::Response;

        const auto low = lowPass1[1].processSampleAs<R::lowPass> (
            channel, lowPass1[0].processSampleAs<R::lowPass> (channel, x));
        out[0] = allPass3Low.processSampleAs<R::allPass> (
            channel, allPass2Low.processSampleAs<R::allPass> (channel, low));

        const auto h1 = highPass1[1].processSampleAs<R::highPass> (
            channel, highPass1[0].processSampleAs<R::highPass> (channel, x));
        const auto lowMid = lowPass2[1].processSampleAs<R::lowPass> (
            channel, lowPass2[0].processSampleAs<R::lowPass> (channel, h1));
        out[1] = allPass3LowMid.processSampleAs<R::allPass> (channel, lowMid);

        const auto h2 = highPass2[1].processSampleAs<R::highPass> (
            channel, highPass2[0].processSampleAs<R::highPass> (channel, h1));
        out[2] = lowPass3[1].processSampleAs<R::lowPass> (
            channel, lowPass3[0].processSampleAs<R::lowPass> (channel, h2));
        out[3] = highPass3[1].processSampleAs<R::highPass> (
            channel, highPass3[0].processSampleAs<R::highPass> (channel, h2));
    }

    /** splitSample for channel 0 (left) and channel 1 (right) at once, with the same results, at
        about half the cost.
    */
    void splitStereoSample (float left, float right, float outLeft[numBands],
                            float outRight[numBands]) noexcept
    {
#if defined(__SSE2__)
        using R = SvfSection::Response;

        const auto x = _mm_setr_ps (left, right, 0.0f, 0.0f);
        const auto low = allPass3Low.processPairAs<R::allPass> (allPass2Low.processPairAs<R::allPass> (
            lowPass1[1].processPairAs<R::lowPass> (lowPass1[0].processPairAs<R::lowPass> (x))));
        const auto h1 = highPass1[1].processPairAs<R::highPass> (highPass1[0].processPairAs<R::highPass> (x));
        const auto lowMid = allPass3LowMid.processPairAs<R::allPass> (
            lowPass2[1].processPairAs<R::lowPass> (lowPass2[0].processPairAs<R::lowPass> (h1)));
        const auto h2 =
            highPass2[1].processPairAs<R::highPass> (highPass2[0].processPairAs<R::highPass> (h1));
        const auto highMid =
            lowPass3[1].processPairAs<R::lowPass> (lowPass3[0].processPairAs<R::lowPass> (h2));
        const auto high =
            highPass3[1].processPairAs<R::highPass> (highPass3[0].processPairAs<R::highPass> (h2));

        // Transpose: rows are bands, lanes are channels.
        const auto lowAndLowMid = _mm_unpacklo_ps (low, lowMid);     // L0 M0 L1 M1
        const auto highMidAndHigh = _mm_unpacklo_ps (highMid, high); // HM0 H0 HM1 H1
        _mm_storeu_ps (outLeft, _mm_movelh_ps (lowAndLowMid, highMidAndHigh));
        _mm_storeu_ps (outRight, _mm_movehl_ps (highMidAndHigh, lowAndLowMid));
#else
        splitSample (0, left, outLeft);
        splitSample (1, right, outRight);
#endif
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
