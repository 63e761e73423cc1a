#pragma once

#include "HostedPlugin.h"

#include <map>
#include <ostream>

namespace tamber::render
{
/** The loaded plug-in's parameters by their IDs, in the host's order. A VST3 host sees only each
    parameter's number (the hash of its ID); the IDs are the ones the plug-in's state names, and a
    parameter its state leaves out is listed by its number. */
class ParameterTable
{
public:
    explicit ParameterTable (host::HostedPlugin& plugin);

    /** The parameter of a plug-in parameter ID, or null. */
    juce::AudioProcessorParameter* find (const juce::String& id) const;

    /** Every parameter's plain value (in its own unit, not normalised) as the plug-in's state
        holds it now, by ID. */
    std::map<juce::String, double> plainValues() const;

    /** The ID of a switch that is on and turns the plug-in to its side-chain input (a switch
        named for the side-chain, as "External Sidechain"), or an empty string. */
    juce::String sidechainSwitchOn() const;

    /** One line per parameter: ID, name, values (range or choices), unit and default. */
    void print (std::ostream& out) const;

private:
    struct Entry
    {
        juce::String id;
        juce::AudioProcessorParameter* parameter = nullptr;
    };

    host::HostedPlugin& plugin;
    std::vector<Entry> entries;
};
} // namespace tamber::render
