#include "presets/PresetManager.h"

namespace tamber
{
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& tree, const juce::String& name,
                              std::vector<FactoryPreset> presets)
    : apvts (tree)
    , pluginName (name)
    , factoryPresets (std::move (presets))
{
}
} // namespace tamber
