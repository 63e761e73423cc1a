#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber
{
/** Keeps the side-chain's audio when a mono main input is duplicated onto the stereo output's
    second channel: in JUCE's block that channel is also the side-chain's first, so the side-chain
    is copied away before the duplication overwrites it. */
class SidechainCopy
{
public:
    /** Room for a stereo side-chain of maximumBlockSize samples. */
    void prepare (int maximumBlockSize);

    /** Copies the side-chain and makes `sidechain` a view of the copy. Grows the copy (on the audio
        thread) only for a wider or longer side-chain than prepared. */
    void process (juce::AudioBuffer<float>& sidechain);

private:
    juce::AudioBuffer<float> copy;
};
} // namespace tamber
