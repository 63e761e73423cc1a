#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A hosted parameter's values described through its own texts, as a host shows them. */
namespace tamber::render::parameterTexts
{
/** True for a parameter with a few named values (choices and switches), typed by name. */
bool hasNames (const juce::AudioProcessorParameter&);

/** The texts of a named parameter's values, in order. */
juce::StringArray names (const juce::AudioProcessorParameter&);

/** The normalised value of a named parameter's value `index`. */
float valueOfName (const juce::AudioProcessorParameter&, int index);

/** The parameter's text of a normalised value. */
juce::String textOf (const juce::AudioProcessorParameter&, float normalised);

/** "Dynamic, Crossover, Linear" or "-60.0 dB to 0.0 dB". */
juce::String values (const juce::AudioProcessorParameter&);

/** What a typed value may be: "-60.0 dB to 0.0 dB", or "Dynamic, Crossover or Linear (in any case)". */
juce::String accepted (const juce::AudioProcessorParameter&);

/** A value text without its number: "dB" of "-20.0 dB", ": 1" of "2.5 : 1". */
juce::String unitOf (const juce::String& text);

/** The units its texts use ("dB", "Hz, kHz"), or an empty string for named values. */
juce::String units (const juce::AudioProcessorParameter&);
} // namespace tamber::render::parameterTexts
