#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber
{
/** Multichannel delay line for the dry signal, cross-fading between two read positions when the
    delay changes. A request that arrives during a fade waits and starts its own fade afterwards. */
class DryDelay
{
public:
    static constexpr int preparedRingSize = 131072; // a power of two: wrapping is a mask

    /** Allocates the ring (reallocating only when the size or channel count differs), then resets. */
    void prepare (int numChannels, int ringLength);

    /** Clears the ring and any fade; the delay itself is kept. */
    void reset() noexcept;

    /** Starts a fade of fadeLength samples to the new delay, or jumps when fadeLength <= 0. */
    void setDelay (int samples, int fadeLength) noexcept;

    /** Jumps to the delay at once, cancelling any fade and pending request. */
    void jumpTo (int samples) noexcept;

    /** Writes the input and reads the delayed signal, sample by sample, for channels < numChannels. */
    void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numChannels,
                  int numSamples) noexcept;

    /** The delay the line is heading to: the pending request when there is one. */
    int getTargetDelay() const noexcept { return pendingDelay >= 0 ? pendingDelay : delay; }

    int getDelay() const noexcept { return delay; }
    int getRingSize() const noexcept { return ringSize; }
    bool isFading() const noexcept { return fadeLeft > 0; }

private:
    juce::AudioBuffer<float> ring { 1, 1 };
    int ringSize = 1;
    int writePos = 0;
    int delay = 0;
    int previousDelay = 0;
    int fadeLeft = 0;
    int fadeTotal = 0;
    int pendingDelay = -1;
};
} // namespace tamber
