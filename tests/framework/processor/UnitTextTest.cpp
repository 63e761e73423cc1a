/*
 * Checks the unit text helpers and the parameter builders that attach them to JUCE float
 * parameters. Table cases give each formatter a value and compare the text it returns, and parse
 * cases go the other way. The parameter tests then call getText and getValueForText through the
 * AudioProcessorParameter interface, as a host calls them. They check that infinity and the
 * `minus` string land on the range limits, that every formatted text parses back within its
 * printed precision, and that the log range clamps values, including NaN.
 */
#include "processor/UnitText.h"
#include "processor/ParameterBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace tamber::params;

namespace
{
// One formatting expectation. `function` names the unit only for the failure message, because
// `format` is an opaque std::function.
struct FormatCase
{
    const char* function;
    std::function<juce::String (float)> format;
    float value;
    const char* text;
};

// Calls formatDecibels with true, which prints a + before positive values: 0.3 gives "+0.3 dB",
// while passing false for 3.0 gives "3.0 dB".
const auto dB = [] (float v) { return formatDecibels (v, true); };

const juce::String infinity (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));
} // namespace

TEST (UnitText, FormatsValues)
{
    // Precision changes with size. In dB, -0.04 rounds to zero and prints unsigned as "0.0 dB",
    // while -0.06 keeps "-0.1 dB"; three-digit levels drop the decimal. Frequency keeps three
    // significant digits and switches to kHz by the raw value, so 999.6 prints "1000 Hz" and
    // 9999.9 prints "10.00 kHz". Ratios from ten up print whole, with ties going to the even
    // number: 10.5 gives 10 and 11.5 gives 12.
    const FormatCase cases[] = {
        { "dB", dB, -0.04f, "0.0 dB" },
        { "dB", dB, 0.3f, "+0.3 dB" },
        { "dB", dB, 24.0f, "+24.0 dB" },
        { "dB", dB, -60.0f, "-60.0 dB" },
        { "dB", dB, -0.06f, "-0.1 dB" },
        { "dB", dB, -120.0f, "-120 dB" },
        { "Hz", formatFrequency, 5.0f, "5.00 Hz" },
        { "Hz", formatFrequency, 30.0f, "30.0 Hz" },
        { "Hz", formatFrequency, 120.0f, "120 Hz" },
        { "Hz", formatFrequency, 999.6f, "1000 Hz" },
        { "Hz", formatFrequency, 1000.0f, "1.00 kHz" },
        { "Hz", formatFrequency, 9999.9f, "10.00 kHz" },
        { "Hz", formatFrequency, 10000.0f, "10.0 kHz" },
        { "Hz", formatFrequency, 12345.0f, "12.3 kHz" },
        { "ms", formatTimeMs, 0.1f, "0.10 ms" },
        { "ms", formatTimeMs, 30.0f, "30.0 ms" },
        { "ms", formatTimeMs, 99.96f, "100.0 ms" },
        { "ms", formatTimeMs, 200.0f, "200 ms" },
        { "ms", formatTimeMs, 999.6f, "1000 ms" },
        { "ms", formatTimeMs, 1500.0f, "1.50 s" },
        { "ratio", formatRatio, 1.0f, "1 : 1" },
        { "ratio", formatRatio, 1.04f, "1 : 1" },
        { "ratio", formatRatio, 2.5f, "2.5 : 1" },
        { "ratio", formatRatio, 2.96f, "3 : 1" },
        { "ratio", formatRatio, 3.949f, "3.9 : 1" },
        { "ratio", formatRatio, 10.5f, "10 : 1" },
        { "ratio", formatRatio, 11.5f, "12 : 1" },
        { "ratio", formatRatio, 99.4f, "99 : 1" },
        { "percent", formatPercent, 99.6f, "100%" },
        { "percent", formatPercent, 0.0f, "0%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), juce::String (c.text)) << c.function << " of " << c.value;

    // A ratio of 99.5 would round past 99, so it prints as the `infinity` string instead.
    EXPECT_EQ (formatRatio (99.5f), infinity + " : 1");
    EXPECT_EQ (formatDecibels (3.0f, false), "3.0 dB");
}

TEST (UnitText, ParsesTypedText)
{
    struct ParseCase
    {
        std::function<float (const juce::String&)> parse;
        juce::String text;
        float value;
    };

    // A comma reads as a decimal point ("1,5 kHz" is 1500). Unit letters match in any case, with
    // or without a space, and k and s scale the number; a bare number is taken in the base unit.
    // parseRatio reads "inf" or `infinity` as 1.0e6, and parseNumber gives 0 for text with no
    // number.
    const ParseCase cases[] = {
        { parseFrequency, "2k", 2000.0f },
        { parseFrequency, "2 kHz", 2000.0f },
        { parseFrequency, "1,5 kHz", 1500.0f },
        { parseFrequency, "120 Hz", 120.0f },
        { parseTimeMs, "1.2 s", 1200.0f },
        { parseTimeMs, "1.2s", 1200.0f },
        { parseTimeMs, "1.2 S", 1200.0f },
        { parseTimeMs, "300ms", 300.0f },
        { parseTimeMs, "300 MS", 300.0f },
        { parseTimeMs, "300", 300.0f },
        { parseRatio, "4:1", 4.0f },
        { parseRatio, "4 : 1", 4.0f },
        { parseRatio, "inf", 1.0e6f },
        { parseRatio, "  INF  ", 1.0e6f },
        { parseRatio, infinity, 1.0e6f },
        { parseRatio, infinity + " : 1", 1.0e6f },
        { parseNumber, "abc", 0.0f },
        { parseNumber, "-20.0 dB", -20.0f },
        { parseNumber, "+3.5 dB", 3.5f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.parse (c.text), c.value) << c.text;

    // Text that overflows a float stays finite, so the range can limit it.
    EXPECT_TRUE (std::isfinite (parseNumber ("1e999")));
    EXPECT_TRUE (std::isfinite (parseNumber ("-1e999")));
}

TEST (ParameterBuilders, InfinityAndTheTypographicMinusReadThroughTheParameters)
{
    // The compressor's threshold and gain ranges; the range limits infinity to its ends.
    const auto threshold = decibels ("b1_threshold", "Threshold", -60.0f, 0.0f, -20.0f, 0.0f);
    const auto gain = decibels ("b1_gain", "Gain", -24.0f, 24.0f, 0.0f, 0.0f);
    const auto release = timeMs ("release", "Release", 10.0f, 2000.0f, 120.0f);
    const auto xover = frequency ("xover", "Crossover", 30.0f, 500.0f, 120.0f);
    // The cases expect the `minus` string to read exactly like "-", both before numbers and before
    // infinity.
    const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    // Each case holds a reference to a parameter owned above. `plain` is the expected value in the
    // parameter's own units after the normalised result is converted back.
    const struct
    {
        juce::AudioParameterFloat& parameter;
        juce::String text;
        float plain;
    } cases[] = {
        { *threshold, "-inf", -60.0f },
        { *threshold, minus + "inf", -60.0f },
        { *threshold, "-" + infinity, -60.0f },
        { *threshold, "-inf dB", -60.0f },
        { *threshold, "inf", 0.0f },
        { *threshold, "+inf", 0.0f },
        { *threshold, infinity, 0.0f },
        { *threshold, minus + "12", -12.0f },
        { *threshold, minus + "12.5 dB", -12.5f },
        { *threshold, "abc", 0.0f },
        { *gain, "-inf", -24.0f },
        { *gain, "INF", 24.0f },
        { *gain, minus + "6", -6.0f },
        { *release, "inf", 2000.0f },
        { *release, "-inf", 10.0f },
        { *xover, minus + "inf kHz", 30.0f },
        { *xover, "inf", 500.0f },
    };

    for (const auto& c : cases)
    {
        const juce::AudioProcessorParameter& p = c.parameter;
        EXPECT_FLOAT_EQ (c.parameter.convertFrom0to1 (p.getValueForText (c.text)), c.plain)
            << c.parameter.paramID << ": " << c.text;
    }

    // Infinity parses to a finite number, so the range decides where it ends: "inf" on the
    // threshold lands on 0 dB, its maximum.
    for (const auto& text : { juce::String ("inf"), "-" + infinity, minus + "inf" })
        EXPECT_TRUE (std::isfinite (parseNumber (text))) << text;
    EXPECT_FLOAT_EQ (parseNumber ("-"), 0.0f);
    EXPECT_FLOAT_EQ (parseNumber ("nan"), 0.0f);
}

TEST (ParameterBuilders, EveryFormattedTextParsesBackToItsValue)
{
    // The tolerance is the precision of the text: one decimal, whole percent, three digits.
    struct Case
    {
        std::unique_ptr<juce::AudioParameterFloat> parameter;
        float absolute, relative;
    };

    // Tolerances follow the printed precision. One decimal in dB allows ±0.05 and whole percent
    // allows ±0.5. Three significant digits allow about 0.5 % (100.5 Hz prints as a whole number
    // of Hz). Ratios above ten print whole, so 10.5 read back as 10 is 0.048 of its value off.
    // Times add 0.0051 ms for the two decimals on the smallest values.
    Case cases[] = {
        { decibels ("threshold", "Threshold", -60.0f, 0.0f, -20.0f, 0.1f), 0.051f, 0.0f },
        { decibels ("gain", "Gain", -24.0f, 24.0f, 0.0f, 0.1f), 0.051f, 0.0f },
        { frequency ("xover", "Crossover", 30.0f, 18000.0f, 1000.0f), 0.0f, 0.006f },
        { percent ("mix", "Mix", 0.0f, 100.0f, 100.0f), 0.51f, 0.0f },
        { ratio ("ratio", "Ratio", 1.0f, 100.0f, 4.0f), 0.0f, 0.051f },
        { timeMs ("attack", "Attack", 0.1f, 500.0f, 10.0f), 0.0051f, 0.006f },
        { timeMs ("release", "Release", 5.0f, 5000.0f, 100.0f), 0.0051f, 0.006f },
    };

    for (auto& c : cases)
    {
        const juce::AudioProcessorParameter& p = *c.parameter;

        for (int i = 0; i <= 1000; ++i)
        {
            const auto normalised = (float) i / 1000.0f;
            const auto text = p.getText (normalised, 0);
            const auto parsed = p.getValueForText (text);

            const auto value = c.parameter->convertFrom0to1 (normalised);
            const auto back = c.parameter->convertFrom0to1 (parsed);
            EXPECT_NEAR (back, value, c.absolute + c.relative * std::abs (value))
                << c.parameter->paramID << ": " << text;

            // The text of the parsed value means the same value again.
            EXPECT_FLOAT_EQ (p.getValueForText (p.getText (parsed, 0)), parsed) << text;
        }
    }
}

TEST (ParameterBuilders, BuildsTheFrameworkRanges)
{
    const auto threshold = decibels ("b1_threshold", "Threshold", -60.0f, 0.0f, -20.0f, 0.1f);
    EXPECT_EQ (threshold->paramID, "b1_threshold");
    EXPECT_EQ (threshold->getVersionHint(), 1);
    EXPECT_EQ (threshold->getName (100), "Threshold");
    EXPECT_FLOAT_EQ (threshold->get(), -20.0f);
    EXPECT_FLOAT_EQ (threshold->range.interval, 0.1f);
    EXPECT_EQ (threshold->getLabel(), "");
    EXPECT_EQ (threshold->getCurrentValueAsText(), "-20.0 dB");

    const auto attack = timeMs ("attack", "Attack", 0.1f, 500.0f, 10.0f);
    EXPECT_EQ (attack->getCurrentValueAsText(), "10.0 ms");
    // The time range is logarithmic, so its midpoint is the geometric mean of 0.1 and 500 ms:
    // sqrt(50) ≈ 7.07 ms, which equals 0.1·sqrt(5000).
    EXPECT_FLOAT_EQ (attack->convertFrom0to1 (0.5f), 0.1f * std::sqrt (5000.0f));
    // "abc" parses to 0, which is below the 0.1 ms minimum, so the range clamps it to normalised
    // 0.
    EXPECT_FLOAT_EQ (static_cast<const juce::AudioProcessorParameter&> (*attack).getValueForText ("abc"),
                     0.0f); // the range's minimum
}

TEST (ParameterBuilders, LogRangeLimitsValuesAndNaN)
{
    // Out-of-range values and NaN clamp to an end rather than pass through: 1 Hz and NaN give 0,
    // 1e9 gives 1, and snapping 5 Hz or NaN returns 30 Hz.
    const auto range = logRange (30.0f, 18000.0f);
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), 30.0f);
    EXPECT_NEAR (range.convertFrom0to1 (1.0f), 18000.0f, 0.01f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (1.0e9f), 1.0f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (nan), 0.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (nan), 30.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (nan), 30.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (5.0f), 30.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (1234.5f), 1234.5f);
}
