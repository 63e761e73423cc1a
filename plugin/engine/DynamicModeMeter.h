#pragma once

#include <array>

namespace ostrel
{
/** The gain reduction, at each band's centre, that the Dynamic mode's shelving path applies for
    the band reductions R (dB, 0 or below), the crossovers t (Hz) and the slope morph s (0 = 12 dB
    shelves, 1 = 24 dB). Evaluated on the shelves' analogue prototypes with their frequency
    warping. Each result is 0 or below. */
std::array<float, 4> dynamicModeReductionDb (const std::array<float, 4>& R, const std::array<float, 3>& t,
                                             float s, double sampleRate);

/** dynamicModeReductionDb for a block at a time: the tangents of the crossovers and the band
    centres are kept until the crossovers or the rate change. */
class DynamicModeMeter
{
public:
    void setCrossovers (const std::array<float, 3>& t, double sampleRate) noexcept;
    std::array<float, 4> reductionDb (const std::array<float, 4>& R, float s) const noexcept;

private:
    std::array<float, 3> crossovers { -1.0f, -1.0f, -1.0f };
    double rate = 0.0;
    double crossoverTangents[3] {}, centreTangents[4] {};
};
} // namespace ostrel
