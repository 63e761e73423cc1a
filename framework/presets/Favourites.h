#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tamber
{
/** The favourite keys ("F:" or "U:" followed by a preset name) and the file that keeps them:
    one key per line, lines ended by CR LF, UTF-8 without byte-order mark. Every instance of the
    plug-in shares the file and users edit it by hand, so each change reads it afresh, applies only
    that change and replaces the file whole; the keys held are the file's as last read or written. */
class Favourites
{
public:
    explicit Favourites (const juce::File& file);

    /** Reads the file again: its lines, dropping empty and blank ones, the others as they stand,
        duplicates included. A missing file holds no keys. False, with the keys left as they were,
        when the file cannot be read. */
    bool reload();

    /** Appends the key, unless the file holds it already. A key that would not be one line
        (a preset name with a line break in it) is refused. */
    juce::Result add (const juce::String& key);

    /** Removes every occurrence of the key. */
    juce::Result removeAll (const juce::String& key);

    /** Replaces the first occurrence of a key in place; nothing when the file does not hold it. */
    juce::Result replaceFirst (const juce::String& key, const juce::String& newKey);

    bool contains (const juce::String& key) const;
    const juce::StringArray& getKeys() const;

private:
    /** Reads the file, lets edit change its keys (true when it did) and writes them back. */
    juce::Result change (const std::function<bool (juce::StringArray&)>& edit);
    juce::Result read (juce::StringArray& fileKeys) const;
    bool write (const juce::StringArray& fileKeys) const;

    const juce::File file;
    juce::StringArray keys;
};
} // namespace tamber
