#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber
{
/** Makes outside audio safe for everything after it: NaN and infinities become 0, magnitudes
    above 1e6 become 1e6 with their sign. */
void sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept;
} // namespace tamber
