/*
 * Turns a typed preset name into the file-name stem it is stored under, or into an empty string
 * when it must not become a file name, and tells whether it would land on one of the two reserved
 * names. Checks run in two rounds: some on the trimmed name before cleaning, the rest on the
 * cleaned name, including the byte length with the extension added.
 */
#include "presets/PresetName.h"

#include "presets/PresetFile.h"

namespace tamber
{
namespace
{
    // Longest file name most file systems take, in UTF-8 bytes, extension included.
    constexpr int maxFileNameBytes = 255;

    // Covers the C0 range below 0x20 and the range from 0x7f to 0x9f.
    bool isControlCharacter (juce::juce_wchar c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

    bool hasControlCharacter (const juce::String& name)
    {
        // Steps through code points rather than bytes, so a multi-byte character is tested as one
        // value.
        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
            if (isControlCharacter (*p))
                return true;

        return false;
    }

    // Windows opens a device for these names, whatever the extension.
    bool isReservedDeviceName (const juce::String& name)
    {
        // Only the part before the first dot counts, with trailing spaces trimmed and in upper
        // case: "Con .txt" gives "CON".
        const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

        if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
            return true;

        // "COM1" goes on to the last-character test, while "COM12" (five characters) returns false
        // here.
        if (stem.length() != 4 || ! (stem.startsWith ("COM") || stem.startsWith ("LPT")))
            return false;

        const auto digit = stem.getLastCharacter();
        return (digit >= '0' && digit <= '9') || digit == 0xb9 || digit == 0xb2 || digit == 0xb3;
    }
} // namespace

juce::String legalPresetName (const juce::String& typedName)
{
    const auto trimmed = typedName.trim();

    // Tested before cleaning, so a name holding a separator is refused rather than stored under
    // another name. The length counts characters, not bytes.
    if (trimmed.containsAnyOf ("/\\") || hasControlCharacter (trimmed) ||
        trimmed.length() > maxPresetNameLength)
        return {};

    const auto name = juce::File::createLegalFileName (trimmed);

    // 128 characters of three UTF-8 bytes each are 384 bytes, so a name within maxPresetNameLength
    // can still fail the byte limit.
    if (name.isEmpty() || name == "." || name == ".." || isReservedDeviceName (name) ||
        (int) (name + presetFileExtension).getNumBytesAsUTF8() > maxFileNameBytes)
        return {};

    return name;
}

bool isReservedPresetName (const juce::String& typedName)
{
    // Goes through the same conversion, so " Default " counts as reserved, while a refused name
    // gives an empty string and does not.
    const auto name = legalPresetName (typedName);
    return name == defaultPresetName || name == initPresetName;
}
} // namespace tamber
