#include "processor/ABCompare.h"

#include "processor/NamedOperation.h"
#include "processor/Snapshot.h"
#include "processor/StateIds.h"

namespace tamber
{
/** The active-slot change of one switch, kept in the switch's undo transaction. */
class ABCompare::SlotChange : public juce::UndoableAction
{
public:
    SlotChange (ABCompare& compare, int from, int to)
        : owner (compare)
        , previousSlot (from)
        , newSlot (to)
    {
    }

    bool perform() override
    {
        owner.setActiveSlotIndex (newSlot);
        return true;
    }

    bool undo() override
    {
        owner.setActiveSlotIndex (previousSlot);
        return true;
    }

    int getSizeInUnits() override { return 1; }

private:
    ABCompare& owner;
    const int previousSlot, newSlot;
};

namespace
{
    /** A copy of a stored snapshot without the children that hold no finite value: switching to
        the slot would skip them, and a saved state would carry them on. */
    juce::ValueTree withFiniteValuesOnly (const juce::ValueTree& stored)
    {
        auto copy = stored.createCopy();

        for (auto i = copy.getNumChildren(); --i >= 0;)
            if (! readPlainValue (copy.getChild (i)).has_value())
                copy.removeChild (i, nullptr);

        return copy;
    }
} // namespace

ABCompare::ABCompare (juce::AudioProcessorValueTreeState& tree)
    : apvts (tree)
{
}

void ABCompare::setActiveSlot (int slot)
{
    const auto target = juce::jlimit (0, 1, slot);
    const auto previous = getActiveSlot();

    if (target == previous)
        return;

    const auto live = captureSnapshot (apvts);
    juce::ValueTree targetSnapshot; // a handle of its own: restore may replace the slot meanwhile

    {
        const juce::ScopedLock sl (lock);
        slots[(size_t) previous] = live;

        if (! slots[(size_t) target].isValid())
            slots[(size_t) target] = live.createCopy();

        targetSnapshot = slots[(size_t) target];
    }

    const NamedOperation operation (apvts, "A/B switch");
    applySnapshot (apvts, targetSnapshot);

    operation.perform (std::make_unique<SlotChange> (*this, previous, target));
}

void ABCompare::copyToOther()
{
    const auto live = captureSnapshot (apvts);

    {
        const juce::ScopedLock sl (lock);
        slots[(size_t) (1 - activeSlot)] = live;
    }

    sendChangeMessage();
}

int ABCompare::getActiveSlot() const
{
    const juce::ScopedLock sl (lock);
    return activeSlot;
}

void ABCompare::restore (const juce::ValueTree& abTree)
{
    {
        const juce::ScopedLock sl (lock);
        slots = {};
        activeSlot = 0;

        if (abTree.hasType (StateIds::abCompare))
        {
            // "active" read as an integer limited to 0..1; anything not a number >= 1 is A.
            activeSlot = (double) abTree[StateIds::active] >= 1.0 ? 1 : 0;

            if (abTree.getNumChildren() > 0)
                slots[(size_t) (1 - activeSlot)] = withFiniteValuesOnly (abTree.getChild (0));
        }
    }

    sendChangeMessage();
}

juce::ValueTree ABCompare::createStateTree() const
{
    const juce::ScopedLock sl (lock);
    juce::ValueTree tree (StateIds::abCompare);
    tree.setProperty (StateIds::active, activeSlot, nullptr);

    if (const auto& inactive = slots[(size_t) (1 - activeSlot)]; inactive.isValid())
        tree.appendChild (inactive.createCopy(), nullptr);

    return tree;
}

void ABCompare::setActiveSlotIndex (int slot)
{
    {
        const juce::ScopedLock sl (lock);
        activeSlot = slot;
    }

    sendChangeMessage();
}
} // namespace tamber
