#pragma once

#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrel
{
/** A second-order high shelf in state-variable form, with state for two channels: gain 1 at low
    frequencies, `gain` at high frequencies, halfway in decibels at the corner frequency.

    Two chains are built from it: three 12 dB shelves (one per crossover, Butterworth damping), and
    three 24 dB shelves made of two sections each with fourth-order Butterworth damping, the pairs
    stored as [first sections of crossovers 1..3, second sections of crossovers 1..3].
*/
class ShelfFilter
{
public:
    static constexpr float damping12 = 1.4142135f;        // 1 / 0.7071
    static constexpr float damping24First = 1.8477458f;   // 1 / 0.5412
    static constexpr float damping24Second = 0.76534516f; // 1 / 1.3066
    static constexpr float minimumGain = 1.0e-6f;

    using Chain12 = std::array<ShelfFilter, 3>;
    using Chain24 = std::array<ShelfFilter, 6>;

    /** Sets the rate, clears the states and recomputes the coefficients from the stored corner,
        damping and gain.
    */
    void prepare (double newSampleRate) noexcept;

    /** Moves the corner (limited to 0.49 times the sample rate); gain and states are kept. */
    void setCutoff (float frequency) noexcept;

    /** Sets the damping 1/Q; gain and states are kept. */
    void setDamping (float newDamping) noexcept;

    /** Sets the high-frequency gain, floored at minimumGain (a NaN takes the floor too). The states
        are kept, so the gain may change every sample.
    */
    void setGain (float newGain) noexcept;

    void clearState() noexcept;

    /** One sample of one channel (0 or 1). */
    float process (int channel, float x) noexcept
    {
        auto& s1 = ic1eq[channel];
        auto& s2 = ic2eq[channel];
        const auto d = x - s2;
        const auto bp = a1 * s1 + a2 * d;
        const auto lp = s2 + a2 * s1 + a3 * d;
        s1 = 2.0f * bp - s1;
        s2 = 2.0f * lp - s2;
        return m0 * (x - k * bp - lp) + m1 * bp + lp;
    }

#if defined(__SSE2__)
    /** process for both channels at once: channel 0 in lane 0, channel 1 in lane 1 (lanes 2 and 3
        are carried along and ignored), with each lane's arithmetic exactly that of process.
    */
    __m128 processPair (__m128 x) noexcept
    {
        const auto s1 = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (ic1eq)));
        const auto s2 = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (ic2eq)));
        const auto c2 = _mm_set1_ps (a2);
        const auto d = _mm_sub_ps (x, s2);
        const auto bp = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (a1), s1), _mm_mul_ps (c2, d));
        const auto lp = _mm_add_ps (_mm_add_ps (s2, _mm_mul_ps (c2, s1)), _mm_mul_ps (_mm_set1_ps (a3), d));
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (ic1eq),
                          _mm_castps_si128 (_mm_sub_ps (_mm_add_ps (bp, bp), s1)));
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (ic2eq),
                          _mm_castps_si128 (_mm_sub_ps (_mm_add_ps (lp, lp), s2)));
        const auto hp = _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (_mm_set1_ps (k), bp)), lp);
        return _mm_add_ps (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (m0), hp), _mm_mul_ps (_mm_set1_ps (m1), bp)),
                           lp);
    }
#endif

    float getGain() const noexcept { return gain; }
    float getCutoff() const noexcept { return cutoff; }
    float getDamping() const noexcept { return k; }

    /** Prepares the three 12 dB shelves (Butterworth damping). */
    static void prepareChain (Chain12& shelves, double sampleRate) noexcept;

    /** Prepares the three 24 dB pairs and gives each section its damping. */
    static void prepareChain (Chain24& shelves, double sampleRate) noexcept;

    /** setGain on the three shelves with the gains of crossovers 1, 2 and 3, computed side by side:
        the same coefficients as three setGain calls.
    */
    static void setChainGains (Chain12& shelves, float r1, float r2, float r3) noexcept;

    /** setGain (sqrt (r)) on both sections of each crossover, computed side by side: the same
        coefficients as six setGain calls, so that each 24 dB shelf has the high-frequency gain r.
    */
    static void setChainGains (Chain24& shelves, float r1, float r2, float r3) noexcept;

    /** Crossover 1, 2, 3 in turn. */
    static float processChain (Chain12& shelves, int channel, float x) noexcept
    {
        return shelves[2].process (channel, shelves[1].process (channel, shelves[0].process (channel, x)));
    }

    /** Crossover 1 first and second section, then crossover 2, then crossover 3. */
    static float processChain (Chain24& shelves, int channel, float x) noexcept
    {
        for (int i = 0; i < 3; ++i)
            x = shelves[(std::size_t) i + 3].process (channel, shelves[(std::size_t) i].process (channel, x));

        return x;
    }

    /** processChain for channel 0 (left) and channel 1 (right) at once, in place, with the same
        results.
    */
    static void processChainStereo (Chain12& shelves, float& left, float& right) noexcept
    {
#if defined(__SSE2__)
        auto x = _mm_setr_ps (left, right, 0.0f, 0.0f);

        for (auto& s : shelves)
            x = s.processPair (x);

        storePair (x, left, right);
#else
        left = processChain (shelves, 0, left);
        right = processChain (shelves, 1, right);
#endif
    }

    static void processChainStereo (Chain24& shelves, float& left, float& right) noexcept
    {
#if defined(__SSE2__)
        auto x = _mm_setr_ps (left, right, 0.0f, 0.0f);

        for (std::size_t i = 0; i < 3; ++i)
            x = shelves[i + 3].processPair (shelves[i].processPair (x));

        storePair (x, left, right);
#else
        left = processChain (shelves, 0, left);
        right = processChain (shelves, 1, right);
#endif
    }

private:
    void updateCorner() noexcept;
    static void setGains (ShelfFilter* const (&sections)[3], const float (&gains)[3]) noexcept;

#if defined(__SSE2__)
    static void storePair (__m128 x, float& left, float& right) noexcept
    {
        left = _mm_cvtss_f32 (x);
        right = _mm_cvtss_f32 (_mm_shuffle_ps (x, x, _MM_SHUFFLE (1, 1, 1, 1)));
    }
#endif

    double sampleRate = 44100.0;
    float k = damping12;
    float cutoff = 1000.0f;
    float gain = 1.0f;
    float g = 0.07f;
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
    float m0 = 1.0f;
    float m1 = damping12;
    float ic1eq[2] {};
    float ic2eq[2] {};
};
} // namespace ostrel
