#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber
{
/** Tab and Shift-Tab while nothing in the window has the keyboard focus move it to the first or the
    last control of a keyboard focus container (in its traverser's order). JUCE 7 moves the focus
    on Tab only away from a component that has it, so a window that opens with nothing focused is
    otherwise out of the keyboard's reach. Listens to the keys of the container's top-level
    component, following it as the container moves between windows. Message thread only. */
class TabFocusEntry : private juce::KeyListener, private juce::ComponentListener
{
public:
    explicit TabFocusEntry (juce::Component& container);
    ~TabFocusEntry() override;

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void componentParentHierarchyChanged (juce::Component&) override { followWindow(); }
    void followWindow();

    juce::Component& container;
    juce::Component::SafePointer<juce::Component> window;

    JUCE_DECLARE_NON_COPYABLE (TabFocusEntry)
};
} // namespace tamber
