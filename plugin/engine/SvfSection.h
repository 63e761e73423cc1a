#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrel
{
/** One second-order trapezoidal (topology-preserving) state-variable filter section, with state for
    two channels. A section at its initial values passes its input unchanged.
*/
class SvfSection
{
public:
    enum class Response
    {
        lowPass,
        highPass,
        allPass
    };

    static constexpr int maxChannels = 2;

    /** Stores the rate and clears the states; the coefficients stay until the next setFrequency. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Recomputes the coefficients for a Butterworth-damped response at this frequency, limited to
        0.49 times the sample rate. The states are kept, so the section can be retuned while it runs.
    */
    void setFrequency (Response response, float frequency) noexcept;

    /** The same, with g = prewarp (frequency, sampleRate) already computed, so that sections tuned
        alike share one tangent.
    */
    void setPrewarpedFrequency (Response response, float g) noexcept;

    /** tan (pi fc / fs) with fc = min (frequency, 0.49 fs), in single precision. */
    static float prewarp (float frequency, double sampleRate) noexcept;

    void reset() noexcept;

    /** One sample of one channel (0 or 1). */
    float processSample (int channel, float x) noexcept
    {
        float bp, lp;
        advance (channel, x, bp, lp);
        return m0 * x + m1 * bp + m2 * lp;
    }

    /** processSample for a section tuned to this response: the same result, with the output mix's
        zero and unit weights left out.
    */
    template <Response response>
    float processSampleAs (int channel, float x) noexcept
    {
        float bp, lp;
        advance (channel, x, bp, lp);

        if constexpr (response == Response::lowPass)
            return lp;
        else if constexpr (response == Response::highPass)
            return (x - butterworthDamping * bp) - lp;
        else
            return x - 2.0f * butterworthDamping * bp;
    }

#if defined(__SSE2__)
    /** processSampleAs for both channels at once: channel 0 in lane 0, channel 1 in lane 1 (lanes 2
        and 3 are carried along and ignored). Each lane gets exactly the arithmetic of processSampleAs.
    */
    template <Response response>
    __m128 processPairAs (__m128 x) noexcept
    {
        const auto s1 = loadPair (ic1eq);
        const auto s2 = loadPair (ic2eq);
        const auto c1 = _mm_set1_ps (a1);
        const auto c2 = _mm_set1_ps (a2);
        const auto c3 = _mm_set1_ps (a3);
        const auto d = _mm_sub_ps (x, s2);
        const auto bp = _mm_add_ps (_mm_mul_ps (c1, s1), _mm_mul_ps (c2, d));
        const auto lp = _mm_add_ps (_mm_add_ps (s2, _mm_mul_ps (c2, s1)), _mm_mul_ps (c3, d));
        storePair (ic1eq, _mm_sub_ps (_mm_add_ps (bp, bp), s1));
        storePair (ic2eq, _mm_sub_ps (_mm_add_ps (lp, lp), s2));

        if constexpr (response == Response::lowPass)
            return lp;
        else if constexpr (response == Response::highPass)
            return _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (_mm_set1_ps (butterworthDamping), bp)), lp);
        else
            return _mm_sub_ps (x, _mm_mul_ps (_mm_set1_ps (2.0f * butterworthDamping), bp));
    }
#endif

    double getSampleRate() const noexcept { return sampleRate; }

private:
    static constexpr float butterworthDamping = 1.4142135f;

    void advance (int channel, float x, float& bp, float& lp) noexcept
    {
        auto& s1 = ic1eq[channel];
        auto& s2 = ic2eq[channel];
        const auto d = x - s2;
        bp = a1 * s1 + a2 * d;
        lp = s2 + a2 * s1 + a3 * d;
        s1 = 2.0f * bp - s1;
        s2 = 2.0f * lp - s2;
    }

#if defined(__SSE2__)
    // 64-bit moves through the integer intrinsics, whose pointer types may alias the floats.
    static __m128 loadPair (const float* p) noexcept
    {
        return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)));
    }

    static void storePair (float* p, __m128 v) noexcept
    {
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (p), _mm_castps_si128 (v));
    }
#endif

    double sampleRate = 44100.0;
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
    float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
    float ic1eq[maxChannels] {};
    float ic2eq[maxChannels] {};
};
} // namespace ostrel
