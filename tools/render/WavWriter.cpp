/*
 * Writes a WAV file in three steps: writeHeader once, first, with every size already final, since
 * all of them follow from the frame count given to the constructor; write for each block of
 * frames, interleaved and encoded; then finish, which pads the data and reports whether the
 * announced frame count was met. The constructor decides between RIFF and RF64 from the file's
 * size.
 */
#include "WavWriter.h"

#include <cmath>
#include <cstring>

namespace tamber::render
{
namespace
{
    constexpr juce::int64 fourGiB = juce::int64 (1) << 32;
    constexpr juce::uint32 unknownSize = 0xffffffff; // RF64: "see the ds64 chunk"
    constexpr int ds64ChunkSize = 8 + 28, factChunkSize = 8 + 4;

    // Float's fmt chunk holds 2 more bytes, the extension size (cbSize), which writeHeader writes
    // as 0.
    int fmtSize (SampleFormat format) noexcept { return format.floatingPoint ? 18 : 16; }

    int chunkName (const char* name) noexcept { return (int) juce::ByteOrder::littleEndianInt (name); }

    void putLittleEndian (char* destination, juce::uint32 value, int numBytes) noexcept
    {
        for (int i = 0; i < numBytes; ++i)
            destination[i] = (char) (value >> (8 * i));
    }

    /** One sample in the file's encoding: fixed point rounded and clipped at full scale (8 bits
        unsigned, as WAV stores them), float as its IEEE bits. */
    juce::uint32 encode (float sample, SampleFormat format) noexcept
    {
        if (format.floatingPoint)
        {
            juce::uint32 bits;
            std::memcpy (&bits, &sample, sizeof (bits));
            return bits;
        }

        // At 16 bits, 1.0 gives 32768, clipped to 32767, and -1.0 gives -32768; at 8 bits, 0.5
        // gives 64, stored as 192. NaN or infinity writes silence.
        const auto fullScale = (double) (1 << (format.bits - 1));
        const auto value = std::isfinite (sample)
                               ? juce::jlimit (-fullScale, fullScale - 1.0, std::round (sample * fullScale))
                               : 0.0;
        // A negative value keeps its two's-complement bits, and putLittleEndian keeps only the low
        // bytes: -1 at 24 bits is stored as 0xFFFFFF.
        return (juce::uint32) ((juce::int32) value + (format.bits == 8 ? 128 : 0));
    }
} // namespace

WavWriter::WavWriter (juce::OutputStream& o, double rate, int channels, SampleFormat f, juce::int64 frames)
    : out (o)
    , sampleRate (rate)
    , numChannels (channels)
    , format (f)
    , numFrames (frames)
{
    // getFileSize is measured here while rf64 is still false, so it counts the RIFF header's size,
    // without ds64.
    rf64 = getFileSize() >= fourGiB;
}

juce::int64 WavWriter::headerSize() const noexcept
{
    // PCM in RIFF: 12 + 8 + 16 + 8 = 44 bytes; float adds 2 bytes to fmt and a 12-byte fact chunk
    // (58); RF64 adds the 36-byte ds64 chunk.
    return 12 + (rf64 ? ds64ChunkSize : 0) + 8 + fmtSize (format) +
           (format.floatingPoint ? factChunkSize : 0) + 8;
}

bool WavWriter::writeHeader()
{
    const auto riffSize = getFileSize() - 8;
    // The fact chunk's frame count has only 32 bits, so a longer file stores the maximum there,
    // and ds64 carries the full count.
    const auto frameCount32 = (juce::uint32) juce::jmin (numFrames, (juce::int64) unknownSize);
    auto ok = out.writeInt (chunkName (rf64 ? "RF64" : "RIFF")) &&
              out.writeInt ((int) (rf64 ? unknownSize : (juce::uint32) riffSize)) &&
              out.writeInt (chunkName ("WAVE"));

    if (rf64)
        ok = ok && out.writeInt (chunkName ("ds64")) && out.writeInt (28) && out.writeInt64 (riffSize) &&
             out.writeInt64 (dataSize()) && out.writeInt64 (numFrames) && out.writeInt (0); // no table

    ok = ok && out.writeInt (chunkName ("fmt ")) && out.writeInt (fmtSize (format)) &&
         out.writeShort ((short) (format.floatingPoint ? 3 : 1)) // WAVE_FORMAT_IEEE_FLOAT or _PCM
         && out.writeShort ((short) numChannels) && out.writeInt ((int) sampleRate) &&
         out.writeInt ((int) sampleRate * blockAlign()) && out.writeShort ((short) blockAlign()) &&
         out.writeShort ((short) format.bits);

    if (format.floatingPoint)
        ok = ok && out.writeShort (0) // cbSize: no extension
             && out.writeInt (chunkName ("fact")) && out.writeInt (4) && out.writeInt ((int) frameCount32);

    return ok && out.writeInt (chunkName ("data")) &&
           out.writeInt ((int) (rf64 ? unknownSize : (juce::uint32) dataSize()));
}

bool WavWriter::write (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    const auto bytesPerSample = format.bits / 8;
    // The scratch buffer only grows, so later calls of the same or a smaller size reuse it without
    // reallocating.
    const auto needed = (size_t) numSamples * (size_t) blockAlign();
    if (needed > bytesAllocated)
    {
        bytes.realloc (needed);
        bytesAllocated = needed;
    }

    auto* destination = bytes.get();
    // Frames are interleaved: every channel of frame i is written before frame i + 1.
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c, destination += bytesPerSample)
            putLittleEndian (destination, encode (buffer.getSample (c, i), format), bytesPerSample);

    framesWritten += numSamples;
    return out.write (bytes.get(), needed);
}

bool WavWriter::finish()
{
    // A data chunk of odd size takes one pad byte, as mono 8-bit audio of 3 frames does;
    // getFileSize has already counted it.
    if ((dataSize() & 1) != 0 && ! out.writeByte (0))
        return false;
    // Frames written beyond or short of numFrames are reported only here.
    return framesWritten == numFrames;
}
} // namespace tamber::render
