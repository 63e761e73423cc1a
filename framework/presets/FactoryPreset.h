#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace tamber
{
/** A preset compiled into the product: plain parameter values by parameter ID. */
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    std::vector<std::pair<juce::String, float>> values;
    juce::String description;
};
} // namespace tamber
