#include "processor/ABCompare.h"

#include "processor/StateIds.h"

namespace tamber
{
ABCompare::ABCompare (juce::AudioProcessorValueTreeState& tree)
    : apvts (tree)
{
}

void ABCompare::setActiveSlot (int) {}
void ABCompare::copyToOther() {}
int ABCompare::getActiveSlot() const { return 0; }
void ABCompare::restore (const juce::ValueTree&) {}

juce::ValueTree ABCompare::createStateTree() const
{
    juce::ValueTree tree (StateIds::abCompare);
    tree.setProperty (StateIds::active, 0, nullptr);
    return tree;
}
} // namespace tamber
