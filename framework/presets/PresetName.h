#pragma once

#include <juce_core/juce_core.h>

namespace tamber
{
/** The file name (without extension) under which a typed preset name is stored: the name trimmed,
    without the characters file names cannot hold ("#", ":", "?" and the like). Returns an empty
    string for a name that must not become a file name: empty, longer than 128 characters, holding
    a path separator or a control character, "." or "..", or a device name Windows reserves. */
juce::String legalPresetName (const juce::String& typedName);
} // namespace tamber
