#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tamber
{
/** JUCE's keyboard focus traverser in reading order. Among the children of one component (those
    with an explicit focus order first, in that order), rows are read top to bottom and each row
    left to right, a row being the children whose vertical extents overlap one another; each child
    comes before its own children. JUCE's traverser sorts by top edge alone, so a control a few
    pixels lower than its row's neighbours, or a tall group beside short ones, is visited out of
    turn. */
class ReadingOrderFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
    /** The components within the parent that take the keyboard focus, in traversal order, not
        looking into keyboard focus containers within it. */
    std::vector<juce::Component*> getAllComponents (juce::Component* parentComponent) override;

private:
    juce::Component* neighbour (juce::Component* current, int offset);
};
} // namespace tamber
