/*
 * Scans a text left to right for the first span that reads as a number (optional sign, digits, a
 * point or comma, an exponent), records its start, length and value, and rewrites or removes that
 * same span.
 */
#include "NumberInText.h"

#include <cstdlib>

namespace tamber::render
{
namespace
{
    bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
    bool isPoint (juce::juce_wchar c) noexcept { return c == '.' || c == ','; }
    bool isSign (juce::juce_wchar c) noexcept { return c == '-' || c == '+'; }
} // namespace

NumberInText NumberInText::find (const juce::String& text)
{
    const auto n = text.length();
    // Out of range yields 0, so the look-behind at i - 1 and the look-ahead at end + 2 never read
    // past the text.
    const auto at = [&] (int i) { return i >= 0 && i < n ? text[i] : juce::juce_wchar (0); };

    for (int i = 0; i < n; ++i)
    {
        // A number starts at a digit, or at a point or comma followed by one, as in ".5".
        if (! (isDigit (at (i)) || (isPoint (at (i)) && isDigit (at (i + 1)))))
            continue;

        // A sign just before is included: "-30 dB" gives start 0, length 3.
        auto start = isSign (at (i - 1)) ? i - 1 : i;
        auto end = i;
        while (isDigit (at (end)))
            ++end;
        if (isPoint (at (end)))
            for (++end; isDigit (at (end));)
                ++end;
        // An exponent counts only if a digit follows, optionally after a sign: "2e3" reads as
        // 2000, "2 dBe" stays 2.
        if ((at (end) == 'e' || at (end) == 'E') &&
            (isDigit (at (end + 1)) || (isSign (at (end + 1)) && isDigit (at (end + 2)))))
            for (end += 2; isDigit (at (end));)
                ++end;

        // strtod reads only points, so "1,5" becomes "1.5".
        const auto token = text.substring (start, end).replaceCharacter (',', '.');
        return { start, end - start, std::strtod (token.toRawUTF8(), nullptr) };
    }

    return {};
}

juce::String NumberInText::replacedIn (const juce::String& text, const juce::String& newNumber) const
{
    return text.replaceSection (start, length, newNumber);
}

juce::String NumberInText::removedFrom (const juce::String& text) const
{
    return text.replaceSection (start, length, {});
}
} // namespace tamber::render
