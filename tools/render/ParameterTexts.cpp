/*
 * Describes a hosted parameter's values through the parameter's own getText output, so no unit or
 * choice list has to be known in advance. hasNames picks between two shapes: a discrete parameter
 * with 2 to 32 steps is listed value by value, and anything else as the texts of its two ends.
 */
#include "ParameterTexts.h"

#include "NumberInText.h"

namespace tamber::render::parameterTexts
{
namespace
{
    // More values than this are a stepped number range, typed as numbers.
    constexpr int maxNames = 32;
} // namespace

juce::String unitOf (const juce::String& text)
{
    const auto number = NumberInText::find (text);
    return (number.found() ? number.removedFrom (text) : text).trim();
}

bool hasNames (const juce::AudioProcessorParameter& p)
{
    return p.isDiscrete() && p.getNumSteps() >= 2 && p.getNumSteps() <= maxNames;
}

float valueOfName (const juce::AudioProcessorParameter& p, int index)
{
    // Spreads the steps evenly over 0 to 1: with 3 steps, indices 0, 1 and 2 give 0, 0.5 and 1.
    return (float) index / (float) (p.getNumSteps() - 1);
}

juce::StringArray names (const juce::AudioProcessorParameter& p)
{
    juce::StringArray result;
    for (int i = 0; i < p.getNumSteps(); ++i)
        result.add (textOf (p, valueOfName (p, i)));
    return result;
}

juce::String textOf (const juce::AudioProcessorParameter& p, float normalised)
{
    return p.getText (normalised, 1024);
}

juce::String values (const juce::AudioProcessorParameter& p)
{
    if (hasNames (p))
        return names (p).joinIntoString (", ");
    return textOf (p, 0.0f) + " to " + textOf (p, 1.0f);
}

juce::String accepted (const juce::AudioProcessorParameter& p)
{
    if (! hasNames (p))
        return values (p);

    auto all = names (p);
    // The last name is split off so the list reads "A, B or C".
    const auto last = all[all.size() - 1];
    all.remove (all.size() - 1);
    return all.joinIntoString (", ") + " or " + last + " (in any case)";
}

juce::String units (const juce::AudioProcessorParameter& p)
{
    if (p.getLabel().isNotEmpty())
        return p.getLabel();
    if (hasNames (p))
        return {};

    juce::StringArray found;
    // Probing both ends and the default catches a unit that changes along the range, so texts in
    // Hz at 0 and in kHz at 1 give "Hz, kHz".
    for (auto value : { 0.0f, p.getDefaultValue(), 1.0f })
        found.addIfNotAlreadyThere (unitOf (textOf (p, value)));
    found.removeEmptyStrings();
    return found.joinIntoString (", ");
}
} // namespace tamber::render::parameterTexts
