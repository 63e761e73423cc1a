/*
 * Parses an AIFF or AIFF-C header into the layout a SampleDataReader needs to read samples. The
 * chunks are walked in any order, remembering the COMM body and the SSND data bounds. The
 * compression type is then matched against a table, and the channels, frame count, sample size and
 * sample rate are checked. The length is capped at what the SSND chunk can hold. Any problem comes
 * back as text that follows the file's path.
 */
#include "AiffReader.h"

#include <cmath>
#include <cstring>

namespace tamber::render
{
namespace
{
    // Compares exactly four bytes, so no terminator is needed on either side.
    bool named (const char* id, const char* name) noexcept { return std::memcmp (id, name, 4) == 0; }

    // The messages continue a sentence that the caller begins with the file's path.
    juce::String damaged (const juce::String& why) { return "has a damaged header: " + why; }

    juce::String unsupported (const juce::String& what)
    {
        return "is an AIFF file in a format the tool does not read (" + what +
               "); it reads PCM of 8 to 32 bits and float of 32 or 64 bits";
    }

    // Big-endian bytes are read into an unsigned value: 0x01 0x02 gives 258. Four bytes at most
    // fit.
    juce::uint32 bigEndian (const unsigned char* bytes, int numBytes) noexcept
    {
        juce::uint32 value = 0;
        for (int i = 0; i < numBytes; ++i)
            value = (value << 8) | bytes[i];
        return value;
    }

    /** The sample rate: an 80-bit IEEE extended number, 0 when it is none a file can have. */
    double extendedToDouble (const unsigned char* bytes) noexcept
    {
        // For 44100 Hz, the exponent is 0x400E, which is 16398, and the mantissa is 0xAC44 shifted
        // to the top of 64 bits. So 0xAC44 << 48 is scaled by 2^(16398 − 16383 − 63) = 2^−48,
        // giving 44100.
        const auto exponent = (int) (bigEndian (bytes, 2) & 0x7fff);
        const auto mantissa = ((juce::uint64) bigEndian (bytes + 2, 4) << 32) | bigEndian (bytes + 6, 4);
        // A negative sign, an infinity or NaN exponent, or a zero mantissa all give 0, which the
        // caller rejects as unreadable.
        if ((bytes[0] & 0x80) != 0 || exponent == 0x7fff || mantissa == 0)
            return 0.0;
        return std::ldexp ((double) mantissa, exponent - 16383 - 63);
    }

    /** The compression types of AIFF-C by name; the readable ones with their layout. */
    struct Compression
    {
        const char* type;
        const char* name;
        bool readable;
        bool littleEndian;
        int floatBytes; // 0 for fixed point
    };

    // Both letter cases of each type are listed. The types that cannot be read are kept so that
    // the error can name the format.
    const Compression compressions[] = {
        { "NONE", "PCM", true, false, 0 },       { "twos", "PCM", true, false, 0 },
        { "sowt", "PCM", true, true, 0 },        { "fl32", "float", true, false, 4 },
        { "FL32", "float", true, false, 4 },     { "fl64", "float", true, false, 8 },
        { "FL64", "float", true, false, 8 },     { "alaw", "A-law", false, false, 0 },
        { "ALAW", "A-law", false, false, 0 },    { "ulaw", "mu-law", false, false, 0 },
        { "ULAW", "mu-law", false, false, 0 },   { "ima4", "IMA ADPCM", false, false, 0 },
        { "GSM ", "GSM 6.10", false, false, 0 }, { "MAC3", "MACE 3:1", false, false, 0 },
        { "MAC6", "MACE 6:1", false, false, 0 },
    };

    // Returns the first entry whose four characters match exactly, or null for a type not in the
    // table.
    const Compression* findCompression (const char* type) noexcept
    {
        for (const auto& c : compressions)
            if (named (type, c.type))
                return &c;
        return nullptr;
    }

