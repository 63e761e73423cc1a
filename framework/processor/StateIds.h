#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tamber
{
/** ID of the framework's own "bypass" parameter, the host's bypass switch. */
inline const juce::String kBypassId { "bypass" };

/** Identifiers of the state tree, the snapshots and the A/B slots. */
namespace StateIds
{
    inline const juce::Identifier abCompare { "AB_COMPARE" };
    inline const juce::Identifier active { "active" };
    inline const juce::Identifier id { "id" };
    inline const juce::Identifier param { "PARAM" };
    inline const juce::Identifier presetName { "presetName" };
    inline const juce::Identifier savedBy { "savedBy" };
    inline const juce::Identifier snapshot { "SNAPSHOT" };
    inline const juce::Identifier stateVersion { "stateVersion" };
    inline const juce::Identifier uiScale { "uiScale" };
    inline const juce::Identifier value { "value" };
    inline const juce::Identifier stateType { "TAMBER_STATE" };
} // namespace StateIds
} // namespace tamber
