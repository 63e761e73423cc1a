#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber
{
/** Notices a pause in the audio between two blocks (more than 250 ms of real time) and tells
    whether playback went on through it: the host's position advanced by about the time that
    passed. Times are JUCE's millisecond counter, whose differences are taken modulo 2^32. */
class TransportGapDetector
{
public:
    enum class Gap
    {
        none,
        continuous, // the host's position moved on with the time that passed
        jump        // anything else: stopped, moved, or no position to tell
    };

    /** The rate that turns elapsed time into samples; then reset. */
    void prepare (double sampleRate) noexcept;

    /** Forgets the last block: the next one starts no gap. */
    void reset() noexcept;

    /** At the start of a block at time `now`, with the host's position (-1 when not playing). */
    Gap process (juce::uint32 now, juce::int64 position) const noexcept;

    /** At the end of a block of numSamples that started at `position`, at time `now`. */
    void blockEnded (juce::uint32 now, juce::int64 position, int numSamples) noexcept;

    /** A block ended less than `milliseconds` before `now`. */
    bool endedWithin (juce::uint32 now, juce::uint32 milliseconds) const noexcept;

    /** The play head's position in samples while it plays; -1 otherwise. */
    static juce::int64 playingPosition (juce::AudioPlayHead* head);

private:
    double processRate = 44100.0;
    juce::uint32 lastBlockTime = 0; // 0 = none
    juce::int64 expectedPosition = -1;
};
} // namespace tamber
