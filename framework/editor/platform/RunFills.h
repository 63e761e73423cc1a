#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Fills painted as JUCE's software renderer paints them, from its own edge tables and clip, with each run
// of whole pixels of one colour blended several pixels at a time.

namespace tamber
{
/** Graphics::fillPath with the context's brush, while JUCE's software renderer paints and the brush is a
    colour or a linear gradient: the same edge table, clipped as JUCE clips it and filled pixel for pixel
    as JUCE fills it, but with each run of whole pixels of one colour blended several pixels at a time.
    Other renderers and brushes fill through Graphics::fillPath.
*/
void fillPathInRuns (juce::Graphics& g, const juce::Path& path);

/** fillPathInRuns within some of the rectangles of the context's clip at once (device pixels, disjoint):
    one edge table over their bounds, its pixels blended only inside them, each with the coverage a fill
    clipped to their bounds alone gives it. Where the run fillers do not serve the renderer, the brush or
    the image, the path is filled within each rectangle by itself.
*/
void fillPathInRunsWithin (juce::Graphics& g, const juce::Path& path,
                           const std::vector<juce::Rectangle<int>>& deviceRectangles);

/** Graphics::fillRect of a rectangle, likewise. */
void fillRectInRuns (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace tamber
