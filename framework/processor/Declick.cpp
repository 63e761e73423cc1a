/*
 * Hides a step between blocks: once armed, the next block's first sample is compared with the
 * previous block's last output. That offset is added back, fading over declickLength samples, and
 * the fade may span several blocks. Every call records the block's last sample as the reference.
 */
#include "processor/Declick.h"

#include "processor/RaisedCosine.h"

#include <cmath>

namespace tamber
{
void Declick::prepare (double sampleRate) noexcept
{
    // Example: 44100 Hz gives 309 samples; the floor of 1 keeps the division below from reaching
    // zero.
    declickLength = juce::jmax (1, (int) std::lround (0.007 * sampleRate));
    reset();
}

void Declick::reset() noexcept
{
    // A position equal to the length means no fade is running.
    declickPosition = declickLength;
    declickPending = false;
    lastOutput[0] = lastOutput[1] = 0.0f;
}

void Declick::process (juce::AudioBuffer<float>& out, int numChannels, int numSamples) noexcept
{
    const auto channels = juce::jmin (numChannels, 2);

    if (declickPending && numSamples > 0)
    {
        for (int c = 0; c < channels; ++c)
            declickOffset[c] = lastOutput[c] - out.getSample (c, 0);

        declickPosition = 0;
        declickPending = false;
    }

    if (declickPosition < declickLength)
    {
        // A fade longer than the block continues in the next one from declickPosition.
        const auto end = juce::jmin (declickPosition + numSamples, declickLength);

        for (int c = 0; c < channels; ++c)
        {
            auto* x = out.getWritePointer (c);
            // i is the position in the fade; i - declickPosition is the sample in this block.
            for (int i = declickPosition; i < end; ++i)
                x[i - declickPosition] +=
                    raisedCosineFall ((float) i / (float) declickLength) * declickOffset[c];
        }

        declickPosition = end;
    }

    if (numSamples > 0)
        for (int c = 0; c < channels; ++c)
            lastOutput[c] = out.getSample (c, numSamples - 1);
}
} // namespace tamber
