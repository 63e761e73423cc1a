#pragma once

#include "editor/shell/ReadingOrderFocusTraverser.h"

namespace tamber
{
/** The reading-order keyboard focus traverser without a default component: nothing takes the
    keyboard focus when a window opens or a click lands on something that does not want it. */
class NoDefaultFocusTraverser : public ReadingOrderFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
};
} // namespace tamber
