#pragma once

#include "CheckedInputStream.h"
#include "SampleFormat.h"
#include "SignalSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tamber::render
{
/** An audio file streamed into the render, checked before the render starts. */
class InputFile final : public SignalSource
{
public:
    /** Opens `file`, or returns null with `error` naming the one cause: not found, a folder, empty,
        unreadable, not an audio format the tool reads, a WAV format it does not read, a damaged
        header, no audio, more than two channels, a rate outside the tool's limits, or less audio
        than its header claims. A WAV file whose header gives no length (one written through a
        pipe) is read to its end. */
    static std::unique_ptr<InputFile> open (const juce::File& file, juce::String& error);

    int getNumChannels() const override { return (int) reader->numChannels; }
    double getSampleRate() const override { return reader->sampleRate; }
    juce::int64 getLengthInSamples() const override { return reader->lengthInSamples; }
    juce::String describe() const override { return file.getFullPathName(); }

    /** The file's own sample format (read as 32-bit float whatever it is). */
    SampleFormat getFormat() const noexcept
    {
        return { (int) reader->bitsPerSample, reader->usesFloatingPointData };
    }

    /** True when the header gave no length and the audio runs to the end of the file. */
    bool isLengthFromFileEnd() const noexcept { return lengthFromFileEnd; }

    bool readNext (juce::AudioBuffer<float>& destination, int numSamples, juce::String& error) override;

    /** The formats the tool reads, as "WAV (.wav, .bwf), AIFF (.aiff, .aif)". */
    static juce::String readableFormats();

private:
    InputFile (juce::File, std::unique_ptr<juce::AudioFormatReader>, CheckedInputStream&,
               bool lengthFromFileEnd);

    /** The reader for the file's format (lengthFromFileEnd set for a WAV file read to its end), or
        null with `error` set. */
    static std::unique_ptr<juce::AudioFormatReader> createReader (const juce::File& file,
                                                                  std::unique_ptr<CheckedInputStream> stream,
                                                                  bool& lengthFromFileEnd,
                                                                  juce::String& error);

    /** Why the opened file cannot be rendered (no audio, too many channels, a rate outside the
        limits, less audio than the header claims), or empty. */
    juce::String whyNotRenderable();

    /** The whole sample frames the file holds, at most its header's length. */
    juce::int64 framesHeld();
    bool frameIsHeld (juce::int64 frame);

    juce::File file;
    std::unique_ptr<juce::AudioFormatReader> reader;
    CheckedInputStream& stream; // owned by the reader
    juce::int64 position = 0;
    bool lengthFromFileEnd;
};
} // namespace tamber::render
