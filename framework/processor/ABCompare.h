#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamber
{
/** Two parameter snapshots, A and B, and the slot whose settings are live. */
class ABCompare : public juce::ChangeBroadcaster
{
public:
    explicit ABCompare (juce::AudioProcessorValueTreeState& tree);

    void setActiveSlot (int slot);
    void copyToOther();
    int getActiveSlot() const;

    /** Reloads both slots from a saved "AB_COMPARE" tree (an invalid tree empties them). */
    void restore (const juce::ValueTree& abTree);

    /** The "AB_COMPARE" tree for the saved state, made under the lock: the active slot and a copy
        of the inactive slot's snapshot when it holds one. */
    juce::ValueTree createStateTree() const;

private:
    juce::AudioProcessorValueTreeState& apvts;
};
} // namespace tamber
