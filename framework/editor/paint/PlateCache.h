#pragma once

#include "editor/paint/PhysicalPixelCopy.h"

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** A rendered plate and what it was rendered for; owned by the component that draws the plate.
    An invalid image means nothing has been rendered yet.
*/
struct PlateCache
{
    juce::Image image;
    int width = 0; // plate size in component pixels
    int height = 0;
    float scale = 0.0f;
    int finish = 0;
    int seed = 0;           // the plate's variation
    PhysicalPixelCopy copy; // the image as it lands on the device's pixels
};
} // namespace tamber
