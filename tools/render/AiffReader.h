#pragma once

#include "SampleDataReader.h"

namespace tamber::render
{
/** An AIFF or AIFF-C file read as JUCE's audio readers read, for the files JUCE 7's own AIFF
    reader refuses: big-endian PCM of 8 to 32 bits (AIFF, and AIFF-C "NONE" and "twos"),
    little-endian PCM ("sowt") and IEEE float of 32 or 64 bits ("fl32", "fl64"). A compression
    it does not read is named. */
class AiffReader final : public SampleDataReader
{
public:
    /** True when `start`, a file's first 12 bytes, names a FORM file of form AIFF or AIFC. */
    static bool isAiff (const char* start, size_t numBytes) noexcept;

    /** Reads the header of the AIFF file `stream` holds (from its start) and owns the stream; null
        with `error` set to what is wrong with the file: "has a damaged header: ..." or "is an AIFF
        file in a format the tool does not read: ...". */
    static std::unique_ptr<AiffReader> open (std::unique_ptr<juce::InputStream> stream, juce::String& error);

private:
    explicit AiffReader (juce::InputStream*);

    /** Empty when the header was read, else what is wrong with it. */
    juce::String readHeader();
};
} // namespace tamber::render
