/*
 * Turns parameter values into display text whose precision depends on the unit, and reads typed
 * text back into plain values. Each parser first runs parseNumber, which strips everything but the
 * number, then scales the result by the unit the text names. A result that would be infinite
 * becomes the largest finite float of its sign, so the parameter's range clamps it.
 */
#include "processor/UnitText.h"

#include <cmath>
#include <limits>

namespace tamber::params
{
namespace
{
    juce::String withDecimals (float value, int decimals) { return juce::String (value, decimals); }

    juce::String roundedInteger (float value) { return juce::String (juce::roundToInt (value)); }

    const juce::String& infinitySign()
    {
        static const juce::String sign (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));
        return sign;
    }

    const juce::String& typographicMinus()
    {
        static const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
        return minus;
    }

    // "1e999" and the words for infinity read as infinite: the parsers hand on the largest finite
    // value of that sign instead, which every range limits to its end.
    float finite (float value) noexcept
    {
        return std::isinf (value)
                   ? (value > 0.0f ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest())
                   : value;
    }
} // namespace

juce::String formatDecibels (float value, bool showPlus)
{
    // Values that would round to zero show as zero, so -0.04 gives "0.0 dB" and not "-0.0 dB".
    if (std::abs (value) < 0.05f)
        value = 0.0f;

    // One decimal below 100 dB in magnitude; from 100 up, JUCE's default float text.
    auto text = std::abs (value) < 100.0f ? withDecimals (value, 1) : juce::String (value);

    if (showPlus && value > 0.0f)
        text = "+" + text;

    return text + " dB";
}

juce::String formatFrequency (float value)
{
    // Precision falls as the value grows: 12345 gives "12.3 kHz", 1500 gives "1.50 kHz", 440 gives
    // "440 Hz" and 25 gives "25.0 Hz".
    if (value >= 10000.0f)
        return withDecimals (value / 1000.0f, 1) + " kHz";
    if (value >= 1000.0f)
        return withDecimals (value / 1000.0f, 2) + " kHz";
    if (value >= 100.0f)
        return roundedInteger (value) + " Hz";
    if (value >= 10.0f)
        return withDecimals (value, 1) + " Hz";
    return withDecimals (value, 2) + " Hz";
}

juce::String formatTimeMs (float value)
{
    if (value >= 1000.0f)
        return withDecimals (value / 1000.0f, 2) + " s";
    if (value >= 100.0f)
        return roundedInteger (value) + " ms";
    if (value >= 10.0f)
        return withDecimals (value, 1) + " ms";
    return withDecimals (value, 2) + " ms";
}

juce::String formatPercent (float value) { return roundedInteger (value) + "%"; }

juce::String formatRatio (float value)
{
    // From 99.5 up the ratio shows as infinite, and parseRatio reads that text back.
    if (value >= 99.5f)
        return infinitySign() + " : 1";

    // Whole numbers, and anything from 10 up, drop the decimal: 4.02 gives "4 : 1", 2.5 gives "2.5
    // : 1" and 12.3 gives "12 : 1".
    const auto whole = std::abs (value - std::round (value)) < 0.05f || value >= 10.0f;
    return (whole ? roundedInteger (value) : withDecimals (value, 1)) + " : 1";
}

float parseNumber (const juce::String& text)
{
    const auto t = text.trim().replace (typographicMinus(), "-");

    // Infinity, as typed or pasted: the parameter's range limits it to its ends.
    const auto word = t.removeCharacters (" \t").toLowerCase();
    // Blanks are removed first, so a sign typed apart from the word, as in "- inf", still counts.
    const auto sign = word.startsWithChar ('-') ? -1.0f : 1.0f;
    const auto magnitude = word.startsWithChar ('-') || word.startsWithChar ('+') ? word.substring (1) : word;
    if (magnitude.startsWith ("inf") || magnitude.startsWith (infinitySign()))
        return finite (sign * std::numeric_limits<float>::infinity());

    // Unit letters are dropped but e and E stay for exponents, so "1,5 kHz" becomes "1.5".
    const auto number = t.retainCharacters ("0123456789.,-+eE").replaceCharacter (',', '.');
    const auto value = number.getFloatValue();
    // A NaN result becomes 0 instead of reaching the parameter.
    return std::isnan (value) ? 0.0f : finite (value);
}

float parseFrequency (const juce::String& text)
{
    const auto lower = text.toLowerCase();
    const auto value = parseNumber (lower);
    // Any k means kilohertz: "1,5 kHz" gives 1500.
    return lower.containsChar ('k') ? finite (value * 1000.0f) : value;
}

float parseTimeMs (const juce::String& text)
{
    const auto lower = text.toLowerCase().trim();
    const auto value = parseNumber (lower);
    // A trailing s without an m means seconds: "2 s" gives 2000, while "20 ms" stays 20.
    return lower.endsWith ("s") && ! lower.endsWith ("ms") ? finite (value * 1000.0f) : value;
}

float parseRatio (const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();

    // The number stands before the colon, so that the formatter's own "inf : 1" reads back too.
    const auto number =
        (lower.containsChar (':') ? lower.upToFirstOccurrenceOf (":", false, false) : lower).trim();

    // Infinity here is the fixed ratio 1000000, not parseNumber's float maximum.
    if (number == "inf" || number == infinitySign())
        return 1000000.0f;

    return parseNumber (number);
}
} // namespace tamber::params
