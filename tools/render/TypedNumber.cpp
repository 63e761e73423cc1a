/*
 * Parses a leading number out of typed text and writes numbers back as text. `read` accepts an
 * optional sign (ASCII or typographic minus), digits with '.' or ',' as the decimal mark, and an
 * exponent. It normalises these to a plain ASCII number for `getDoubleValue` and keeps the trimmed
 * rest as the unit. Text with no digit gives a default `TypedNumber`.
 */
#include "TypedNumber.h"

#include <cstdio>

namespace tamber::render
{
namespace
{
    constexpr juce::juce_wchar typographicMinus = 0x2212;

    bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

    /** The sign at `c` as ASCII, or 0. */
    char signOf (juce::juce_wchar c) noexcept
    {
        return c == '+' ? '+' : (c == '-' || c == typographicMinus) ? '-' : 0;
    }
} // namespace

TypedNumber TypedNumber::read (const juce::String& typed)
{
    const auto text = typed.trim();
    const auto n = text.length();
    const auto at = [&] (int i) { return i < n ? text[i] : juce::juce_wchar (0); };

    juce::String number;
    int i = 0;
    if (const auto sign = signOf (at (i)); sign != 0)
    {
        number << sign;
        ++i;
    }

    int digits = 0;
    for (; isDigit (at (i)); ++i, ++digits)
        number << at (i);
    // A comma is written as '.', so "3,5" parses as 3.5. Digits on either side of the mark count,
    // so ".5" is a number but "-" or "." alone is not.
    if (at (i) == '.' || at (i) == ',')
        for (number << '.', ++i; isDigit (at (i)); ++i, ++digits)
            number << at (i);
    if (digits == 0)
        return {};

    // An exponent only when digits follow it: "2e" is the number 2 and the unit "e".
    if (at (i) == 'e' || at (i) == 'E')
    {
        auto j = i + 1;
        const auto sign = signOf (at (j));
        if (sign != 0)
            ++j;
        if (isDigit (at (j)))
        {
            number << 'e';
            if (sign != 0)
                number << sign;
            for (i = j; isDigit (at (i)); ++i)
                number << at (i);
        }
    }

    // For example, "−3,5 dB" gives the value -3.5, the number "-3.5" and the unit "dB".
    return { true, number.getDoubleValue(), number, text.substring (i).trim() };
}

juce::String TypedNumber::write (double newValue, int significantDigits)
{
    char written[40];
    // `%g` drops trailing zeros, so 120.39997 at 6 digits writes "120.4". The count is clamped to
    // 1 to 17, and 17 is enough for any double to read back exactly.
    std::snprintf (written, sizeof (written), "%.*g", juce::jlimit (1, 17, significantDigits), newValue);
    return written;
}
} // namespace tamber::render
