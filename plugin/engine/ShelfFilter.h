#pragma once

#include <array>
#include <cstddef>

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

    float getGain() const noexcept { return gain; }
    float getCutoff() const noexcept { return cutoff; }
    float getDamping() const noexcept { return k; }

    /** Prepares the three 12 dB shelves (Butterworth damping). */
    static void prepareChain (Chain12& shelves, double sampleRate) noexcept;

    /** Prepares the three 24 dB pairs and gives each section its damping. */
    static void prepareChain (Chain24& shelves, double sampleRate) noexcept;

    /** Crossover 1, 2, 3 in turn. */
    static float processChain (Chain12& shelves, int channel, float x) noexcept
    {
        return shelves[2].process (channel, shelves[1].process (channel, shelves[0].process (channel, x)));
    }

    /** Crossover 1 first and second section, then crossover 2, then crossover 3. */
    static float processChain (Chain24& shelves, int channel, float x) noexcept
    {
        for (int i = 0; i < 3; ++i)
            x = shelves[(std::size_t)i + 3].process (channel, shelves[(std::size_t)i].process (channel, x));

        return x;
    }

private:
    void updateCorner() noexcept;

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
