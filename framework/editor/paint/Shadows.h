#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** Draws the drop shadow of the path from a process-wide cache of rendered shadows, blitted at whole
    pixels. Shadows are keyed by kind, the path's size, its quarter-pixel phase, colour, radius and
    offset; the cache is emptied as a whole when it holds more than 256 of them and a new one is needed.
*/
void drawShadowCached (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                       juce::Point<int> offset, const juce::String& kind);

/** The cache key of a shadow of a path with these bounds. */
juce::String shadowCacheKey (juce::Rectangle<float> pathBounds, juce::Colour colour, int radius,
                             juce::Point<int> offset, const juce::String& kind);

/** Number of shadows the cache holds (0 before the first shadow and after JUCE's shutdown). */
size_t shadowCacheSize();
} // namespace tamber
