/*
 * Keeps one ring per channel: process writes each input sample at writePos and reads the sample
 * that lies delay positions behind it. A delay change with a fade blends the read from
 * previousDelay to the new delay over fadeTotal samples. A request made during a fade waits in
 * pendingDelay and starts a fade of the same length when the current one ends. reset empties the
 * ring and keeps the delay.
 */
#include "processor/DryDelay.h"

#include "processor/RaisedCosine.h"

#include <algorithm>

namespace tamber
{
void DryDelay::prepare (int numChannels, int ringLength)
{
    numChannels = juce::jmax (1, numChannels);

    // Reallocating only on a change avoids allocating and clearing again when prepare repeats the
    // same sizes.
    if (ring.getNumChannels() != numChannels || ring.getNumSamples() != ringLength)
    {
        ring.setSize (numChannels, ringLength);
        ring.clear();
    }

    ringSize = ringLength;
    // ringSize - 1 is the longest delay the ring holds beside the sample being written.
    delay = juce::jlimit (0, ringSize - 1, delay);
    previousDelay = juce::jlimit (0, ringSize - 1, previousDelay);
    reset();
}

void DryDelay::reset() noexcept
{
    if (! ring.hasBeenCleared())
        ring.clear();

    writePos = 0;
    fadeLeft = fadeTotal = 0;
    pendingDelay = -1;
}

void DryDelay::setDelay (int samples, int fadeLength) noexcept
{
    const auto c = juce::jlimit (0, ringSize - 1, samples);

    if (fadeLeft > 0)
    {
        // Only the latest request is kept; one equal to the delay already being faded to cancels
        // it.
        pendingDelay = c == delay ? -1 : c;
        return;
    }

    if (c == delay)
        return;

    if (fadeLength > 0)
    {
        previousDelay = delay;
        fadeLeft = fadeTotal = fadeLength;
        delay = c;
    }
    else
    {
        jumpTo (c);
    }
}

void DryDelay::jumpTo (int samples) noexcept
{
    delay = juce::jlimit (0, ringSize - 1, samples);
    fadeLeft = fadeTotal = 0;
    pendingDelay = -1;
}

void DryDelay::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                        int numChannels, int numSamples) noexcept
{
    // Masking wraps only when ringSize is a power of two. Example: ring 8, writePos 2, delay 5
    // reads (2 - 5) & 7 = 5.
    const auto mask = ringSize - 1;
    numChannels = juce::jmin (numChannels, ring.getNumChannels());

    auto* const* rings = ring.getArrayOfWritePointers();
    const auto* const* in = input.getArrayOfReadPointers();
    auto* const* out = output.getArrayOfWritePointers();

    for (int s = 0; s < numSamples;)
    {
        if (fadeLeft <= 0)
        {
            // No fade: the ring is written, then read, in contiguous runs.
            const auto readPos = (writePos - delay) & mask;
            // A run stops at the block end, the write wrap or the read wrap, whichever comes
            // first, so each copy is contiguous.
            const auto run = std::min ({ numSamples - s, ringSize - writePos, ringSize - readPos });

            for (int c = 0; c < numChannels; ++c)
            {
                std::copy (in[c] + s, in[c] + s + run, rings[c] + writePos);
                std::copy (rings[c] + readPos, rings[c] + readPos + run, out[c] + s);
            }

            writePos = (writePos + run) & mask;
            s += run;
            continue;
        }

        // For fadeTotal 4 the argument steps 0, 0.25, 0.5, 0.75; the sample after the fade reads
        // the new delay alone.
        const auto w = raisedCosineRise (1.0f - (float) fadeLeft / (float) fadeTotal);

        for (int c = 0; c < numChannels; ++c)
        {
            // Writing before reading makes a delay of 0 return the current input.
            rings[c][writePos] = in[c][s];
            const auto y = rings[c][(writePos - delay) & mask];
            const auto yOld = rings[c][(writePos - previousDelay) & mask];
            out[c][s] = yOld + w * (y - yOld);
        }

        writePos = (writePos + 1) & mask;
        ++s;

        // The pending fade starts from the delay just reached, with the same length as the one
        // that ended.
        if (--fadeLeft == 0 && pendingDelay >= 0)
        {
            previousDelay = delay;
            delay = pendingDelay;
            pendingDelay = -1;
            fadeLeft = fadeTotal;
        }
    }
}
} // namespace tamber
