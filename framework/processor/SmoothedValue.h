#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

namespace tamber
{
/** True when a and b are equal within the float type's smallest normal value or its epsilon
    relative to the larger magnitude; non-finite values compare exactly. */
template <typename FloatType>
constexpr bool approximatelyEqual (FloatType a, FloatType b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto diff = std::abs (a - b);
    return diff <= std::numeric_limits<FloatType>::min() ||
           diff <= std::numeric_limits<FloatType>::epsilon() * std::max (std::abs (a), std::abs (b));
}

/** JUCE's SmoothedValue, with a new target that approximately equals the current target treated
    as no change (7.0.5 compares exactly, which restarts a ramp on rounding noise). */
template <typename FloatType, typename SmoothingType = juce::ValueSmoothingTypes::Linear>
class SmoothedValue : public juce::SmoothedValue<FloatType, SmoothingType>
{
public:
    using juce::SmoothedValue<FloatType, SmoothingType>::SmoothedValue;

    void setTargetValue (FloatType newValue) noexcept
    {
        if (approximatelyEqual (newValue, this->getTargetValue()))
            return;

        juce::SmoothedValue<FloatType, SmoothingType>::setTargetValue (newValue);
    }
};
} // namespace tamber
