#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamber::render
{
/** Reads a typed value for a hosted parameter through the parameter's own text-to-value
    conversion, as the host calls it, and refuses what that conversion would quietly replace:
    text it does not read, a number that is not finite, and a value outside the range (which the
    conversion limits to the range's end). Named values (choices, switches) are their texts, in
    any case. */
class ValueParser
{
public:
    struct Result
    {
        float normalised = 0.0f;
        juce::String error; // empty when the text was read

        bool ok() const noexcept { return error.isEmpty(); }
    };

    static Result parse (const juce::AudioProcessorParameter& parameter, const juce::String& text);

private:
    static Result parseName (const juce::AudioProcessorParameter&, const juce::String& text);
    static Result parseNumber (const juce::AudioProcessorParameter&, const juce::String& text);
};
} // namespace tamber::render
