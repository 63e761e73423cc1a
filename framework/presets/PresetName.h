#pragma once

#include <juce_core/juce_core.h>

namespace tamber
{
/** The most characters a preset name may have. */
constexpr int maxPresetNameLength = 128;

/** The names of the user default preset and of the plain defaults ("presetName" after loading them). */
inline const juce::String defaultPresetName { "Default" };
inline const juce::String initPresetName { "Init" };

/** The file name (without extension) under which a typed preset name is stored: the name trimmed,
    without the characters file names cannot hold ("#", ":", "?" and the like). Returns an empty
    string for a name that must not become a file name: empty, longer than 128 characters, holding
    a path separator or a control character, "." or "..", or a device name Windows reserves. */
juce::String legalPresetName (const juce::String& typedName);

/** Whether a typed name would be stored as "Default" or "Init", the names of the user default
    preset and of the plain defaults, which a user preset must not take. */
bool isReservedPresetName (const juce::String& typedName);
} // namespace tamber
