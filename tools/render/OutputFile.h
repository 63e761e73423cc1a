#pragma once

#include "CheckedFileStream.h"
#include "LevelMeter.h"
#include "WavWriter.h"

namespace tamber::render
{
/** The rendered WAV file, written into a temporary file beside the target and renamed over it
    only once complete: until then, and whenever anything fails, every existing file stays as it
    was. Measures what it writes: the file's own peak and, in a fixed-point format, the samples
    clipped at full scale. */
class OutputFile
{
public:
    /** Why `target` cannot be written, or an empty string: it is a folder or not a regular file,
        a link that leads nowhere, the input or side-chain file itself (links resolved), has no
        ".wav" name, has a name longer than its folder allows, is a file the user may not write (as
        cp would refuse to overwrite it), or its folder cannot be written. Changes nothing on disk. */
    static juce::String check (const juce::File& target, const juce::File& input,
                               const juce::File& sidechain);

    /** Creates the folders missing on the way to the target and the temporary file beside it
        (removing those of this target that renders killed outright left behind), and writes the
        header of a WAV file of `numFrames` frames; null with `error` set when that fails. */
    static std::unique_ptr<OutputFile> create (const juce::File& target, double sampleRate, int numChannels,
                                               SampleFormat format, juce::int64 numFrames,
                                               juce::String& error);

    /** Unless committed, removes the temporary file and the folders it created. */
    ~OutputFile();

    /** Appends the buffer's samples to the file. */
    bool write (const juce::AudioBuffer<float>& buffer, juce::String& error);

    /** Completes the file, syncs it and renames it over the target. */
    bool commit (juce::String& error);

    const juce::File& getTarget() const noexcept { return target; }
    const SampleFormat& getFormat() const noexcept { return format; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }
    const LevelMeter& getLevels() const noexcept { return levels; }
    juce::int64 getClippedSamples() const noexcept { return clipped; }

private:
    OutputFile (juce::File target, double sampleRate, int numChannels, SampleFormat);

    juce::String failure (const juce::String& reason) const;
    void discard();

    juce::File target, temporary;
    double sampleRate;
    int numChannels;
    SampleFormat format;
    juce::Array<juce::File> createdFolders;
    bool targetExisted = false, committed = false;

    juce::Result status = juce::Result::ok(); // the stream's first failure
    std::unique_ptr<CheckedFileStream> stream;
    std::unique_ptr<WavWriter> writer;

    LevelMeter levels;
    juce::int64 clipped = 0;
};
} // namespace tamber::render
