#pragma once

#include <juce_core/juce_core.h>

/** The framework's value texts (plain value in, text out) and their parsers (typed text in,
    plain value out). The unit suffixes are fixed vocabulary that the editor recognises. */
namespace tamber::params
{
juce::String formatDecibels (float value, bool showPlus);
juce::String formatFrequency (float value);
juce::String formatTimeMs (float value);
juce::String formatPercent (float value);
juce::String formatRatio (float value);

/** The leading number of the text, blanks and unit letters removed, "," read as "." and the
    typographic minus as "-"; text without a number gives 0. "inf" and the infinity sign, with or
    without a sign, give the largest finite value of that sign, as does a number too large for a
    float: the parameter's range limits them to its ends. */
float parseNumber (const juce::String& text);
float parseFrequency (const juce::String& text);
float parseTimeMs (const juce::String& text);
float parseRatio (const juce::String& text);
} // namespace tamber::params
