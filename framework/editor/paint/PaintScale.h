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

/** Whether what the component will paint is worth rendering ahead: it has a size and is not showing
    yet (an editor being built), so its first paint is still to come.
*/
bool isAwaitingFirstPaint (const juce::Component& component);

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
