#include "ValueParser.h"

#include "ParameterTexts.h"
#include "ParameterUnits.h"
#include "TypedNumber.h"

#include <cmath>
#include <functional>
#include <optional>

namespace tamber::render
{
namespace
{
    ValueParser::Result refused (const juce::String& error) { return { 0.0f, error }; }

    bool inside (float normalised) noexcept { return normalised > 0.0f && normalised < 1.0f; }

    const juce::String infinity (juce::CharPointer_UTF8 ("\xe2\x88\x9e")); // ∞

    bool namesInfinity (const juce::String& text)
    {
        return text.equalsIgnoreCase ("inf") || text == infinity;
    }

    constexpr juce::juce_wchar noBreakSpace = 0x00a0, narrowNoBreakSpace = 0x202f;

    /** How far from `from` in `direction` `holds` first becomes true, found by doubling and then
        halving the distance; nothing when it does not within the doubles' range. */
    std::optional<double> distanceUntil (double from, double direction,
                                         const std::function<bool (double)>& holds)
    {
        constexpr int doublings = 200, halvings = 50;
        auto far = 1.0e-12 * juce::jmax (1.0, std::abs (from));
        for (int i = 0; i < doublings && ! holds (from + direction * far); ++i)
            far *= 2.0;
        if (! holds (from + direction * far))
            return std::nullopt;

        auto near = 0.0;
        for (int i = 0; i < halvings; ++i)
        {
            const auto middle = 0.5 * (near + far);
            (holds (from + direction * middle) ? far : near) = middle;
        }
        return far;
    }

    /** True when `number`, which the parameter's conversion puts at an end of its range, is that
        end to within the plug-in's own resolution there: the nearest number that is inside lies no
        further than a few of the steps in which the plug-in's value moves just inside. Beyond
        the end by more, it is outside the range (the conversion would limit it to the end). */
    bool isTheEnd (double number, const std::function<float (double)>& valueOf)
    {
        for (const auto direction : { 1.0, -1.0 })
        {
            const auto first =
                distanceUntil (number, direction, [&] (double n) { return inside (valueOf (n)); });
            if (! first.has_value())
                continue;

            const auto in = number + direction * *first;
            const auto value = valueOf (in);
            const auto step = distanceUntil (in, direction, [&] (double n) { return valueOf (n) != value; });
            return step.has_value() && *first <= 4.0 * *step;
        }
        return false;
    }
} // namespace

ValueParser::Result ValueParser::parse (const juce::AudioProcessorParameter& p, const juce::String& typed)
{
    // Typographic spaces between a number and its unit, as word processors and locales write them.
    const auto text =
        typed.replaceCharacter (noBreakSpace, ' ').replaceCharacter (narrowNoBreakSpace, ' ').trim();
    if (text.isEmpty())
        return refused (p.getName (128) + " needs a value: it takes " + parameterTexts::accepted (p));

    return parameterTexts::hasNames (p) ? parseName (p, text) : parseNumber (p, text);
}

ValueParser::Result ValueParser::parseName (const juce::AudioProcessorParameter& p, const juce::String& text)
{
    const auto names = parameterTexts::names (p);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (text))
        {
            // The plug-in's own reading of its own name, where it has one.
            const auto read = p.getValueForText (names[i]);
            return { parameterTexts::textOf (p, read) == names[i] ? read : parameterTexts::valueOfName (p, i),
                     {} };
        }

    return refused (p.getName (128) + " has no value \"" + text + "\": it takes " +
                    parameterTexts::accepted (p));
}

ValueParser::Result ValueParser::parseNumber (const juce::AudioProcessorParameter& p,
                                              const juce::String& text)
{
    const ParameterUnits units (p);
    const auto name = p.getName (128);
    const auto range = parameterTexts::accepted (p) + " (" + units.describe() + ")";
    const auto takes = name + " takes " + range;
    const auto notAValue = [&] (const juce::String& why)
    {
        return refused ("\"" + text +
                        "\" is not a value: " + (why.isEmpty() ? takes : why + "; it takes " + range));
    };

    if (units.isRatio())
    {
        // "inf", "∞" and "∞ : 1" name the infinite ratio.
        const auto word = text.upToFirstOccurrenceOf (":", false, false).trim();
        const auto suffix = text.fromFirstOccurrenceOf (":", true, false).trim();
        if (namesInfinity (word) && (suffix.isEmpty() || units.find (suffix).has_value()))
        {
            if (! units.reachesInfinity())
                return notAValue (name + " has no " + infinity + " : 1");
            return { p.getValueForText ("inf"), {} };
        }
    }

    const auto number = TypedNumber::read (text);
    if (! number.found)
        return notAValue ({});
    if (! std::isfinite (number.value))
        return refused ("\"" + text + "\" is not a finite number: " + takes);

    const auto unit = units.find (number.rest);
    if (! unit.has_value())
    {
        if (units.isRatio() && number.rest.startsWithChar (':'))
            return notAValue (name + " is a ratio written N:1");
        if (const auto other = ParameterUnits::anyKnown (number.rest))
            return notAValue (name +
                              (other->text == ": 1" ? " is not a ratio" : " is not in " + other->text));
        return notAValue ("\"" + number.rest + "\" after the number is not a unit of " + name);
    }

    // The plug-in's conversion reads a plain number and one of its units as meant.
    const auto asThePluginReads = [&unit] (const juce::String& n)
    { return unit->text.isEmpty() ? n : n + " " + unit->text; };

    const auto value = p.getValueForText (asThePluginReads (number.number));
    if (! std::isfinite (value))
        return notAValue ({});
    if (inside (value))
        return { value, {} };

    // At an end of the range: the conversion limits what lies beyond it to the end.
    const auto valueOf = [&] (double n)
    { return p.getValueForText (asThePluginReads (TypedNumber::write (n, 17))); };
    if (isTheEnd (number.value, valueOf))
        return { value, {} };

    return refused ("\"" + text + "\" lies outside the range: " + takes);
}
} // namespace tamber::render
