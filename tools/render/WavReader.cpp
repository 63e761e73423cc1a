/*
 * Reads a WAV file's header so that SampleDataReader can read its samples. open hands the stream
 * to a new reader and keeps the reader only when readHeader returns no error. readHeader walks the
 * chunks in file order: it notes a ds64 chunk's data size, hands the fmt chunk to readFormat,
 * which checks the encoding and calls setLayout, and stops at the data chunk, whose start and
 * length readDataChunk records. The format chunk must come before the data chunk, because the
 * data's length is counted in frames of the format's size.
 */
#include "WavReader.h"

#include <cstring>

namespace tamber::render
{
namespace
{
    // Placeholder sizes that writers streaming through a pipe leave in a data chunk's size field;
    // readDataChunk tells them apart from real sizes by how much audio the file actually holds.
    constexpr juce::uint32 unknownSize = 0xffffffff, soxPipeSize = 0x7ffff000;
    constexpr juce::uint16 pcmTag = 1, floatTag = 3, extensibleTag = 0xfffe;

    bool named (const char* id, const char* name) noexcept { return std::memcmp (id, name, 4) == 0; }

    juce::String damaged (const juce::String& why) { return "has a damaged header: " + why; }

    juce::String unsupported (const juce::String& what)
    {
        return "is a WAV file in a format the tool does not read (" + what +
               "); it reads PCM of 8 to 32 bits and float of 32 or 64 bits";
    }

    // Names the common compressed tags so the refusal says what the file is; any other tag is
    // shown as four hex digits, so tag 5 reads "format tag 0x0005".
    juce::String nameOfFormat (juce::uint16 tag)
    {
        switch (tag)
        {
            case 0x0002:
                return "Microsoft ADPCM";
            case 0x0006:
                return "A-law";
            case 0x0007:
                return "mu-law";
            case 0x0011:
                return "IMA ADPCM";
            case 0x0031:
                return "GSM 6.10";
            case 0x0050:
                return "MPEG audio";
            case 0x0055:
                return "MP3";
            default:
                return "format tag 0x" + juce::String::toHexString ((int) tag).paddedLeft ('0', 4);
        }
    }

    /** The 14 bytes after the tag in the GUID of an extensible format chunk's PCM or float
        sub-format: {tag-0000-0010-8000-00aa00389b71}. */
    const unsigned char subFormatGuidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

