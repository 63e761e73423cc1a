#pragma once

#include "presets/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamber
{
/** Factory and user presets, favourites and the user default preset. */
class PresetManager : public juce::ChangeBroadcaster
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& tree, const juce::String& pluginName,
                   std::vector<FactoryPreset> factoryPresets);

private:
    juce::AudioProcessorValueTreeState& apvts;
    juce::String pluginName;
    std::vector<FactoryPreset> factoryPresets;
};
} // namespace tamber
