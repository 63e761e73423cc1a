#pragma once

#include "editor/paint/PhysicalPixelCopy.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber
{
/** The physical pixel scale to render cached images at, clamped to [minimum, maximum]. While the
    nearest editor among the component's parents is in a live resize, the scale recorded when it began
    is used, so cached images are not rebuilt for every intermediate size.
*/
float stablePaintScale (juce::Graphics& g, const juce::Component& component, float minimum, float maximum);

/** The scale stablePaintScale will most likely give when the component is painted, from its and its
    parents' transforms and the display's scale, clamped the same way; for what is rendered ahead.
*/
float expectedPaintScale (const juce::Component& component, float minimum, float maximum);

/** Draws an image rendered at the scale so that its pixels land on physical pixels, its top-left at
    the position (in the component's coordinates).
*/
void snapToPhysicalPixels (juce::Graphics& g, const juce::Component& component, const juce::Image& image,
                           juce::Point<float> position, float scale);

/** The same, drawn through the copy: each paint after the first is a blit until the image, the scale
    or the placement changes.
*/
void snapToPhysicalPixels (juce::Graphics& g, const juce::Component& component, const juce::Image& image,
                           juce::Point<float> position, float scale, PhysicalPixelCopy& copy);
} // namespace tamber
