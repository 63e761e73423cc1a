/*
 * Decodes interleaved PCM or float frames of a derived reader's file into JUCE's 32-bit integer
 * channel form. A derived reader sets `dataStart` and calls `setLayout` before reading.
 * `readSamples` seeks to the frame, then reads chunks into a stack buffer, and `decode` converts
 * each sample on its own. Requests past the file's end, and destination channels beyond the
 * file's, are given zeros.
 */
#include "SampleDataReader.h"

#include <cstring>

namespace tamber::render
{
SampleDataReader::SampleDataReader (juce::InputStream* stream, const juce::String& name)
    : juce::AudioFormatReader (stream, name)
{
}

void SampleDataReader::setLayout (int channels, double rate, Layout newLayout, bool floatingPoint) noexcept
{
    layout = newLayout;
    numChannels = (unsigned int) channels;
    sampleRate = rate;
    // For example, 3 bytes per sample give 24 bits.
    bitsPerSample = (unsigned int) (8 * layout.bytesPerSample);
    usesFloatingPointData = floatingPoint;
}

int SampleDataReader::decode (const char* sample) const noexcept
{
    const auto n = layout.bytesPerSample;
    juce::uint64 bits = 0;
    // The bytes are assembled most significant first whatever the stored order: the little-endian
    // bytes 0x34 0x12 give 0x1234.
    for (int i = 0; i < n; ++i)
        bits = (bits << 8) | (unsigned char) sample[layout.bigEndian ? i : n - 1 - i];

    // JUCE's readers deliver fixed point as a full-scale 32-bit integer and float as a float's bits.
    if (usesFloatingPointData)
    {
        float value;
        if (n == 8)
        {
            double wide;
            std::memcpy (&wide, &bits, sizeof (wide));
            // 8-byte samples are narrowed to float here, so 8-byte files deliver single precision.
            value = (float) wide;
        }
        else
        {
            const auto narrow = (juce::uint32) bits;
            std::memcpy (&value, &narrow, sizeof (value));
        }
        int asInt;
        std::memcpy (&asInt, &value, sizeof (asInt));
        return asInt;
    }

    if (n == 1 && layout.unsignedBytes)
        bits ^= 0x80u;
    // Shifts the sample to the top of 32 bits: 0x1234 from 2 bytes becomes 0x12340000. For
    // unsigned 8-bit data, the XOR above moves the midpoint 0x80 to 0.
    return (int) (juce::uint32) (bits << (8 * (4 - n)));
}

bool SampleDataReader::readSamples (int* const* destChannels, int numDestChannels,
                                    int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                                    int numSamples)
{
    // JUCE's helper zeros the requested samples past the file's length and shortens `numSamples`
    // to those inside it.
    clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                       startSampleInFile, numSamples, lengthInSamples);
    if (numSamples <= 0)
        return true;

    char buffer[16384];
    const auto blockAlign = layout.bytesPerSample * (int) numChannels;
    // A frame must fit the 16384-byte buffer. The seek is by whole frames from `dataStart`.
    if (blockAlign <= 0 || blockAlign > (int) sizeof (buffer) ||
        ! input->setPosition (dataStart + startSampleInFile * blockAlign))
        return false;
    // For example, stereo 24-bit gives 6-byte frames, so 2730 frames per chunk.
    const auto framesPerRead = (int) sizeof (buffer) / blockAlign;

    while (numSamples > 0)
    {
        const auto n = juce::jmin (framesPerRead, numSamples);
        const auto wanted = n * blockAlign;
        const auto got = juce::jmax (0, input->read (buffer, wanted));
        std::memset (buffer + got, 0, (size_t) (wanted - got)); // as JUCE's readers do past the end

        for (int c = 0; c < numDestChannels; ++c)
        {
            if (destChannels[c] == nullptr)
                continue;
            auto* destination = destChannels[c] + startOffsetInDestBuffer;
            // Destination channels the file lacks are filled with zeros for this chunk.
            if (c >= (int) numChannels)
            {
                std::memset (destination, 0, sizeof (int) * (size_t) n);
                continue;
            }
            for (int i = 0; i < n; ++i)
                destination[i] = decode (buffer + i * blockAlign + c * layout.bytesPerSample);
        }

        startOffsetInDestBuffer += n;
        numSamples -= n;
    }

    return true;
}
} // namespace tamber::render
