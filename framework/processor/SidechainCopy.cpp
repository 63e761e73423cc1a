/*
 * Copies the side-chain into a buffer owned here and points the caller's buffer at that copy, so
 * later writes into the host block's shared channel leave it intact.
 */
#include "processor/SidechainCopy.h"

namespace tamber
{
void SidechainCopy::prepare (int maximumBlockSize) { copy.setSize (2, maximumBlockSize, false, false, true); }

void SidechainCopy::process (juce::AudioBuffer<float>& sidechain)
{
    const auto channels = sidechain.getNumChannels();
    const auto n = sidechain.getNumSamples();

    if (copy.getNumChannels() < channels || copy.getNumSamples() < n)
        copy.setSize (juce::jmax (2, channels), n, false, false, true);

    for (int c = 0; c < channels; ++c)
    {
        if (sidechain.hasBeenCleared())
            copy.clear (c, 0, n);
        else
            copy.copyFrom (c, 0, sidechain, c, 0, n);
    }

    // The new view borrows copy's channel memory, so it stays valid only until copy is next
    // resized.
    sidechain = juce::AudioBuffer<float> (copy.getArrayOfWritePointers(), channels, n);
}
} // namespace tamber
