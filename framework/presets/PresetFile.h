#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tamber
{
/** Extension of user preset files and of the user default preset. */
inline const juce::String presetFileExtension { ".tamberpreset" };

/** Reads a preset file into a "SNAPSHOT" tree. The tree is invalid when the file is not a regular
    file of sane size, is not valid UTF-8 XML that the untrusted-XML parser accepts, or its root
    is not "SNAPSHOT". */
juce::ValueTree readPresetFile (const juce::File& file);

/** Writes a snapshot as a preset file, replacing a file of that name: root "SNAPSHOT" with
    "plugin", "formatVersion" 1 and "savedBy", then the snapshot's "PARAM" children. */
bool writePresetFile (const juce::File& file, const juce::ValueTree& snapshot,
                      const juce::String& pluginName);
} // namespace tamber
