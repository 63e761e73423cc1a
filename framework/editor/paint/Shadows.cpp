/*
 * Renders the drop shadow of a path into an ARGB image once and reuses it from a process-wide map
 * that ShutdownOwned holds. drawShadowCached builds a key with shadowCacheKey from the path's
 * bounds, colour, radius, offset and kind. On a miss it renders the path, shifted into a padded
 * image, and on every call it draws that image at whole pixels through the entry's
 * PhysicalPixelCopy. The path's quarter-pixel phase is baked into the image, so paths that differ
 * by whole pixels share one entry.
 */
#include "editor/paint/Shadows.h"

#include "editor/paint/DropShadowBlur.h"
#include "editor/paint/PhysicalPixelCopy.h"
#include "editor/platform/ShutdownOwned.h"

#include <cmath>
#include <unordered_map>

namespace tamber
{
namespace
{
    // A rendered shadow together with the copier that draws it on the device.
    struct Shadow
    {
        juce::Image image;
        PhysicalPixelCopy copy { 4 }; // at the device's scale; shapes at whole units may land on a few phases
    };

    struct ShadowImages
    {
        std::unordered_map<juce::String, Shadow> images;
    };

    using ShadowCache = ShutdownOwned<ShadowImages>;

    // The map can reach 257 entries, because it is cleared only on a miss when it already holds
    // more than this.
    constexpr size_t maximumShadows = 256;

    // The fractional part rounded to the nearest quarter, in [0, 1]: for example 3.6 gives 0.5,
    // -0.3 gives 0.75, and 3.9 gives 1.0.
    float quarterPixelPhase (float v) { return std::round ((v - std::floor (v)) * 4.0f) / 4.0f; }
} // namespace

juce::String shadowCacheKey (juce::Rectangle<float> b, juce::Colour colour, int radius,
                             juce::Point<int> offset, const juce::String& kind)
{
    // Width and height are counted in rounded quarter units, so widths of 10.1 and 10.2 give 40
    // and 41 and get separate entries.
    return kind + ":" + juce::String (juce::roundToInt (b.getWidth() * 4.0f)) + "x" +
           juce::String (juce::roundToInt (b.getHeight() * 4.0f)) + ":" +
           juce::String (quarterPixelPhase (b.getX())) + "," + juce::String (quarterPixelPhase (b.getY())) +
           ":" + juce::String (colour.getARGB()) + ":" + juce::String (radius) + ":" +
           juce::String (offset.x) + "," + juce::String (offset.y);
}

size_t shadowCacheSize()
{
    // Reads the cache without creating it.
    const auto* cache = ShadowCache::getIfCreated();
    return cache != nullptr ? cache->images.size() : 0;
}

void drawShadowCached (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                       juce::Point<int> offset, const juce::String& kind)
{
    // The first call creates the cache.
    auto& images = ShadowCache::get().images;
    const auto bounds = path.getBounds();
    // Margin of radius plus 2 pixels on each side of the path, for the blur.
    const auto margin = radius + 2;
    // A negative offset moves the shadow left or up, so the image gets extra room on that side;
    // positive offsets are covered by the abs terms in the width and height.
    const auto leftPad = juce::jmax (-offset.x, 0);
    const auto topPad = juce::jmax (-offset.y, 0);
    const auto key = shadowCacheKey (bounds, colour, radius, offset, kind);

    auto found = images.find (key);
    if (found == images.end())
    {
        if (images.size() > maximumShadows)
            images.clear();

        // For example, a width of 40.3 with radius 8 (margin 10) and offset.x 3 gives ceil(60.3) +
        // 3 + 2 = 66.
        const auto width =
            (int) std::ceil (bounds.getWidth() + 2.0f * (float) margin) + std::abs (offset.x) + 2;
        const auto height =
            (int) std::ceil (bounds.getHeight() + 2.0f * (float) margin) + std::abs (offset.y) + 2;
        juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
        {
            juce::Graphics ig (image);
            auto placed = path;
            // The path's left edge lands at margin + leftPad plus its quarter phase. For x = 12.3
            // and margin 10, that is 10.25 in the image, and the image is drawn at 12 - 10 = 2,
            // which puts the edge at 12.25.
            placed.applyTransform (juce::AffineTransform::translation (
                (float) (margin + leftPad) + quarterPixelPhase (bounds.getX()) - bounds.getX(),
                (float) (margin + topPad) + quarterPixelPhase (bounds.getY()) - bounds.getY()));
            drawDropShadow (ig, juce::DropShadow (colour, radius, offset), placed);
        }
        // The new entry keeps the rendered image and a copier built with its default phase count.
        found = images.emplace (key, Shadow { image }).first;
    }

    // As drawImageAt at these whole pixels, through the copy at the device's scale.
    found->second.copy.draw (
        g, found->second.image,
        juce::AffineTransform::translation ((float) ((int) std::floor (bounds.getX()) - leftPad - margin),
                                            (float) ((int) std::floor (bounds.getY()) - topPad - margin)));
}
} // namespace tamber
