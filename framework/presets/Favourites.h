#pragma once

#include <juce_core/juce_core.h>

namespace tamber
{
/** The favourite keys ("F:" or "U:" followed by a preset name) and the file that keeps them:
    one key per line, lines ended by CR LF, UTF-8 without byte-order mark. */
class Favourites
{
public:
    explicit Favourites (const juce::File& file);

    /** Appends the file's lines, dropping empty and blank ones; keeps the others as they stand,
        duplicates included. A missing or unreadable file adds nothing. */
    void load();

    /** Replaces the file with the keys; creates its folder. False when nothing could be written. */
    bool save() const;

    bool contains (const juce::String& key) const;
    void add (const juce::String& key);
    void removeAll (const juce::String& key);

    /** Replaces the first occurrence of a key in place; false when the key is not held. */
    bool replaceFirst (const juce::String& key, const juce::String& newKey);

    const juce::StringArray& getKeys() const;
    void setKeys (const juce::StringArray& newKeys);

private:
    const juce::File file;
    juce::StringArray keys;
};
} // namespace tamber
