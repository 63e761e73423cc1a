#pragma once

#include "engine/Lanes.h"
#include "engine/SvfCore.h"

#include <array>
#include <cstddef>

namespace ostrel
{
/** The Dynamic mode's shelf dampings (1 / Q): Butterworth for the 12 dB shelf, fourth-order
    Butterworth for the two sections of a 24 dB shelf. ShelfFilter uses them in single precision, the
    Dynamic-mode meter in double. */
namespace shelfDamping
{
    constexpr double twelve = 1.41421356;       // 1 / 0.7071
    constexpr double firstOf24 = 1.0 / 0.5412;  // 1.8477458 as a float
    constexpr double secondOf24 = 1.0 / 1.3066; // 0.76534516 as a float
} // namespace shelfDamping

/** A second-order high shelf in state-variable form, with state for two channels: gain 1 at low
    frequencies, `gain` at high frequencies, halfway in decibels at the corner frequency.

    Two chains are built from it: three 12 dB shelves (one per crossover, Butterworth damping), and
    three 24 dB shelves made of two sections each with fourth-order Butterworth damping, the pairs
    stored as [first sections of crossovers 1..3, second sections of crossovers 1..3].
*/
class ShelfFilter
{
public:
    static constexpr float damping12 = (float) shelfDamping::twelve;
    static constexpr float damping24First = (float) shelfDamping::firstOf24;
    static constexpr float damping24Second = (float) shelfDamping::secondOf24;
    static_assert (damping12 == svf::butterworthDamping && damping24First == 1.8477458f &&
                   damping24Second == 0.76534516f);
    static constexpr float minimumGain = 1.0e-6f;

    using Chain12 = std::array<ShelfFilter, 3>;
    using Chain24 = std::array<ShelfFilter, 6>;

    /** What a gain sets: the high-frequency gain (the high-pass weight), the band-pass weight and the
        integrators' coefficients. */
    struct GainCoefficients
    {
        float gain, m1;
        svf::Coefficients c;
    };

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
    float process (int channel, float x) noexcept { return process (channel, x, { m0, m1, c }); }

    /** process with the coefficients of a gain computed ahead (chainGains), leaving the section's
        own as they are. */
    float process (int channel, float x, const GainCoefficients& gains) noexcept
    {
        float bp, lp;
        svf::tick (x, ic1eq[channel], ic2eq[channel], gains.c.a1, gains.c.a2, gains.c.a3, bp, lp);
        return gains.gain * (x - k * bp - lp) + gains.m1 * bp + lp;
    }

    /** process for both channels at once: channel 0 in lane 0, channel 1 in lane 1 (lanes 2 and 3
        are carried along and ignored), with each lane's arithmetic exactly that of process.
    */
    Float4 processPair (Float4 x) noexcept { return processPair (x, { m0, m1, c }); }

    /** processPair with the coefficients of a gain computed ahead (chainGains), leaving the
        section's own as they are. */
    Float4 processPair (Float4 x, const GainCoefficients& gains) noexcept
    {
        PairState state;
        loadState (state);
        const auto y = processPair (x, gains, state);
        storeState (state);
        return y;
    }

    /** Both channels' integrator states, for a run of samples to keep them in registers. */
    struct PairState
    {
        Float4 ic1, ic2;
    };

    void loadState (PairState& state) const noexcept
    {
        state.ic1 = loadLanes<Float4> (ic1eq);
        state.ic2 = loadLanes<Float4> (ic2eq);
    }

    void storeState (const PairState& state) noexcept
    {
        storeLanes (ic1eq, state.ic1);
        storeLanes (ic2eq, state.ic2);
    }

    /** processPair on states held by the caller (loadState, then storeState after the run). */
    Float4 processPair (Float4 x, const GainCoefficients& gains, PairState& state) const noexcept
    {
        Float4 bp, lp;
        svf::tick<Float4> (x, state.ic1, state.ic2, gains.c.a1 + Float4 {}, gains.c.a2 + Float4 {},
                           gains.c.a3 + Float4 {}, bp, lp);
        return gains.gain * (x - k * bp - lp) + gains.m1 * bp + lp;
    }

    /** Takes coefficients computed ahead as its own: setGain (g.gain) would have computed them. */
    void setGainCoefficients (const GainCoefficients& gains) noexcept
    {
        gain = m0 = gains.gain;
        m1 = gains.m1;
        c = gains.c;
    }

    /** The coefficients setChainGains would give the sections for the ratios r (lanes 0 to 2),
        without setting them. */
    static void chainGains (const Chain12& shelves, Float4 r, GainCoefficients (&out)[3]) noexcept;
    static void chainGains (const Chain24& shelves, Float4 r, GainCoefficients (&out)[6]) noexcept;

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
        auto x = Float4 { left, right, 0.0f, 0.0f };

        for (auto& s : shelves)
            x = s.processPair (x);

        left = x[0], right = x[1];
    }

    static void processChainStereo (Chain24& shelves, float& left, float& right) noexcept
    {
        auto x = Float4 { left, right, 0.0f, 0.0f };

        for (std::size_t i = 0; i < 3; ++i)
            x = shelves[i + 3].processPair (shelves[i].processPair (x));

        left = x[0], right = x[1];
    }

private:
    void updateCorner() noexcept;
    static void gainsOf (const ShelfFilter* const (&sections)[3], Float4 gains,
                         GainCoefficients* out) noexcept;

    double sampleRate = 44100.0;
    float k = damping12;
    float cutoff = 1000.0f;
    float gain = 1.0f;
    float g = 0.07f;
    svf::Coefficients c;
    float m0 = 1.0f;
    float m1 = damping12;
    // Channels 0 and 1; the pair's lanes 2 and 3 ride along and stay 0.
    alignas (16) float ic1eq[4] {};
    alignas (16) float ic2eq[4] {};
};
} // namespace ostrel
