#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber
{
/** Repaints a component after the state tree it watches is replaced, as a host's state restore
    replaces the processor's tree: what the component paints from the tree's properties (the widget
    finish) then shows the restored values, which no parameter attachment reports; onRestored then
    takes up what the component keeps of the tree's properties itself. The tree is
    watched where it lives (the processor's own member), since a restore reassigns that object;
    the repaint is posted, so a restore on another thread is safe. */
class StateRestoreRepaint : private juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    /** The tree outlives this watcher. */
    StateRestoreRepaint (juce::Component& component, juce::ValueTree& state,
                         std::function<void()> onRestored);
    ~StateRestoreRepaint() override;

private:
    void valueTreeRedirected (juce::ValueTree&) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override;

    juce::Component& component;
    juce::ValueTree& state;
    const std::function<void()> onRestored;

    JUCE_DECLARE_NON_COPYABLE (StateRestoreRepaint)
};
} // namespace tamber
