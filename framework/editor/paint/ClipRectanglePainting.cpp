/*
 * Splits painting along the software renderer's clip rectangles so that fills and blits are not
 * cut at their edges. Each entry point first reads the renderer state and the device clip. When
 * the transform rotates or shears, or rectangles fall between context units, it paints the clip as
 * it is. wholeUnitClipRectangles gives the clip in both device and context coordinates, and the
 * painters walk it per rectangle, per column group or per row band, reducing the clip inside a
 * saved state each time.
 */
#include "editor/paint/ClipRectanglePainting.h"

#include "editor/platform/DevicePixelImages.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tamber
{
namespace
{
    bool isWhole (float v) { return std::floor (v) == v; }

    /** The clip's rectangles on the device and in the context's coordinates, with the map between them. */
    struct WholeUnitClip
    {
        // Inverse of the device transform, mapping device rectangles back to context units.
        juce::AffineTransform toContext;
        std::vector<juce::Rectangle<int>> onDevice, inContext;
    };

    /** The clip's rectangles while JUCE's software renderer paints the context, the clip holds two or
        more and each lies on whole units of the context (no rotation); none otherwise. */
    std::optional<WholeUnitClip> wholeUnitClipRectangles (juce::Graphics& g)
    {
        const auto state = softwareRendererState (g);
        const auto* rectangles = deviceClipRectangleList (g);
        // Fewer than two rectangles, any rotation or shear, or a non-invertible transform leave
        // nothing to split.
        if (! state || rectangles == nullptr || rectangles->getNumRectangles() < 2 ||
            state->toDevice.mat01 != 0.0f || state->toDevice.mat10 != 0.0f || state->toDevice.isSingularity())
            return std::nullopt;

        WholeUnitClip clip { state->toDevice.inverted(), {}, {} };
        for (const auto& r : *rectangles)
        {
            const auto mapped = r.toFloat().transformedBy (clip.toContext);
            const auto whole = mapped.toNearestInt();
            // Each rectangle must map back exactly: at scale 2, device x = 3 becomes 1.5 and
            // abandons the whole split.
            if (whole.toFloat() != mapped)
                return std::nullopt;
            clip.onDevice.push_back (r);
            clip.inContext.push_back (whole);
        }
        return clip;
    }

    bool isOneRectangle (juce::Graphics& g)
    {
        const auto rectangles = deviceClipRectangles (g);
        return rectangles && rectangles->getNumRectangles() == 1;
    }
} // namespace

void paintEachClipRectangle (juce::Graphics& g,
                             const std::function<void (juce::Graphics&, juce::Rectangle<int>)>& paint)
{
    const auto clip = wholeUnitClipRectangles (g);
    if (! clip)
    {
        // Fallback: a single call over the clip's bounds, with the clip left unchanged.
        paint (g, g.getClipBounds());
        return;
    }

    // Reduced to a rectangle in the context's (whole) units, the clip is then that rectangle exactly.
    for (const auto& r : clip->inContext)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // A rectangle whose reduction leaves nothing is skipped.
        if (g.reduceClipRegion (r))
            paint (g, r);
    }
}

bool paintClipRectanglesInColumnGroups (
    juce::Graphics& g, const std::function<void (juce::Graphics&, juce::Rectangle<int>,
                                                 const std::vector<juce::Rectangle<int>>&)>& paint)
{
    const auto clip = wholeUnitClipRectangles (g);
    if (! clip)
        return false;

    auto sorted = clip->onDevice;
    // Grouping relies on left-edge order, and bounds stay in device pixels until flush.
    std::sort (sorted.begin(), sorted.end(), [] (auto a, auto b) { return a.getX() < b.getX(); });

    // Left to right, a rectangle that starts before the group's right edge joins it.
    std::vector<juce::Rectangle<int>> group;
    juce::Rectangle<int> bounds;
    const auto flush = [&]
    {
        if (! group.empty())
            paint (g, bounds.toFloat().transformedBy (clip->toContext).toNearestInt(), group);
        group.clear();
        bounds = {};
    };
    for (const auto& r : sorted)
    {
        // Example: spans [0,10), [5,20) and [20,30) give two groups, the first two together and
        // the third alone, since 20 is not before 20.
        if (! group.empty() && r.getX() >= bounds.getRight())
            flush();
        bounds = bounds.getUnion (r);
        group.push_back (r);
    }
    flush();
    return true;
}