    /** A compression type as text: its four characters when they are printable. */
    juce::String typeText (const char* type)
    {
        // A type outside printable ASCII is not quoted, so that control bytes never reach the
        // message.
        for (int i = 0; i < 4; ++i)
            if (type[i] < 0x20 || type[i] > 0x7e)
                return "an unknown compression";
        return "compression \"" + juce::String (type, 4) + "\"";
    }
} // namespace

// The 12 bytes are "FORM", a 4-byte size and the form type. Fewer than 12 bytes are never taken as
// AIFF.
bool AiffReader::isAiff (const char* start, size_t numBytes) noexcept
{
    return numBytes >= 12 && named (start, "FORM") &&
           (named (start + 8, "AIFF") || named (start + 8, "AIFC"));
}

std::unique_ptr<AiffReader> AiffReader::open (std::unique_ptr<juce::InputStream> stream, juce::String& error)
{
    // The reader takes the raw stream. If the header is refused, the reader is dropped and null is
    // returned.
    std::unique_ptr<AiffReader> reader (new AiffReader (stream.release()));
    error = reader->readHeader();
    return error.isEmpty() ? std::move (reader) : nullptr;
}

AiffReader::AiffReader (juce::InputStream* stream)
    : SampleDataReader (stream, "AIFF file")
{
}

juce::String AiffReader::readHeader()
{
    const auto fileSize = input->getTotalLength();
    char start[12] = {};
    if (input->read (start, 12) != 12 || ! isAiff (start, 12))
        return damaged ("it is not a whole FORM header");
    const auto compressed = named (start + 8, "AIFC");

    // The chunks may come in any order: the format is known once every chunk has been seen.
    unsigned char common[22] = {};
    juce::uint32 commonSize = 0;
    juce::int64 soundStart = -1, soundEnd = 0;

    // The loop needs a whole 8-byte chunk header. A chunk whose size runs past the file ends the
    // walk on the next step, because its next position lies beyond the end.
    for (juce::int64 position = 12; position + 8 <= fileSize;)
    {
        char id[4];
        if (! input->setPosition (position) || input->read (id, 4) != 4)
            break;
        // The size is kept unsigned, so a size with its top bit set is not read as negative.
        const auto size = (juce::uint32) input->readIntBigEndian();
        const auto body = position + 8;

        if (named (id, "COMM"))
        {
            commonSize = size;
            // At most 22 bytes are read: 18 for plain AIFF, plus the 4-byte compression type of
            // AIFF-C.
            const auto wanted = (int) juce::jmin ((juce::uint32) sizeof (common), size);
            if (size < 18 || input->read (common, wanted) != wanted)
                return damaged ("its COMM chunk is cut short");
        }
        else if (named (id, "SSND"))
        {
            unsigned char offset[4] = {};
            if (size < 8 || input->read (offset, 4) != 4)
                return damaged ("its SSND chunk is cut short");
            // The SSND body holds a 4-byte offset and a 4-byte block size, then the data. The
            // offset skips that many bytes past both fields.
            soundStart = body + 8 + bigEndian (offset, 4);
            soundEnd = body + size;
        }

        // Chunks are padded to even sizes. A chunk at 12 with size 23 puts the next one at 12 + 8
        // + 23 + 1 = 44.
        position = body + size + (size & 1);
    }

    // A size of 0 means no COMM chunk was seen, since a COMM chunk shorter than 18 bytes has
    // already been refused.
    if (commonSize == 0)
        return damaged ("it has no COMM chunk");
    if (soundStart < 0)
        return damaged ("it has no SSND chunk");

    // Plain AIFF is big-endian fixed-point PCM.
    Compression compression { "NONE", "PCM", true, false, 0 };
    if (compressed)
    {
        if (commonSize < 22)
            return damaged ("its COMM chunk has no compression type");
        const auto* type = reinterpret_cast<const char*> (common + 18);
        const auto* known = findCompression (type);
        if (known == nullptr)
            return unsupported (typeText (type));
        if (! known->readable)
            return unsupported (known->name);
        compression = *known;
    }

    // The COMM body holds channels at bytes 0–1, frames at 2–5, bits at 6–7 and the 10-byte rate
    // at 8–17.
    const auto channels = (int) bigEndian (common, 2);
    const auto frames = bigEndian (common + 2, 4);
    const auto bits = (int) bigEndian (common + 6, 2);
    // Rates under half a hertz round to 0 and so fail the check below.
    const auto rate = std::round (extendedToDouble (common + 8)); // as JUCE reads it: whole hertz

    if (channels == 0)
        return damaged ("it has no channels");
    if (! (rate >= 1.0))
        return damaged ("its sample rate cannot be read");
    // For PCM, more than 32 bits is a format the tool refuses, while 0 bits is a damaged header.
    if (compression.floatBytes == 0 && (bits < 1 || bits > 32))
        return bits > 32 ? unsupported (juce::String (bits) + "-bit PCM")
                         : damaged ("its sample size of " + juce::String (bits) + " bits is none");

    // PCM samples take whole bytes: 24 bits use 3 bytes and 12 bits use 2. Float samples take the
    // table's width.
    const auto bytes = compression.floatBytes > 0 ? compression.floatBytes : (bits + 7) / 8;
    setLayout (channels, rate, { bytes, ! compression.littleEndian, false }, compression.floatBytes > 0);
    dataStart = soundStart;

    // The frames the COMM chunk claims, as far as the SSND chunk's size holds them.
    const auto blockAlign = (juce::int64) (bytes * channels);
    // With 1000 frames claimed in stereo 16-bit, a frame is 4 bytes, and 2000 data bytes give
    // min(1000, 500) = 500. A data start beyond the chunk's end gives 0.
    lengthInSamples =
        juce::jmin ((juce::int64) frames, juce::jmax ((juce::int64) 0, soundEnd - soundStart) / blockAlign);
    return {};
}
} // namespace tamber::render
