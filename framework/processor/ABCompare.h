#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tamber
{
/** Two parameter snapshots, A and B, and the slot whose settings are live. The live parameters
    are the active slot's content; its stored snapshot is refreshed when the user switches away. */
class ABCompare : public juce::ChangeBroadcaster
{
public:
    explicit ABCompare (juce::AudioProcessorValueTreeState& tree);

    /** Switches to slot 0 (A) or 1 (B) as one undo step "A/B switch", which also brings the
        active slot back when it is undone. An empty slot first receives the live settings. */
    void setActiveSlot (int slot);

    /** Copies the live settings into the inactive slot; parameters and undo stay as they are. */
    void copyToOther();

    int getActiveSlot() const;

    /** Reloads both slots from a saved "AB_COMPARE" tree (an invalid tree empties them). Stored
        values that are missing or not finite numbers are dropped from the slot. */
    void restore (const juce::ValueTree& abTree);

    /** The "AB_COMPARE" tree for the saved state, made under the lock: the active slot and a copy
        of the inactive slot's snapshot when it holds one. */
    juce::ValueTree createStateTree() const;

private:
    class SlotChange;

    void setActiveSlotIndex (int slot);

    juce::AudioProcessorValueTreeState& apvts;
    juce::CriticalSection lock;
    std::array<juce::ValueTree, 2> slots;
    int activeSlot = 0;

    JUCE_DECLARE_NON_COPYABLE (ABCompare)
};
} // namespace tamber