void paintAroundCovered (juce::Graphics& g, const juce::RectangleList<int>& covered,
                         const std::function<void (juce::Graphics&, juce::Rectangle<int>)>& paint)
{
    const auto bounds = g.getClipBounds();
    const auto state = softwareRendererState (g);
    // Rotation, a clip of several rectangles, or no overlap with the covered area leave nothing to
    // cut around.
    if (! state || state->toDevice.mat01 != 0.0f || state->toDevice.mat10 != 0.0f || ! isOneRectangle (g) ||
        ! covered.intersectsRectangle (bounds))
    {
        paintEachClipRectangle (g, paint);
        return;
    }

    // Rows split where a covered rectangle starts or ends; within a band, the spans between them.
    std::vector<int> rows { bounds.getY(), bounds.getBottom() };
    for (const auto& c : covered)
        for (const auto y : { c.getY(), c.getBottom() })
            if (y > bounds.getY() && y < bounds.getBottom())
                rows.push_back (y);
    std::sort (rows.begin(), rows.end());
    // Row edges are sorted and deduplicated, and each adjacent pair forms one band.
    rows.erase (std::unique (rows.begin(), rows.end()), rows.end());

    std::vector<juce::Rectangle<int>> bands;
    for (size_t i = 0; i + 1 < rows.size(); ++i)
    {
        const juce::Rectangle<int> band (bounds.getX(), rows[i], bounds.getWidth(), rows[i + 1] - rows[i]);
        juce::RectangleList<int> spans (band);
        for (const auto& c : covered)
            if (c.intersects (band))
                spans.subtract (c.withY (band.getY()).withHeight (band.getHeight()));
        for (const auto& span : spans)
            bands.push_back (span.getRight() < bounds.getRight() ? span.withTrimmedRight (-1) : span);
    }

    for (const auto& band : bands)
    {
        const auto mapped = band.toFloat().transformedBy (state->toDevice);
        // Every band is checked before any is painted, so a fallback never paints a pixel twice.
        if (! liesOnWholeUnits (mapped))
        {
            paintEachClipRectangle (g, paint);
            return;
        }
    }

    for (const auto& band : bands)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (band))
            paintEachClipRectangle (g, paint);
    }
}

void excludeWholePixelRectangles (juce::Graphics& g, const juce::RectangleList<int>& area)
{
    const auto state = softwareRendererState (g);
    // Applies only to a clip of one rectangle without rotation; anything else is left untouched.
    if (! state || state->toDevice.mat01 != 0.0f || state->toDevice.mat10 != 0.0f || ! isOneRectangle (g))
        return;

    for (const auto& r : area)
    {
        const auto mapped = r.toFloat().transformedBy (state->toDevice);
        // Rectangles landing between device pixels stay in the clip.
        if (liesOnWholeUnits (mapped))
            g.excludeClipRegion (r);
    }
}

void blitAtDevicePixel (juce::Graphics& g, const RendererState& state, const juce::Image& image,
                        juce::Point<int> devicePosition)
{
    // The blend helper gets the first try, and when it reports success nothing else is drawn.
    if (blendAtDevicePixel (g, state, image, devicePosition))
        return;

    // Low quality makes JUCE round the (nearly whole) translation to whole pixels and blit.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const auto toContext = state.toDevice.inverted();
    const auto blit = [&] (const juce::Image& part, juce::Point<int> at)
    {
        // Places the part at a device position, then maps that back into the context.
        g.drawImageTransformed (
            part, juce::AffineTransform::translation (at.toFloat()).followedBy (toContext), false);
    };

    const auto area = image.getBounds() + devicePosition;
    if (const auto rectangles = deviceClipRectangles (g); rectangles && rectangles->getNumRectangles() > 1)
    {
        // Each clip rectangle's share of the image is blitted by itself; part is in device pixels
        // and is shifted back into image coordinates.
        for (const auto& r : *rectangles)
            if (const auto part = r.getIntersection (area); ! part.isEmpty())
                blit (image.getClippedImage (part - devicePosition), part.getPosition());
        return;
    }
    blit (image, devicePosition);
}

bool mapsOntoWholePixels (const juce::AffineTransform& t)
{
    // Example: scale 2 with translation 3 passes, while scale 1.5 or translation 0.5 fails.
    return t.mat01 == 0.0f && t.mat10 == 0.0f && isWhole (t.mat00) && isWhole (t.mat11) &&
           isWhole (t.mat02) && isWhole (t.mat12);
}

bool liesOnWholeUnits (juce::Rectangle<float> r)
{
    return isWhole (r.getX()) && isWhole (r.getY()) && isWhole (r.getRight()) && isWhole (r.getBottom());
}
} // namespace tamber
