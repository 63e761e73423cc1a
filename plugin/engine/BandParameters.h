#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel
{
/** One band's parameters, pointing into the processor's parameter tree. */
struct BandParameters
{
    juce::AudioParameterFloat* threshold = nullptr;
    juce::AudioParameterFloat* ratio = nullptr;
    juce::AudioParameterFloat* attack = nullptr;
    juce::AudioParameterFloat* release = nullptr;
    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterBool* solo = nullptr;
    juce::AudioParameterBool* bypass = nullptr;
};
} // namespace ostrel
