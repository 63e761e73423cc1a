#pragma once

#include "editor/platform/RendererState.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Painting within the clip region so that JUCE's software renderer never cuts a fill or a blit at the
// edges of the clip's rectangles: one rectangle at a time, in bands of whole rows, or with covered
// rectangles taken out of the clip. Contexts of other renderers, and clips these cannot split on whole
// pixels, are painted as they are.

namespace tamber
{
/** Calls paint once for each rectangle of the context's clip region, with the clip reduced to that
    rectangle alone and the rectangle (in the context's coordinates) passed along; or once, as it is,
    with the clip's bounds, when the clip is not a list of rectangles that lie on whole units of the
    context. Filling a path that spans a clip of many rectangles costs JUCE's software renderer a pass
    over the path's rows for each of them (and scales its coverage by 255/256 in every row such a pass
    cuts); over a single rectangle it costs neither. Each pixel is painted by one call only.
*/
void paintEachClipRectangle (juce::Graphics& g,
                             const std::function<void (juce::Graphics&, juce::Rectangle<int> area)>& paint);

/** Calls paint once for each group of the context's clip rectangles whose columns overlap, with the clip
    as it is, the group's bounds (in the context's coordinates) and its rectangles (device pixels), and
    returns true; or returns false, painting nothing, while JUCE's software renderer does not paint the
    context, the clip is one rectangle, or its rectangles do not lie on whole units of the context. For
    fills that share one edge table over each group (fillPathInRunsWithin) rather than one per rectangle.
*/
bool paintClipRectanglesInColumnGroups (
    juce::Graphics& g,
    const std::function<void (juce::Graphics&, juce::Rectangle<int> area,
                              const std::vector<juce::Rectangle<int>>& deviceRectangles)>& paint);

/** Calls paintEachClipRectangle for each band of rows of the clip's bounds less the covered area (in the
    context's coordinates), the clip reduced to the band; a band that ends at the covered area on its
    right reaches a unit into it, where the loss of coverage along a clip's right edge cannot show. Where
    a band would not lie on whole device pixels, or the clip is not one rectangle (a frame's repaint,
    which leaves the covered area out itself), the clip is painted as by paintEachClipRectangle. For paths
    beneath something opaque: bands of whole rows leave no cut in what shows.
*/
void paintAroundCovered (juce::Graphics& g, const juce::RectangleList<int>& covered,
                         const std::function<void (juce::Graphics&, juce::Rectangle<int> area)>& paint);

/** Blits the image with its top-left on the device pixel, at the brush's opacity. Over a clip of many
    rectangles it blits the part within each rectangle by itself: JUCE clips a blit to each of the clip's
    rectangles in turn, row by row, and scales its coverage by 255/256 in every row such a cut crosses.
*/
void blitAtDevicePixel (juce::Graphics& g, const RendererState& state, const juce::Image& image,
                        juce::Point<int> devicePosition);

/** Takes the rectangles (in the context's coordinates) out of a clip of one rectangle while JUCE's
    software renderer paints and each lands on whole device pixels; others stay in it. For areas
    something opaque covers: the clip becomes a list of rectangles, which fills of rectangles and blits
    keep to exactly. A clip of several rectangles (a frame's repaint, which leaves such areas out itself)
    is left as it is: cutting it further costs more than it saves.
*/
void excludeWholePixelRectangles (juce::Graphics& g, const juce::RectangleList<int>& area);

/** True when the transform maps whole units onto whole device pixels: no rotation, whole-number scales
    and a whole-pixel translation.
*/
bool mapsOntoWholePixels (const juce::AffineTransform& t);

/** True when every edge of the rectangle lies on a whole unit. */
bool liesOnWholeUnits (juce::Rectangle<float> r);
} // namespace tamber
