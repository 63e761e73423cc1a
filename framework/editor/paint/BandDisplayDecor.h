#pragma once

#include <juce_graphics/juce_graphics.h>

// Decorations of the band display: its backdrop and its draggable handles.

namespace tamber
{
/** The dark backdrop with faint rings around a point below and left of the area, and a vignette. */
void paintRingsBackdrop (juce::Graphics& g, juce::Rectangle<float> area);

/** A draggable handle: a diamond (form 1) or a circle (any other form), enlarged by 1.2 when active,
    with a metal centre or, when the label is not empty, the label (height labelSize, or 2 x size when
    labelSize is not above 0).
*/
void drawDragHandle (juce::Graphics& g, juce::Point<float> centre, int form, float size, bool active,
                     const juce::String& label, float labelSize);
} // namespace tamber
