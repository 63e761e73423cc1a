/*
 * Pairs each of the hosted plug-in's parameters with an id read from the plug-in's saved state, or
 * "#" plus its number when the state has none, and uses these ids to look parameters up, find a
 * side-chain switch that is on, read stored values and print an aligned table. The state is read
 * afresh at each call to valuesInState, so plainValues reflects the plug-in's current state.
 */
#include "ParameterTable.h"

#include "ParameterTexts.h"

namespace tamber::render
{
namespace
{
    /** The "id" and "value" of each element directly under the state's root, as JUCE's parameter
        tree writes them. */
    std::vector<std::pair<juce::String, double>> valuesInState (host::HostedPlugin& plugin)
    {
        std::vector<std::pair<juce::String, double>> values;
        const auto state = plugin.getComponentState();
        // A state that is not XML in JUCE's binary form yields an empty list.
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
            for (const auto* child : xml->getChildIterator())
                if (child->hasAttribute ("id"))
                    values.emplace_back (child->getStringAttribute ("id"),
                                         child->getDoubleAttribute ("value"));
        return values;
    }
} // namespace

ParameterTable::ParameterTable (host::HostedPlugin& p)
    : plugin (p)
{
    std::map<juce::String, juce::String> idOfNumber;
    // The key is the host's number for a state id; emplace keeps the first id when two give the
    // same number.
    for (const auto& [id, value] : valuesInState (plugin))
        idOfNumber.emplace (juce::String (host::HostedPlugin::hostParameterId (id)), id);

    for (auto* parameter : plugin.instance().getParameters())
    {
        auto number = juce::String (parameter->getParameterIndex());
        // The number matched is the parameter's index unless it is a hosted parameter, which gives
        // its own parameter ID.
        if (const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            number = hosted->getParameterID();

        const auto found = idOfNumber.find (number);
        // An unmatched parameter gets "#" and its number, as "#3".
        entries.push_back ({ found != idOfNumber.end() ? found->second : "#" + number, parameter });
    }
}

juce::String ParameterTable::sidechainSwitchOn() const
{
    for (const auto& entry : entries)
    {
        const auto& p = *entry.parameter;
        // Spaces and hyphens are dropped so "Side-chain" and "Side Chain" both contain
        // "sidechain".
        const auto name = p.getName (128).removeCharacters (" -");
        // A two-choice parameter at 0.5 or above is on its second choice; the first such entry's
        // id is returned.
        if (parameterTexts::hasNames (p) && parameterTexts::names (p).size() == 2 &&
            name.containsIgnoreCase ("sidechain") && p.getValue() >= 0.5f)
            return entry.id;
    }
    return {};
}

juce::AudioProcessorParameter* ParameterTable::find (const juce::String& id) const
{
    for (const auto& entry : entries)
        if (entry.id == id)
            return entry.parameter;
    // No entry with that id: the plug-in is asked for it by id.
    return plugin.parameter (id);
}

std::map<juce::String, double> ParameterTable::plainValues() const
{
    std::map<juce::String, double> values;
    // With duplicate ids, the first value in the state is kept.
    for (const auto& [id, value] : valuesInState (plugin))
        values.emplace (id, value);
    return values;
}

void ParameterTable::print (std::ostream& out) const
{
    const juce::StringArray heading { "ID", "Name", "Values", "Unit", "Default" };
    std::vector<juce::StringArray> rows { heading };

    for (const auto& entry : entries)
    {
        const auto& p = *entry.parameter;
        rows.push_back ({ entry.id, p.getName (128), parameterTexts::values (p), parameterTexts::units (p),
                          parameterTexts::textOf (p, p.getDefaultValue()) });
    }

    std::vector<int> widths (heading.size(), 0);
    for (const auto& row : rows)
        for (int c = 0; c < row.size(); ++c)
            widths[(size_t) c] = juce::jmax (widths[(size_t) c], row[c].length());

    for (const auto& row : rows)
    {
        juce::String line;
        // Every column but the last is padded to its widest cell plus two spaces; trimEnd drops
        // padding left by empty trailing cells.
        for (int c = 0; c < row.size(); ++c)
            line << (c + 1 < row.size() ? row[c].paddedRight (' ', widths[(size_t) c] + 2) : row[c]);
        out << line.trimEnd() << "\n";
    }
}
} // namespace tamber::render
