#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace tamber
{
/** Extension of user preset files and of the user default preset. */
inline const juce::String presetFileExtension { ".tamberpreset" };

/** A preset file's text, read as readPresetFile reads it (a regular file of sane size holding
    UTF-8); nothing for any other file, with whyNot as for readPresetFile. */
std::optional<juce::String> readPresetText (const juce::File& file, juce::String* whyNot = nullptr);

/** Preset text as a "SNAPSHOT" tree; invalid when the untrusted-XML parser refuses it or its root
    is not "SNAPSHOT". */
juce::ValueTree parsePresetText (const juce::String& text, juce::String* whyNot = nullptr);

/** Reads a preset file into a "SNAPSHOT" tree. The tree is invalid when the file is not a regular
    file of sane size, is not valid UTF-8 XML that the untrusted-XML parser accepts, or its root
    is not "SNAPSHOT"; whyNot, when given, then says why as the rest of a sentence on the file. */
juce::ValueTree readPresetFile (const juce::File& file, juce::String* whyNot = nullptr);

/** Reads a preset file, or says why it cannot: the sentence names the file. */
juce::Result readPresetFile (const juce::File& file, juce::ValueTree& snapshot);

/** Writes a snapshot as a preset file, replacing a file of that name: root "SNAPSHOT" with
    "plugin", "formatVersion" 1 and "savedBy", then the snapshot's "PARAM" children. A file the
    user may not write (as cp would refuse to overwrite it) is kept; a file that is replaced
    passes its permissions on. The error says why nothing was written. */
juce::Result writePresetFile (const juce::File& file, const juce::ValueTree& snapshot,
                              const juce::String& pluginName);
} // namespace tamber
