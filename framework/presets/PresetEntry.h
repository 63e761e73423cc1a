#pragma once

#include <juce_core/juce_core.h>

namespace tamber
{
/** One preset of the list: a factory preset or a user preset file. */
struct PresetEntry
{
    juce::String name;     // factory name, or the file name without its extension
    juce::String category; // factory category (may be empty), or "User"
    bool isFactory = false;
    int factoryIndex = -1;    // index into the factory list; -1 for user presets
    juce::File file;          // the user preset file; none for factory presets
    juce::String description; // empty when absent or unreadable
};
} // namespace tamber
