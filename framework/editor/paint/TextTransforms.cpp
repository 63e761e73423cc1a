/*
 * Text transforms for labels. captionCase lower-cases each space-separated word except listed unit
 * symbols and short all-capital words, keeping the spaces as they are. withTypographicMinus swaps
 * every hyphen-minus for the character given by code.
 */
#include "editor/paint/TextTransforms.h"

namespace tamber
{
namespace
{
    // True for a listed symbol, or for a word with no ASCII lower-case letter and one to four
    // ASCII capitals (digits are ignored). "LFO2" is kept; "ATTACK" and "" are lowered.
    bool keepsItsCase (const juce::String& word)
    {
        static const juce::StringArray unitSymbols { "dB", "Hz", "kHz", "dBTP", "LUFS", "LU" };
        if (unitSymbols.contains (word))
            return true;

        int letters = 0;
        for (auto p = word.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (c >= 'a' && c <= 'z')
                return false;
            if (c >= 'A' && c <= 'Z')
                ++letters;
        }
        return letters > 0 && letters <= 4;
    }
} // namespace

juce::String captionCase (const juce::String& text)
{
    juce::String result;
    juce::String word;
    const auto flush = [&]
    {
        result << (keepsItsCase (word) ? word : word.toLowerCase());
        word.clear();
    };

    // Only a plain space splits words. Consecutive spaces flush empty words, so the spacing
    // survives.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == ' ')
        {
            flush();
            result << ' ';
        }
        else
        {
            word << juce::String::charToString (c);
        }
    }
    flush();
    return result;
}

juce::String withTypographicMinus (const juce::String& text)
{
    // Replaces every '-', including ones inside words and ranges.
    return text.replace ("-", juce::String::charToString ((juce::juce_wchar) 0x2212));
}
} // namespace tamber
