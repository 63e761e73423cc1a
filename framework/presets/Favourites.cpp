/*
 * Keeps the favourite keys in step with a text file that other plug-in instances and hand edits
 * may also change. Each edit goes through change, which reads the file afresh, lets one small edit
 * act on those lines and writes them back only when the edit altered them, so changes made
 * elsewhere in the meantime survive. read splits the file into non-blank lines and write joins
 * them again. keys mirrors what was last read or written, and it does so even when a write fails.
 */
#include "presets/Favourites.h"

#include "presets/UntrustedTextFile.h"

namespace tamber
{
namespace
{
    // Size cap handed to readUntrustedTextFile; a larger file makes read fail, which leaves both
    // keys and the file as they were.
    constexpr size_t maxFavouritesFileBytes = 1024 * 1024;

    // Lines end at either character, so a key holding one would come back as two keys.
    bool isOneLine (const juce::String& key) { return ! key.containsAnyOf ("\r\n"); }

    const juce::String lineBreakRefused { "A preset whose name holds a line break cannot be a favourite." };
} // namespace

Favourites::Favourites (const juce::File& favouritesFile)
    : file (favouritesFile)
{
}

bool Favourites::reload()
{
    juce::StringArray fileKeys;

    // A failed read keeps the earlier keys, so a file that cannot be read never empties the
    // favourites already shown.
    if (read (fileKeys).failed())
        return false;

    keys = fileKeys;
    return true;
}

juce::Result Favourites::add (const juce::String& key)
{
    if (! isOneLine (key))
        return juce::Result::fail (lineBreakRefused);

    return change (
        [&key] (juce::StringArray& fileKeys)
        {
            // Returning false tells change that nothing changed, so the file is not rewritten.
            if (fileKeys.contains (key))
                return false;

            fileKeys.add (key);
            return true;
        });
}

juce::Result Favourites::removeAll (const juce::String& key)
{
    return change (
        [&key] (juce::StringArray& fileKeys)
        {
            // This returns true even when the key is absent; change then finds the lists equal and
            // skips the write.
            fileKeys.removeString (key);
            return true;
        });
}

juce::Result Favourites::replaceFirst (const juce::String& key, const juce::String& newKey)
{
    if (! isOneLine (newKey))
        return juce::Result::fail (lineBreakRefused);

    return change (
        [&] (juce::StringArray& fileKeys)
        {
            // indexOf gives the first match, so any later duplicates of the old key stay as they
            // are.
            const auto index = fileKeys.indexOf (key);

            if (index < 0)
                return false;

            fileKeys.set (index, newKey);
            return true;
        });
}

bool Favourites::contains (const juce::String& key) const { return keys.contains (key); }

const juce::StringArray& Favourites::getKeys() const { return keys; }

juce::Result Favourites::change (const std::function<bool (juce::StringArray&)>& edit)
{
    juce::StringArray fileKeys;

    if (const auto result = read (fileKeys); result.failed())
        return result;

    // keys takes the file's current content before the edit, so even an edit that writes nothing
    // leaves the held keys matching the file as just read.
    keys = fileKeys;

    // An edit that reports a change but leaves the list equal, such as removing an absent key,
    // also writes nothing.
    if (! edit (fileKeys) || fileKeys == keys)
        return juce::Result::ok();

    // On a failed write, keys stays at the file's content from before the edit, not at the edited
    // list.
    if (! write (fileKeys))
        return juce::Result::fail ("The favourites file could not be written.");

    keys = fileKeys;
    return juce::Result::ok();
}

juce::Result Favourites::read (juce::StringArray& fileKeys) const
{
    // Cleared first, so a missing or unreadable file leaves the caller with no keys rather than
    // stale ones.
    fileKeys.clear();

    if (! file.exists())
        return juce::Result::ok();

    juce::String whyNot;
    const auto text = readUntrustedTextFile (file, maxFavouritesFileBytes, &whyNot);

    if (! text.has_value())
        return juce::Result::fail ("The favourites file " + file.getFullPathName() + " " + whyNot +
                                   ", so it was left as it is.");

    juce::StringArray lines;
    lines.addLines (*text);

    // Lines are kept untrimmed, so a key with surrounding spaces is a different key; only lines
    // that are empty or all blank are dropped.
    for (const auto& line : lines)
        if (line.trim().isNotEmpty())
            fileKeys.add (line);

    return juce::Result::ok();
}

bool Favourites::write (const juce::StringArray& fileKeys) const
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    // replaceWithText turns each "\n" into CR LF, and the trailing break ends the last line too;
    // with no keys, the file holds a single line break.
    return file.replaceWithText (fileKeys.joinIntoString ("\n") + "\n", false, false, "\r\n");
}
} // namespace tamber
