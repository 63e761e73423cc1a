#pragma once

namespace ostrel
{
/** A band's static curve: the gain reduction in dB wanted for a level, with a soft knee centred
    on the threshold. */
struct GainComputer
{
    float threshold = 0.0f; // dB
    float knee = 6.0f;      // dB
    float slope = 0.0f;     // 1 - 1 / ratio

    static float slopeForRatio (float ratio) noexcept { return 1.0f - 1.0f / (ratio > 1.0f ? ratio : 1.0f); }

    float targetReductionDb (float levelDb) const noexcept
    {
        const auto over = levelDb - threshold;

        if (knee > 0.0f && (over <= knee * 0.5f && over >= -knee * 0.5f))
        {
            const auto x = over + knee * 0.5f;
            return slope * x * x / (2.0f * knee);
        }

        return over > 0.0f ? slope * over : 0.0f;
    }
};
} // namespace ostrel
