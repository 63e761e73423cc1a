#pragma once

#include "processor/ABCompare.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamber
{
/** The plug-in state as the host stores it: the parameter tree of `apvts` with the inactive A/B
    slot, the state version and the writing version; JUCE's processor-state block carries it as
    XML. */
namespace PluginState
{
    constexpr int currentVersion = 1;

    /** The tree to save: a copy of the parameter tree with the "AB_COMPARE" slot as its last child
        and the version properties. */
    juce::ValueTree createSavedTree (juce::AudioProcessorValueTreeState& apvts, const ABCompare& abCompare);

    /** The tree a state block holds; an invalid tree when the block is no state block or its root
        is not the state's. */
    juce::ValueTree readSavedTree (const void* data, int sizeInBytes);

    /** The version a saved tree was written with (0 when it has none), the first one to migrate
        from. */
    int savedVersion (const juce::ValueTree& tree);

    /** Makes a migrated tree whole for the parameters: a "PARAM" without a usable value is dropped,
        every parameter it lacks gets its default, the version properties go. Every "AB_COMPARE"
        child is taken out of the tree; returns the first (invalid when there was none). */
    juce::ValueTree completeSavedTree (juce::ValueTree& tree,
                                       const juce::AudioProcessorValueTreeState& apvts);
} // namespace PluginState
} // namespace tamber
