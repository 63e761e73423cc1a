#include "SettingsReport.h"

#include "NumberInText.h"
#include "ParameterTexts.h"
#include "ParameterUnits.h"
#include "TypedNumber.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tamber::render::settingsReport
{
namespace
{
    const juce::StringArray crossoverIds { "xover1", "xover2", "xover3" };

    /** The crossovers the plug-in uses for the values of its crossover parameters: each at least
        1.26 times the one below, in single precision as it computes them (the parameters keep
        the values given). */
    std::array<float, 3> crossoversInUse (std::array<float, 3> given)
    {
        given[1] = std::max (given[1], 1.26f * given[0]);
        given[2] = std::max (given[2], 1.26f * given[1]);
        return given;
    }

    /** A value the plug-in holds in single precision, to 6 significant digits: enough to tell it
        from its display, not so many that its last bits show ("120.4", not "120.39997"). */
    juce::String sixDigits (double value) { return TypedNumber::write (value, 6); }

    /** The plain value `plain`, whose normalised value is `normalised`, as the plug-in's display
        writes it, or precisely with the display after it when the display rounds it. */
    juce::String valueText (const juce::AudioProcessorParameter& p, float normalised, double plain)
    {
        const auto shown = parameterTexts::textOf (p, normalised);
        const auto number = NumberInText::find (shown);
        if (! number.found())
            return shown;

        // Within what single precision and the plug-in's range mapping keep of a typed value.
        const auto scale = ParameterUnits (p).scaleOf (parameterTexts::unitOf (shown));
        if (std::abs (number.value * scale - plain) <= 1.0e-5 * juce::jmax (1.0, std::abs (plain)))
            return shown;

        auto precise = sixDigits (plain / scale);
        if (shown[number.start] == '+' && plain > 0.0)
            precise = "+" + precise;
        return number.replacedIn (shown, precise) + " (shown as " + shown + ")";
    }

    juce::String valueText (const juce::AudioProcessorParameter& p,
                            const std::map<juce::String, double>& plain, const juce::String& id)
    {
        const auto found = plain.find (id);
        if (parameterTexts::hasNames (p) || found == plain.end())
            return parameterTexts::textOf (p, p.getValue());
        return valueText (p, p.getValue(), found->second);
    }
} // namespace

juce::StringArray lines (const ParameterTable& table, const std::vector<Setting>& settings)
{
    const auto plain = table.plainValues();

    // The crossovers the plug-in moves, by ID, with the frequency it will use.
    std::map<juce::String, float> moved;
    if (std::all_of (crossoverIds.begin(), crossoverIds.end(),
                     [&] (auto& id) { return plain.count (id) > 0; }))
    {
        std::array<float, 3> given;
        for (size_t i = 0; i < given.size(); ++i)
            given[i] = (float) plain.at (crossoverIds[(int) i]);
        const auto used = crossoversInUse (given);
        for (size_t i = 0; i < given.size(); ++i)
            if (used[i] != given[i] && table.find (crossoverIds[(int) i]) != nullptr)
                moved.emplace (crossoverIds[(int) i], used[i]);
    }

    const auto line = [&] (const juce::String& id, const juce::AudioProcessorParameter& p)
    {
        auto text = valueText (p, plain, id);
        if (const auto found = moved.find (id); found != moved.end())
        {
            const auto used = found->second;
            text = valueText (p, p.getValueForText (TypedNumber::write (used)), used) + ", not " + text +
                   ": the plug-in keeps each crossover at least 1.26 times the one below";
        }
        return id + " = " + text;
    };

    juce::StringArray result;
    for (const auto& [id, parameter] : settings)
        result.add (line (id, *parameter));

    for (const auto& [id, used] : moved)
        if (std::none_of (settings.begin(), settings.end(), [&] (const Setting& s) { return s.first == id; }))
            result.add (line (id, *table.find (id)));

    return result;
}
} // namespace tamber::render::settingsReport
