/*
 * Subtracts the dry signal, scaled by a ramp from 0 to 1, from the output. Each block sets the
 * ramp's target from the switch. A resting ramp subtracts with one addFrom per channel, a moving
 * one sample by sample.
 */
#include "processor/DeltaMixer.h"

namespace tamber
{
void DeltaMixer::prepare (double sampleRate, bool enabled) noexcept
{
    deltaRamp.reset (sampleRate, 0.02);
    deltaRamp.setCurrentAndTargetValue (enabled ? 1.0f : 0.0f);
}

void DeltaMixer::process (juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& dry, int numChannels,
                          int numSamples, bool enabled) noexcept
{
    deltaRamp.setTargetValue (enabled ? 1.0f : 0.0f);

    // Off and at rest: the output is untouched.
    if (! isActive())
        return;

    if (! deltaRamp.isSmoothing())
    {
        // At rest the amount is the target, 1 when on.
        const auto amount = deltaRamp.getTargetValue();
        for (int c = 0; c < numChannels; ++c)
            out.addFrom (c, 0, dry, c, 0, numSamples, -amount);
        return;
    }

    auto* const* o = out.getArrayOfWritePointers();
    const auto* const* d = dry.getArrayOfReadPointers();

    for (int s = 0; s < numSamples; ++s)
    {
        const auto amount = deltaRamp.getNextValue();
        for (int c = 0; c < numChannels; ++c)
            o[c][s] -= amount * d[c][s];
    }
}
} // namespace tamber
