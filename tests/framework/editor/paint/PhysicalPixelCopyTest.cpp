/*
 * Compares PhysicalPixelCopy::draw with juce::Graphics::drawImageTransformed, and checks when the
 * copy is made again. paintBoth draws one source into two identical backgrounds under the same
 * clip, origin and scale, once directly and once through the copy. The resulting images must match
 * exactly when the device pixels per image pixel are a power of two, and within 1 otherwise. Later
 * tests count getCopiesMade across a sequence of draws. The copy is reused for whole-pixel moves
 * and made again for a new scale, sub-pixel phase or source image. It is dropped when the image
 * maps 1:1, several copies are kept when a capacity is given, and it is skipped in a non-image
 * context.
 */
#include "editor/paint/PhysicalPixelCopy.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <random>

namespace tamber
{
namespace
{
    /** Random opaque pixels: the hardest case for resampling to agree. */
    juce::Image noiseImage (int w, int h)
    {
        juce::Image image (juce::Image::RGB, w, h, false);
        // The fixed seed gives the same noise on every run. OR-ing in 0xff000000 makes every pixel
        // opaque.
        std::mt19937 random (3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random() | 0xff000000u));
        return image;
    }

    /** A soft translucent disc with a transparent margin, like a rendered shadow. */
    juce::Image discImage (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        // A radial gradient from the centre out to fully transparent, inside a 4-pixel empty
        // margin, gives soft alpha edges to resample.
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, (float) w / 2.0f, (float) h / 2.0f,
                                                 juce::Colours::blue.withAlpha (0.0f), 0.0f, 0.0f, true));
        g.fillEllipse (4.0f, 4.0f, (float) w - 8.0f, (float) h - 8.0f);
        return image;
    }

    juce::Image background (juce::Image::PixelFormat format, int w, int h)
    {
        juce::Image image (format, w, h, false);
        juce::Graphics g (image);
        // A gradient rather than a flat background, so any blending difference between the two
        // paths changes the pixels.
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkgreen, 0.0f, 0.0f, juce::Colours::pink,
                                                 (float) w, (float) h, false));
        g.fillAll();
        return image;
    }

    struct Case
    {
        float contextScale;    // device pixels per unit of the painting component
        float imageScale;      // image pixels per unit
        juce::Point<float> at; // where the image's top-left lands, in units
        // Applied with setOrigin before the scale, so it shifts the painting by whole target
        // pixels.
        juce::Point<int> origin;
    };

    void paintBoth (const Case& c, const juce::Image& source, juce::Image& direct, juce::Image& copied,
                    PhysicalPixelCopy& copy, const juce::RectangleList<int>& clip)
    {
        // Maps image pixels to units. For example, with imageScale 2 and at (10.5, 7.5), image
        // pixel (2, 2) lands at unit (11.5, 8.5).
        const auto transform = juce::AffineTransform::scale (1.0f / c.imageScale).translated (c.at);
        for (auto* target : { &direct, &copied })
        {
            juce::Graphics g (*target);
            g.reduceClipRegion (clip);
            g.setOrigin (c.origin);
            g.addTransform (juce::AffineTransform::scale (c.contextScale));
            if (target == &direct)
                g.drawImageTransformed (source, transform, false);
            else
                copy.draw (g, source, transform);
        }
    }

    TEST (PhysicalPixelCopy, DrawsTheSamePixelsAsTheTransformedImage)
    {
        // Where the device pixels per image pixel are a power of two the copy is exact. Elsewhere JUCE's
        // span interpolation rounds positions to 1/256 px from where each span starts, so the transformed
        // image itself differs by 1 in some pixels from one clip region to another; the copy stays within it.
        const Case cases[] = {
            { 1.0f, 2.0f, { 0.0f, 0.0f }, { 0, 0 } },   { 1.0f, 2.0f, { 123.0f, 52.0f }, { 3, 1 } },
            { 1.0f, 2.0f, { 10.5f, 7.5f }, { 0, 0 } },  { 1.0f, 4.0f, { 6.25f, 2.0f }, { 0, 0 } },
            { 1.0f, 3.0f, { 10.0f, 7.0f }, { 0, 0 } },  { 1.25f, 2.0f, { 12.0f, 5.5f }, { 1, 2 } },
            { 1.5f, 2.0f, { 33.5f, 20.0f }, { 0, 0 } }, { 1.3f, 2.0f, { 0.0f, 52.0f }, { 0, 0 } },
            { 2.5f, 3.0f, { 7.0f, 3.0f }, { 0, 0 } },   { 0.75f, 2.0f, { 20.0f, 11.0f }, { 5, 0 } },
            { 3.0f, 4.0f, { 2.25f, 4.5f }, { 0, 0 } },  { 2.0f, 1.0f, { 15.0f, 9.0f }, { 1, 0 } },
            { 1.5f, 1.0f, { 15.0f, 9.0f }, { 0, 0 } },
        };

        for (const auto& source : { noiseImage (180, 120), discImage (180, 120) })
            for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
                for (const auto& c : cases)
                {
                    // Taking the column x 60 to 110 out of the clip splits every row into two
                    // spans, as a partial repaint does.
                    const auto w = 400, h = 300;
                    juce::RectangleList<int> clip ({ 0, 0, w, h });
                    clip.subtract (
                        juce::Rectangle<int> (60, 40, 50, 300)); // spans split as a partial repaint does

                    PhysicalPixelCopy copy;
                    auto direct = background (format, w, h), copied = background (format, w, h);
                    paintBoth (c, source, direct, copied, copy, clip);

                    const auto ratio = c.imageScale / c.contextScale;
                    // For example, {1, 4} gives a ratio of 4 and {2, 1} gives 0.5, so both must
                    // match exactly, while {3, 4} gives about 1.33 and may differ by 1.
                    const auto exact = ratio == 2.0f || ratio == 4.0f || ratio == 0.5f;
                    const auto label = juce::String (c.contextScale) + " on " + juce::String (c.imageScale) +
                                       " at " + c.at.toString() +
                                       (source.hasAlphaChannel() ? " ARGB" : " RGB") + " onto " +
                                       (format == juce::Image::RGB ? "RGB" : "ARGB");
                    EXPECT_LE (test::largestColourDifference (direct, copied), exact ? 0 : 1) << label;
                    // None of these cases maps the image 1:1 onto whole device pixels, so a copy
                    // is always made.
                    EXPECT_TRUE (copy.getCopy().isValid()) << label;
                }
    }

    TEST (PhysicalPixelCopy, IsMadeAgainOnlyForANewSourceScaleOrPhase)
    {
        const auto source = discImage (120, 80);
        juce::Image target (juce::Image::RGB, 200, 200, true);
        PhysicalPixelCopy copy;

        const auto draw = [&] (float contextScale, juce::Point<float> at, const juce::Image& image)
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (contextScale));
            copy.draw (g, image, juce::AffineTransform::scale (0.5f).translated (at));
        };

        // Scale 0.5 halves the 120-pixel source to 60 units, which at context scale 1 gives a copy
        // 60 pixels wide.
        draw (1.0f, { 10.0f, 10.0f }, source);
        EXPECT_EQ (copy.getCopiesMade(), 1);
        EXPECT_EQ (copy.getCopy().getWidth(), 60);
        draw (1.0f, { 10.0f, 10.0f }, source);
        // Moving from (10, 10) to (31, 4) is a whole number of pixels in both axes.
        draw (1.0f, { 31.0f, 4.0f }, source);
        EXPECT_EQ (copy.getCopiesMade(), 1) << "whole pixels further is only another blit";

        draw (1.0f, { 31.5f, 4.0f }, source);
        EXPECT_EQ (copy.getCopiesMade(), 2) << "a new sub-pixel phase";
        draw (1.5f, { 31.5f, 4.0f }, source);
        EXPECT_EQ (copy.getCopiesMade(), 3) << "a new scale";
        // At 1.5 the 60 units span 90 device pixels. They start at 31.5 x 1.5 = 47.25, so they
        // touch 91 pixel columns.
        EXPECT_EQ (copy.getCopy().getWidth(), 91);

        // createCopy gives a new image with the same size and content, which still counts as a new
        // source.
        auto redrawn = source.createCopy();
        draw (1.5f, { 31.5f, 4.0f }, redrawn);
        EXPECT_EQ (copy.getCopiesMade(), 4) << "a new source, even of the same size";

        // At context scale 2 the image maps 1:1, and 31.5 x 2 = 63 is a whole pixel. No copy is
        // made and the held copy is released, so going back to 1.5 makes the fifth one.
        draw (2.0f, { 31.5f, 4.0f }, redrawn);
        EXPECT_EQ (copy.getCopiesMade(), 4) << "drawn 1:1 on whole pixels it needs no copy";
        EXPECT_FALSE (copy.getCopy().isValid());
        draw (1.5f, { 31.5f, 4.0f }, redrawn);
        EXPECT_EQ (copy.getCopiesMade(), 5);
    }

    TEST (PhysicalPixelCopy, KeepsACopyForEachOfSeveralPlacements)
    {
        const auto source = discImage (40, 40);
        juce::Image target (juce::Image::ARGB, 200, 100, true);
        // The argument 2 lets the copy keep two placements at once.
        PhysicalPixelCopy copy (2);

        // At 1.5 device pixels per unit, whole units alternate between two sub-pixel phases.
        for (const auto x : { 10.0f, 11.0f, 12.0f, 13.0f, 14.0f })
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (1.5f));
            copy.draw (g, source, juce::AffineTransform::translation (x, 5.0f));
        }
        EXPECT_EQ (copy.getCopiesMade(), 2);
    }

    TEST (PhysicalPixelCopy, TranslucentBrushesBlitAtTheirOpacityAndOtherContextsTakeTheSource)
    {
        for (const auto& source : { noiseImage (60, 40), discImage (60, 40) })
            for (const auto opacity : { 0.5f, 0.85f })
            {
                PhysicalPixelCopy copy;
                juce::Image direct (juce::Image::ARGB, 80, 80, true),
                    copied (juce::Image::ARGB, 80, 80, true);
                for (auto* target : { &direct, &copied })
                {
                    juce::Graphics g (*target);
                    // The colour's alpha sets the opacity of the image drawn, and the copy must
                    // reproduce it exactly.
                    g.setColour (juce::Colours::white.withAlpha (opacity));
                    const auto t = juce::AffineTransform::scale (0.5f).translated (3.0f, 5.0f);
                    if (target == &direct)
                        g.drawImageTransformed (source, t, false);
                    else
                        copy.draw (g, source, t);
                }
                EXPECT_EQ (test::largestColourDifference (direct, copied), 0) << opacity;
                EXPECT_EQ (copy.getCopiesMade(), 1);
            }

        PhysicalPixelCopy copy;
        juce::MemoryOutputStream out;
        // A PostScript renderer writes to a stream rather than to device pixels, so draw makes no
        // copy and still outputs the image.
        juce::LowLevelGraphicsPostScriptRenderer postScript (out, "copy", 80, 80);
        juce::Graphics g (postScript);
        copy.draw (g, noiseImage (60, 40), juce::AffineTransform::scale (0.5f));
        EXPECT_EQ (copy.getCopiesMade(), 0);
        EXPECT_GT (out.getDataSize(), 0u);
    }
} // namespace
} // namespace tamber
