/*
 * Checks that CachedDropShadow draws a rounded rectangle's shadow with exactly the pixels
 * juce::DropShadow draws, at three scales and two cap positions. It also checks that the cache
 * renders only when the bounds are new. Each pass paints once directly through JUCE and twice
 * through the cache, always onto the same background. Both cached pictures must match the direct
 * one.
 */
#include "editor/paint/CachedDropShadow.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // Gives both painting routes an identical start: a 240×160 ARGB image filled with one opaque
    // colour, with the scale applied as a transform before the painter runs.
    juce::Image paint (float scale, const std::function<void (juce::Graphics&)>& painter)
    {
        juce::Image image (juce::Image::ARGB, 240, 160, false);
        image.clear (image.getBounds(), juce::Colour (0xff405060));
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        painter (g);
        return image;
    }

    TEST (CachedDropShadow, DrawsWhatJuceDrawsAndRendersOnlyForNewBounds)
    {
        const juce::Colour colour = juce::Colours::black.withAlpha (0.7f);
        CachedDropShadow cached (colour, 3, { 0, 1 });

        for (const auto scale : { 1.0f, 1.5f, 2.0f })
            for (const auto& cap : { juce::Rectangle<float> (13.4f, 13.4f, 21.8f, 15.2f),
                                     juce::Rectangle<float> (35.2f, 13.4f, 21.8f, 15.2f) })
            {
                juce::Path path;
                path.addRoundedRectangle (cap, 2.0f);
                const auto direct = paint (scale,
                                           [&] (juce::Graphics& g) {
                                               juce::DropShadow (colour, 3, { 0, 1 }).drawForPath (g, path);
                                           });
                EXPECT_TRUE (test::samePixels (
                    paint (scale, [&] (juce::Graphics& g) { cached.drawForPath (g, path); }), direct))
                    << scale;

                // The repeat draw of the same path in the same pass must come from the mask
                // already kept, adding no render.
                EXPECT_TRUE (test::samePixels (
                    paint (scale, [&] (juce::Graphics& g) { cached.drawForPath (g, path); }), direct))
                    << "drawn again from the kept mask, at " << scale;
            }
        // Six follows from the loop order: the caps alternate inside each scale, so every one of
        // the six passes meets bounds other than the previous pass's, while the repeat draws add
        // none.
        EXPECT_EQ (cached.getRenderCount(), 6) << "once for each new cap: the scale does not matter";
    }
} // namespace
} // namespace tamber
