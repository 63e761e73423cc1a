#pragma once

#include "SampleDataReader.h"

namespace tamber::render
{
/** A WAV file read as JUCE's audio readers read, for the files JUCE 7's own WAV reader refuses
    or misreads: RIFF, RF64 and BW64 (the same layout with 64-bit sizes in a ds64 chunk); PCM of
    8 to 32 bits and IEEE float of 32 or 64 bits, in the plain or the extensible format chunk; and
    a file written through a pipe, whose data size is a placeholder ("unknown" 0xFFFFFFFF, 0, or
    sox's 0x7FFFF000), read to its end. */
class WavReader final : public SampleDataReader
{
public:
    /** True when `start`, a file's first 12 bytes, names a RIFF, RF64 or BW64 file of form WAVE. */
    static bool isWav (const char* start, size_t numBytes) noexcept;

    /** Reads the header of the WAV file `stream` holds (from its start) and owns the stream; null
        with `error` set to what is wrong with the file: "has a damaged header: ..." or "is a WAV
        file in a format the tool does not read: ...". */
    static std::unique_ptr<WavReader> open (std::unique_ptr<juce::InputStream> stream, juce::String& error);

    /** True when the header gave no length, so the audio runs to the end of the file. */
    bool isLengthFromFileEnd() const noexcept { return lengthFromFileEnd; }

private:
    explicit WavReader (juce::InputStream*);

    /** The ds64 chunk of an RF64 or BW64 file: the sizes its 32-bit fields leave unknown. */
    struct Ds64
    {
        bool holdsSizes = false; // an RF64 or BW64 file
        bool found = false;
        juce::uint64 dataSize = 0;
    };

    /** Empty when the header was read, else what is wrong with it. */
    juce::String readHeader();
    juce::String readFormat (juce::uint32 chunkSize);
    juce::String readDataChunk (juce::int64 body, juce::uint32 size, juce::int64 fileSize, const Ds64& ds64);

    bool lengthFromFileEnd = false;
};
} // namespace tamber::render
