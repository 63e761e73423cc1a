#pragma once

#include "SampleFormat.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber::render
{
/** Writes a WAV file whose length is known before its first sample, so that the header is written
    once, first, and already final: RIFF, or RF64 when the file would reach 4 GiB (past that a
    RIFF header's 32-bit sizes cannot hold it). Fixed point is PCM of 8, 16 or 24 bits; float is
    32-bit IEEE float with what WAV readers expect of a format other than PCM: the fmt
    chunk's extension size (0) and a fact chunk with the frame count. */
class WavWriter
{
public:
    WavWriter (juce::OutputStream& out, double sampleRate, int numChannels, SampleFormat format,
               juce::int64 numFrames);

    /** The size of the whole file, header included. */
    juce::int64 getFileSize() const noexcept { return headerSize() + dataSize() + (dataSize() & 1); }
    bool isRf64() const noexcept { return rf64; }

    bool writeHeader();

    /** Appends the buffer's first `numSamples` frames; fixed point clips at full scale. */
    bool write (const juce::AudioBuffer<float>& buffer, int numSamples);

    /** Pads the audio to an even size; false when the frames written are not the ones announced. */
    bool finish();

private:
    juce::int64 dataSize() const noexcept { return numFrames * blockAlign(); }
    int blockAlign() const noexcept { return numChannels * format.bits / 8; }
    juce::int64 headerSize() const noexcept;

    juce::OutputStream& out;
    double sampleRate;
    int numChannels;
    SampleFormat format;
    juce::int64 numFrames, framesWritten = 0;
    bool rf64 = false;
    juce::HeapBlock<char> bytes;
    size_t bytesAllocated = 0;
};
} // namespace tamber::render
