#pragma once

#include "editor/platform/RendererState.h"

#include <juce_graphics/juce_graphics.h>

// Images put onto the software renderer's target row by row within the clip's rectangles, where JUCE
// would blend them pixel by pixel.

namespace tamber
{
/** Copies an opaque image (every pixel of it fully opaque) of the target image's format with its top-left
    on the device pixel, row by row within the clip's rectangles, where blitting it would give exactly
    those pixels; false, having drawn nothing, where it cannot (another format, an antialiased clip, a
    translucent brush): JUCE blends each pixel of an ARGB image, which for opaque pixels is a copy.
*/
bool copyOpaqueAtDevicePixel (juce::Graphics& g, const RendererState& state, const juce::Image& image,
                              juce::Point<int> devicePosition);

/** The blit of an ARGB image at full opacity over an ARGB target within a clip of rectangles, done
    as JUCE's ImageFill does it (each pixel blended over the target's) but several pixels at a time;
    false, having drawn nothing, for other formats, brushes and clips. */
bool blendAtDevicePixel (juce::Graphics& g, const RendererState& state, const juce::Image& image,
                         juce::Point<int> devicePosition);
} // namespace tamber
