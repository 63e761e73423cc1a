#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber::render
{
/** Audio read front to back in blocks: a file, or the generated test signal. */
class SignalSource
{
public:
    virtual ~SignalSource() = default;

    virtual int getNumChannels() const = 0;
    virtual double getSampleRate() const = 0;
    virtual juce::int64 getLengthInSamples() const = 0;

    /** What the source is, for the report: a path or "generated test signal". */
    virtual juce::String describe() const = 0;

    /** Reads the next `numSamples` into the first samples of `destination`'s channels; false with
        `error` set when the source fails. */
    virtual bool readNext (juce::AudioBuffer<float>& destination, int numSamples, juce::String& error) = 0;
};
} // namespace tamber::render
