/*
 * Works out which unit suffixes a typed value may carry for one number parameter by reading the
 * parameter's own texts at evenly spaced values. The constructor fills units, the written units
 * with their scales, and spellings, everything that may be typed, including other spellings of a
 * kind the texts already use; it also flags ratio texts. find, scaleOf and describe only read what
 * the constructor stored. anyKnown ignores the parameter and looks only in the fixed table.
 */
#include "ParameterUnits.h"

#include "ParameterTexts.h"

namespace tamber::render
{
namespace
{
    // One way to type a unit: typed is matched ignoring case, text is how the plug-in writes it,
    // and scale converts it to the kind's first unit, as 1000 for kHz to Hz.
    struct Spelling
    {
        const char* typed;
        const char* text;
        double scale;
    };

    /** The units of the plug-in's texts by kind, each as typed (in any case) and as written. */
    const std::vector<std::vector<Spelling>> kinds = {
        { { "dB", "dB", 1.0 } },
        { { "Hz", "Hz", 1.0 }, { "kHz", "kHz", 1000.0 }, { "k", "kHz", 1000.0 } },
        { { "ms", "ms", 1.0 }, { "s", "s", 1000.0 } },
        { { "%", "%", 1.0 } },
    };

    const juce::String ratioUnit = ": 1", infinityText (juce::CharPointer_UTF8 ("\xe2\x88\x9e")); // ∞

    /** ":1", ": 1" and " : 1" alike. */
    bool isRatioSuffix (const juce::String& typed)
    {
        return typed.startsWithChar (':') && typed.substring (1).trim() == "1";
    }
} // namespace

ParameterUnits::ParameterUnits (const juce::AudioProcessorParameter& p)
{
    // Values i / 64 for i from 0 to 64 inclusive, so both ends are read.
    constexpr int probes = 64;
    juce::StringArray found;
    for (int i = 0; i <= probes; ++i)
    {
        const auto text = parameterTexts::textOf (p, (float) i / (float) probes);
        // A ratio text is kept out of found, so ": 1" is never offered as a unit.
        if (text.endsWith (ratioUnit))
        {
            ratio = true;
            infinity = infinity || text.startsWith (infinityText);
        }
        else
            found.addIfNotAlreadyThere (parameterTexts::unitOf (text));
    }
    found.removeEmptyStrings();

    for (const auto& kind : kinds)
    {
        const auto used = std::any_of (kind.begin(), kind.end(),
                                       [&] (const Spelling& s) { return found.contains (s.text); });
        if (! used)
            continue;
        for (const auto& s : kind)
        {
            spellings.push_back ({ s.typed, { s.text, s.scale } });
            // Only spellings that are also written texts become units, so "k" can be typed but
            // describe does not list it.
            if (juce::String (s.typed) == s.text)
                units.push_back ({ s.text, s.scale });
        }
        // Once the kind's texts are removed, found holds only units that no kind knows.
        for (const auto& s : kind)
            found.removeString (s.text);
    }

    // Units the tool does not know are typed as the texts write them.
    for (const auto& unit : found)
    {
        spellings.push_back ({ unit, { unit, 1.0 } });
        units.push_back ({ unit, 1.0 });
    }
}

std::optional<ParameterUnits::Unit> ParameterUnits::find (const juce::String& typed) const
{
    // An empty suffix means a plain number, in the parameter's own unit with scale 1.
    if (typed.isEmpty() || (ratio && isRatioSuffix (typed)))
        return Unit {};
    for (const auto& [spelling, unit] : spellings)
        if (typed.equalsIgnoreCase (spelling))
            return unit;
    return std::nullopt;
}

std::optional<ParameterUnits::Unit> ParameterUnits::anyKnown (const juce::String& typed)
{
    if (isRatioSuffix (typed))
        return Unit { ratioUnit, 1.0 };
    for (const auto& kind : kinds)
        for (const auto& s : kind)
            if (typed.equalsIgnoreCase (s.typed))
                return Unit { s.text, s.scale };
    return std::nullopt;
}

double ParameterUnits::scaleOf (const juce::String& unitText) const
{
    for (const auto& unit : units)
        if (unit.text == unitText)
            return unit.scale;
    // A text no unit matches is taken as already in the parameter's unit.
    return 1.0;
}

juce::String ParameterUnits::describe() const
{
    if (ratio)
        return "a number N, N:1 or N : 1" + juce::String (infinity ? ", or inf" : "");
    if (units.empty())
        return "a number";

    juce::StringArray texts;
    for (const auto& unit : units)
        texts.add (unit.text);
    const auto last = texts[texts.size() - 1];
    texts.remove (texts.size() - 1);
    return "a number, optionally followed by " +
           (texts.isEmpty() ? last : texts.joinIntoString (", ") + " or " + last);
}
} // namespace tamber::render
