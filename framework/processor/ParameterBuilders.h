#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Builders of float parameters with the framework's ranges and unit texts. */
namespace tamber::params
{
/** A logarithmic range: v = min * (max / min)^t. Needs 0 < min < max. Values outside the range,
    and NaN, are limited to it (NaN to the minimum). */
juce::NormalisableRange<float> logRange (float min, float max);

std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id, const juce::String& name,
                                                     float min, float max, float defaultValue, float step);
std::unique_ptr<juce::AudioParameterFloat> frequency (const juce::String& id, const juce::String& name,
                                                      float min, float max, float defaultValue);
std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id, const juce::String& name,
                                                    float min, float max, float defaultValue);
std::unique_ptr<juce::AudioParameterFloat> ratio (const juce::String& id, const juce::String& name, float min,
                                                  float max, float defaultValue);
std::unique_ptr<juce::AudioParameterFloat> timeMs (const juce::String& id, const juce::String& name,
                                                   float min, float max, float defaultValue);
} // namespace tamber::params
