#pragma once

#include <array>
#include <cstdint>

namespace ostrel
{
/** The crossover frequencies the filters are tuned to, gliding toward the block's targets: every
    glideInterval samples all three move by the same fraction of their ratio to the target (a
    one-pole glide with a 15 ms time constant on a logarithmic frequency scale), landing exactly on
    the target once within 0.1 %. */
class CrossoverGlide
{
public:
    using Frequencies = std::array<float, 3>;
    static constexpr std::uint32_t glideInterval = 16;

    /** Forgets the frequencies (the next block snaps to its targets). */
    void prepare (double sampleRate) noexcept;

    /** Restarts the pacing. */
    void reset() noexcept { counter = 0; }

    /** Takes the block's targets; snaps to them on the first block and after a fresh start. True
        when the filters need retuning at the block's start: the frequencies were just set, or the
        targets moved (the retune then uses the unchanged frequencies; the glide moves them). */
    bool startBlock (const Frequencies& newTargets, bool freshStart) noexcept;

    /** True when the next advance() will move the frequencies. */
    bool movesNext() const noexcept { return (counter & (glideInterval - 1)) == 0 && frequencies != targets; }

    /** One sample; true when the frequencies moved, so the filters need retuning. */
    bool advance() noexcept
    {
        if ((counter++ & (glideInterval - 1)) != 0 || frequencies == targets)
            return false;

        step();
        return true;
    }

    const Frequencies& getFrequencies() const noexcept { return frequencies; }

private:
    void step() noexcept;

    float coefficient = 0.0f;
    Frequencies targets { -1.0f, -1.0f, -1.0f };
    Frequencies lastTargets { -1.0f, -1.0f, -1.0f };
    Frequencies frequencies { -1.0f, -1.0f, -1.0f }; // -1: not yet set
    std::uint32_t counter = 0;                       // wraps after 2^32 samples, a multiple of the interval
};
} // namespace ostrel