    // Reads an unsigned integer stored low byte first by taking the bytes from the last to the
    // first, so the bytes 0x03, 0x00 give 3.
    juce::uint64 littleEndian (const char* bytes, int numBytes) noexcept
    {
        juce::uint64 value = 0;
        for (int i = numBytes; --i >= 0;)
            value = (value << 8) | (unsigned char) bytes[i];
        return value;
    }
} // namespace

bool WavReader::isWav (const char* start, size_t numBytes) noexcept
{
    return numBytes >= 12 && (named (start, "RIFF") || named (start, "RF64") || named (start, "BW64")) &&
           named (start + 8, "WAVE");
}

// The reader owns the stream from here on, so when it is destroyed on failure, the stream goes
// with it.
std::unique_ptr<WavReader> WavReader::open (std::unique_ptr<juce::InputStream> stream, juce::String& error)
{
    std::unique_ptr<WavReader> reader (new WavReader (stream.release()));
    error = reader->readHeader();
    return error.isEmpty() ? std::move (reader) : nullptr;
}

WavReader::WavReader (juce::InputStream* stream)
    : SampleDataReader (stream, "WAV file")
{
}

juce::String WavReader::readHeader()
{
    // The chunk walk is bounded by the stream's length, not by the RIFF size, which RF64 files and
    // piped files do not hold.
    const auto fileSize = input->getTotalLength();
    char start[12] = {};
    if (input->read (start, 12) != 12 || ! isWav (start, 12))
        return damaged ("it is not a whole RIFF header");

    Ds64 ds64;
    // Only RF64 and BW64 files take their sizes from ds64; in a RIFF file, a ds64 chunk is skipped
    // like any unknown chunk.
    ds64.holdsSizes = ! named (start, "RIFF"); // RF64 and BW64
    bool hasFormat = false;

    // Each chunk is an 8-byte header (name, then a 32-bit little-endian size) followed by a body.
    // The loop stops when no whole header is left, and a failed seek or read ends it as if no
    // further chunks were there.
    for (juce::int64 position = 12; position + 8 <= fileSize;)
    {
        char id[4];
        if (! input->setPosition (position) || input->read (id, 4) != 4)
            break;
        const auto size = (juce::uint32) input->readInt();
        const auto body = position + 8;

        if (named (id, "ds64") && ds64.holdsSizes)
        {
            // The body holds three 64-bit sizes (RIFF, data, sample count) and a 32-bit table
            // length, 28 bytes in all; only the first two are read.
            if (size < 28 || body + 28 > fileSize)
                return damaged ("its ds64 chunk is too short");
            input->readInt64(); // the RIFF size: the chunks say where they end
            ds64.dataSize = (juce::uint64) input->readInt64();
            ds64.found = true;
        }
        else if (named (id, "fmt "))
        {
            if (body + size > fileSize)
                return damaged ("its format chunk is cut short");
            if (const auto problem = readFormat (size); problem.isNotEmpty())
                return problem;
            hasFormat = true;
        }
        else if (named (id, "data"))
        {
            if (! hasFormat)
                return damaged ("its audio comes before its format chunk");
            // Chunks after the data chunk are never read: the audio's start and length are all the
            // reader needs.
            return readDataChunk (body, size, fileSize, ds64);
        }

        // A body of odd size is followed by a pad byte: a 17-byte chunk at 12 has its body at 20,
        // and the next chunk starts at 38.
        position = body + size + (size & 1);
    }

    return damaged (hasFormat ? "it has no data chunk" : "it has no format chunk");
}

juce::String WavReader::readDataChunk (juce::int64 body, juce::uint32 size, juce::int64 fileSize,
                                       const Ds64& ds64)
{
    dataStart = body;
    auto dataSize = (juce::uint64) size;
    // In an RF64 or BW64 file, 0xFFFFFFFF means the size is held in ds64.
    if (size == unknownSize && ds64.holdsSizes)
    {
        if (! ds64.found)
            return damaged ("it has no ds64 chunk for its sizes");
        dataSize = ds64.dataSize;
        // A writer that could not go back to fill in the sizes (a pipe) leaves them unset.
        lengthFromFileEnd =
            dataSize == 0 || dataSize > (juce::uint64) std::numeric_limits<juce::int64>::max();
    }
    else
    {
        // Writers that stream through a pipe leave a placeholder where the size belongs: "unknown",
        // 0, or the largest size sox writes. One the file does not bear out (0 with audio after
        // it, sox's with less) means the audio runs to the end of the file; any other size stays
        // a claim the file must hold.
        const auto held = (juce::uint64) juce::jmax ((juce::int64) 0, fileSize - dataStart);
        // For example, size 0 with 1000 bytes after the header reads to the end of the file, while
        // sox's size with 3 GiB after it stays a claim the file must hold.
        lengthFromFileEnd =
            size == unknownSize || (size == 0 && held > 0) || (size == soxPipeSize && held < size);
    }

    // Bytes per frame come from the layout readFormat set: with 2 channels of 16 bits that is 4,
    // so 1002 bytes hold 250 frames and the last 2 bytes are dropped.
    const auto blockAlign = (juce::int64) (bitsPerSample / 8 * numChannels);
    lengthInSamples = (lengthFromFileEnd ? fileSize - dataStart : (juce::int64) dataSize) / blockAlign;
    return {};
}

juce::String WavReader::readFormat (juce::uint32 chunkSize)
{
    if (chunkSize < 16)
        return damaged ("its format chunk is too short");

    auto tag = (juce::uint16) input->readShort();
    const auto channels = (juce::uint16) input->readShort();
    const auto rate = (juce::uint32) input->readInt();
    input->readInt(); // bytes per second: follows from the rest
    const auto blockAlign = (juce::uint16) input->readShort();
    const auto bits = (juce::uint16) input->readShort();

    if (tag == extensibleTag)
    {
        // 40 bytes: the 16 fixed ones, 2 of extension size, 2 of valid bits, 4 of channel mask and
        // the 16-byte sub-format GUID.
        if (chunkSize < 40)
            return damaged ("its extensible format chunk is too short");
        input->skipNextBytes (8); // extension size, valid bits, channel mask
        unsigned char guid[16];
        input->read (guid, 16);
        // The GUID's first two bytes hold the sub-format tag, so only the other 14 are compared;
        // the tag read from them is then checked as PCM or float below.
        if (std::memcmp (guid + 2, subFormatGuidTail, sizeof (subFormatGuidTail)) != 0)
            return unsupported ("an extensible sub-format other than PCM and float");
        tag = (juce::uint16) littleEndian (reinterpret_cast<const char*> (guid), 2);
    }

    // A compressed format has frame sizes of its own: it is named before they are checked.
    if (tag != pcmTag && tag != floatTag)
        return unsupported (nameOfFormat (tag));
    if (channels == 0)
        return damaged ("it has no channels");
    if (rate == 0)
        return damaged ("its sample rate is 0");
    // Each channel's container is blockAlign / channels whole bytes and must hold the bits: stereo
    // 24-bit with blockAlign 6 gives 3-byte containers and passes, while with blockAlign 4 the
    // 2-byte containers cannot hold 24 bits.
    if (blockAlign == 0 || blockAlign % channels != 0 || bits == 0 || bits > 8 * (blockAlign / channels))
        return damaged ("its frame size of " + juce::String (blockAlign) + " bytes does not fit " +
                        juce::String (channels) + " channels of " + juce::String (bits) + " bits");

    const auto container = blockAlign / channels;
    // Limits go by container bytes, so 20-bit PCM in 3-byte containers is read, and only PCM
    // containers over 4 bytes are refused.
    if (tag == pcmTag && container > 4)
        return unsupported (juce::String (bits) + "-bit PCM");
    if (tag == floatTag && container != 4 && container != 8)
        return unsupported (juce::String (bits) + "-bit float");

    setLayout (channels, rate, { container, false, container == 1 }, tag == floatTag);
    return {};
}

} // namespace tamber::render
