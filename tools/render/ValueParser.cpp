#include "ValueParser.h"

#include "NumberInText.h"
#include "ParameterTexts.h"

#include <cmath>

namespace tamber::render
{
namespace
{
    ValueParser::Result refused (const juce::String& error) { return { 0.0f, error }; }

    bool inside (float normalised) noexcept { return normalised > 0.0f && normalised < 1.0f; }
} // namespace

ValueParser::Result ValueParser::parse (const juce::AudioProcessorParameter& p, const juce::String& typed)
{
    const auto text = typed.trim();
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
    const auto takes = ": " + p.getName (128) + " takes " + parameterTexts::accepted (p);
    const auto number = NumberInText::find (text);

    if (number.found() && ! std::isfinite (number.value))
        return refused ("\"" + text + "\" is not a finite number" + takes);

    const auto value = p.getValueForText (text);

    // Without a number, only a word the parameter reads (such as "inf") is a value: one it does
    // not read gives the same as text that means nothing.
    if (! std::isfinite (value) || (! number.found() && value == p.getValueForText ("?")))
        return refused ("\"" + text + "\" is not a value" + takes);

    if (inside (value))
        return { value, {} };

    // At an end of the range: the conversion limits what lies beyond, so the value is in range
    // only when moving its number a hair either way leaves that end.
    if (number.found())
    {
        const auto step = 1.0e-5 * juce::jmax (1.0, std::abs (number.value));
        for (auto probe : { number.value - step, number.value + step })
            if (inside (p.getValueForText (number.replacedIn (text, probe))))
                return { value, {} };
    }

    return refused ("\"" + text + "\" lies outside the range" + takes);
}
} // namespace tamber::render
