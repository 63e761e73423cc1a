#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tamber::render
{
/** The sample frames of an uncompressed audio file, read as JUCE's audio readers deliver them:
    interleaved frames from `dataStart`, fixed point of 1 to 4 bytes (8 bits signed or unsigned) or
    IEEE float of 4 or 8 bytes (8-byte samples become 32-bit floats as they are read), in either
    byte order. A derived reader reads its file's header and sets the layout. */
class SampleDataReader : public juce::AudioFormatReader
{
public:
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

protected:
    SampleDataReader (juce::InputStream* stream, const juce::String& name);

    /** How the samples are stored. */
    struct Layout
    {
        int bytesPerSample = 0;
        bool bigEndian = false;
        bool unsignedBytes = false; // 8-bit samples offset by 128, as WAV stores them
    };

    /** Sets the reader's fields for samples of `bytesPerSample` (float when floatingPoint). */
    void setLayout (int channels, double rate, Layout layout, bool floatingPoint) noexcept;

    juce::int64 dataStart = 0;

private:
    int decode (const char* sample) const noexcept;

    Layout layout;
};
} // namespace tamber::render
