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

float parseNumber (const juce::String& text);
float parseFrequency (const juce::String& text);
float parseTimeMs (const juce::String& text);
float parseRatio (const juce::String& text);
} // namespace tamber::params
