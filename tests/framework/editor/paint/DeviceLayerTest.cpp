/*
 * Tests DeviceLayer, which takes a painting callback and a string key in its draw method.
 * PlateWithParts paints a plate, a glass panel, a gradient and a caption, either directly or
 * through layer.draw. Painting it inside a parent at several scales, clipped and unclipped, must
 * give identical pixels both ways. The second test counts how often the callback runs. It shows
 * that a repeat or an even whole-pixel shift only reuses the layer. A new key, scale, sub-pixel
 * phase or odd whole-pixel shift paints it again.
 */
#include "editor/paint/DeviceLayer.h"
#include "editor/paint/Finish.h"
#include "editor/paint/Panels.h"
#include "editor/paint/PlatePainter.h"
#include "editor/paint/TextPainters.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    /** A component painting a plate with glass panels, text and gradients over it, directly or as a layer. */
    struct PlateWithParts : juce::Component
    {
        // Fractional coordinates such as 20.5 and 72.3 make these parts sensitive to sub-pixel
        // placement, which the layer must reproduce.
        void paintParts (juce::Graphics& g)
        {
            drawPlate (plate, g, *this, getLocalBounds().reduced (6), 1, 37);
            paintGlassPanel (g, { 20.5f, 24.0f, 44.0f, 90.3f }, vesk::Finish::purple);
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.3f), 70.0f, 20.0f,
                                                     juce::Colours::black.withAlpha (0.2f), 110.0f, 120.0f,
                                                     false));
            g.fillRect (juce::Rectangle<float> (72.3f, 30.0f, 30.0f, 70.0f));
            drawEngravedCaption (g, "Peak", 60.0f, 16.0f, 11.5f, 0.92f, 65.6f);
        }

        void paint (juce::Graphics& g) override
        {
            if (asLayer)
                layer.draw (g, getLocalBounds(), "parts", false,
                            [this] (juce::Graphics& lg) { paintParts (lg); });
            else
                paintParts (g);
        }

        bool asLayer = false;
        PlateCache plate;
        DeviceLayer layer;
    };

    // Paints the whole parent into an RGB image at the given scale; when clipped, the clip is cut
    // to the top half of the device image before the transform.
    juce::Image paintedAt (juce::Component& parent, float scale, bool clipped)
    {
        juce::Image image (juce::Image::RGB, juce::roundToInt (200.0f * scale),
                           juce::roundToInt (180.0f * scale), false);
        image.clear (image.getBounds(), juce::Colour (0xff102030));
        juce::Graphics g (image);
        if (clipped)
            g.reduceClipRegion (juce::Rectangle<int> (0, 0, image.getWidth(), image.getHeight() / 2));
        g.addTransform (juce::AffineTransform::scale (scale));
        parent.paintEntireComponent (g, false);
        return image;
    }

    TEST (DeviceLayer, PaintsWhatItsPartsPaintInPlace)
    {
        juce::Component parent;
        PlateWithParts parts;
        parent.setSize (200, 180);
        parent.addAndMakeVisible (parts);
        // The child sits at (13, 7), an odd whole-pixel offset inside its parent.
        parts.setBounds (13, 7, 140, 150);

        for (const auto scale : { 1.0f, 2.0f, 1.5f, 1.25f, 3.0f })
        {
            for (const auto clipped : { false, true })
            {
                parts.asLayer = false;
                const auto direct = paintedAt (parent, scale, clipped);
                parts.asLayer = true;
                const auto layered = paintedAt (parent, scale, clipped);
                // Any nonzero difference means the layer changed a pixel compared with painting in
                // place.
                EXPECT_EQ (test::largestColourDifference (direct, layered), 0) << scale;
            }
        }
    }

    TEST (DeviceLayer, IsPaintedAgainForANewKeyScaleOrPhaseOnly)
    {
        DeviceLayer layer;
        auto paints = 0;
        // Starts fully transparent, so pixels the layer never reached keep alpha zero.
        juce::Image image (juce::Image::ARGB, 300, 200, true);
        const auto draw = [&] (float scale, juce::Point<float> origin, const juce::String& key)
        {
            juce::Graphics g (image);
            // The translation is applied after the scale, so the origin is in device pixels.
            g.addTransform (juce::AffineTransform::scale (scale).translated (origin));
            layer.draw (g, { 0, 0, 60, 40 }, key, false,
                        [&] (juce::Graphics& lg)
                        {
                            ++paints;
                            lg.setColour (juce::Colours::red);
                            lg.fillEllipse (5.0f, 5.0f, 30.0f, 20.0f);
                        });
        };

        draw (1.0f, {}, "a");
        // Same key, scale and position: the callback must not run again.
        draw (1.0f, {}, "a");
        // The image is cleared first, so red at (28, 19), the ellipse centre (20, 15) moved by (8,
        // 4), can only come from the new blit, and (6, 6) must stay empty.
        image.clear (image.getBounds());
        draw (1.0f, { 8.0f, 4.0f }, "a");
        EXPECT_EQ (paints, 1) << "an even number of whole pixels elsewhere only blits it there";
        EXPECT_EQ (image.getPixelAt (20 + 8, 15 + 4), juce::Colours::red);
        EXPECT_EQ (image.getPixelAt (6, 6).getAlpha(), 0);
        // Seven is odd, so this shift must paint again even though it is whole pixels.
        draw (1.0f, { 7.0f, 4.0f }, "a");
        EXPECT_EQ (paints, 2) << "an odd number: JUCE would round half pixels the other way";
        draw (1.0f, { 7.5f, 4.0f }, "a");
        EXPECT_EQ (paints, 3) << "a new sub-pixel phase";
        // At scale 2 the ellipse centre lands at (2·20 + 7.5, 2·15 + 3) = (47.5, 33), inside the
        // red pixel checked below.
        draw (2.0f, { 7.5f, 3.0f }, "a");
        EXPECT_EQ (paints, 4) << "a new scale";
        draw (2.0f, { 7.5f, 3.0f }, "b");
        EXPECT_EQ (paints, 5) << "a new key";
        // The layer's own count must agree with the five callback runs.
        EXPECT_EQ (layer.getPaintCount(), 5);
        EXPECT_EQ (image.getPixelAt (2 * 20 + 8, 2 * 15 + 3), juce::Colours::red)
            << "blitted where it was drawn";
    }
} // namespace
} // namespace tamber
