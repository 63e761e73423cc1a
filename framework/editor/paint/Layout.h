#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tamber
{
/** A row of boxes laid out at 0.8 of their design widths, height and gaps, centred horizontally in the
    bounds with its bottom 24 units above the bottom of the bounds.
*/
std::vector<juce::Rectangle<int>> layoutRow (juce::Rectangle<int> bounds, const std::vector<float>& widths,
                                             float height, float gap);

/** Adds the rectangle less its four corners (10 units, or 15 for rectangles 120 or more wide). */
void addCrossShape (juce::RectangleList<int>& list, juce::Rectangle<int> rectangle);
} // namespace tamber
