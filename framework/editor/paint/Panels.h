#pragma once

#include "editor/paint/Finish.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber
{
/** The widget set's dark glass window: outer rim, vertical gradient, inner shadow, sheen and a highlight
    line under it.
*/
void paintGlassPanel (juce::Graphics& g, juce::Rectangle<float> area, vesk::Finish finish);

/** A key cap of the instrument skin over its side; pressed (0..1) sinks the cap by up to 3 units. */
void paintRaisedKey (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour colour,
                     float pressed);

/** The keyboard-focus ring of framework buttons, 3 units outside the area. */
void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float corner);

/** The keyboard-focus outline of widget-set controls, drawn only while the component has the focus. */
void drawGlassFocusOutline (juce::Component& component, juce::Graphics& g, float corner);
} // namespace tamber
