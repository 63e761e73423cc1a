#include "presets/Favourites.h"

#include "presets/UntrustedTextFile.h"

namespace tamber
{
namespace
{
    constexpr size_t maxFavouritesFileBytes = 1024 * 1024;
}

Favourites::Favourites (const juce::File& favouritesFile)
    : file (favouritesFile)
{
}

void Favourites::load()
{
    if (const auto text = readUntrustedTextFile (file, maxFavouritesFileBytes))
    {
        juce::StringArray lines;
        lines.addLines (*text);

        for (const auto& line : lines)
            if (line.trim().isNotEmpty())
                keys.add (line);
    }
}

bool Favourites::save() const
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    return file.replaceWithText (keys.joinIntoString ("\n") + "\n", false, false, "\r\n");
}

bool Favourites::contains (const juce::String& key) const { return keys.contains (key); }

void Favourites::add (const juce::String& key) { keys.add (key); }

void Favourites::removeAll (const juce::String& key) { keys.removeString (key); }

bool Favourites::replaceFirst (const juce::String& key, const juce::String& newKey)
{
    const auto index = keys.indexOf (key);

    if (index < 0)
        return false;

    keys.set (index, newKey);
    return true;
}

const juce::StringArray& Favourites::getKeys() const { return keys; }

void Favourites::setKeys (const juce::StringArray& newKeys) { keys = newKeys; }
} // namespace tamber
