#include "processor/SanitiseBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamber
{
void sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept
{
    constexpr float limit = 1.0e6f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* x = buffer.getWritePointer (c);

        // Branch-free, so that it vectorises: NaN and infinities fail the finite test.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto v = x[i];
            const auto finite = std::abs (v) <= std::numeric_limits<float>::max();
            x[i] = finite ? std::min (std::max (v, -limit), limit) : 0.0f;
        }
    }
}
} // namespace tamber
