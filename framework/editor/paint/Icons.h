#pragma once

#include <juce_graphics/juce_graphics.h>

// Icons are paths on a 24 by 24 unit grid.

namespace tamber
{
/** Strokes the icon with the 24-unit square fitted and centred in the box; the stroke width is in the
    box's units. Curved joints, rounded caps.
*/
void drawIcon (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> box, juce::Colour colour,
               float strokeWidth);

/** The power symbol. */
juce::Path powerIcon();

/** The framework's emblem. */
juce::Path emblemIcon();

/** An arc around the centre; angles in radians, clockwise from 12 o'clock. */
juce::Path makeArcPath (juce::Point<float> centre, float radius, float startAngle, float endAngle);
} // namespace tamber
