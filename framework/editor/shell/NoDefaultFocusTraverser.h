#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber
{
/** JUCE's keyboard focus traverser without a default component: nothing takes the keyboard focus
    when a window opens or a click lands on something that does not want it. */
class NoDefaultFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
};
} // namespace tamber
