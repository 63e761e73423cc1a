#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamber::render
{
/** Reads a typed value for a hosted parameter: the text is the value applied, or a refusal that
    says why and what the parameter takes. A number is read strictly (TypedNumber), followed by
    nothing or by a unit of the parameter (ParameterUnits), and only then handed, rewritten as a
    plain number and unit, to the parameter's own text-to-value conversion as a host hands it
    typed text; a value outside the range, which that conversion would limit to the range's end,
    is refused, by however little it lies beyond the plug-in's own resolution at that end. A
    no-break space before the unit reads as a space. Named values (choices, switches) are their
    texts, in any case. */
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
