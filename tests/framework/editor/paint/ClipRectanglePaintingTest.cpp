/*
 * Checks two ways of painting while leaving a covered region alone against painting everything.
 * paintAroundCovered is compared with paintEachClipRectangle, and excludeWholePixelRectangles
 * followed by a blit and fills is compared with the same painting unexcluded. Each pair is painted
 * at whole and fractional scales, with and without a reduced clip, onto the same background.
 * compare then demands identical pixels outside the cover. At whole-number scales it also demands
 * untouched background well inside the cover.
 */
#include "editor/paint/ClipRectanglePainting.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // Logical size of the painted area; painted multiplies it by the scale, so 1.5 gives a 330×240
    // image.
    constexpr int width = 220, height = 160;

    /** A plate-like cover: a cross of two rectangles, as editors cover their screens with panels. */
    juce::RectangleList<int> cover()
    {
        juce::RectangleList<int> covered;
        covered.add ({ 60, 80, 100, 50 });
        covered.add ({ 50, 90, 120, 30 });
        return covered;
    }

    /** Translucent filled and stroked curves across the whole area, as the spectrum analyzer paints them. */
    void paintCurves (juce::Graphics& g, juce::Rectangle<int>)
    {
        juce::Path curve;
        curve.startNewSubPath (0.0f, 150.0f);
        // Forty-one points at x = 5.5·i run from 0 to exactly the width 220, with y swinging
        // between 10 and 70.
        for (int i = 0; i <= 40; ++i)
            curve.lineTo (5.5f * (float) i, 40.0f + 30.0f * std::sin (0.37f * (float) i));
        // Closing down to both bottom corners makes the filled shape cover everything beneath the
        // curve to the bottom edge.
        juce::Path filled (curve);
        filled.lineTo ((float) width, (float) height);
        filled.lineTo (0.0f, (float) height);
        filled.closeSubPath();

        g.setGradientFill (juce::ColourGradient (juce::Colours::cyan.withAlpha (0.4f), 0.0f, 30.0f,
                                                 juce::Colours::magenta.withAlpha (0.05f), 0.0f, 160.0f,
                                                 false));
        // The same path is filled twice with translucent paint, so each pixel blends twice; a
        // pixel painted a different number of times by the two methods would show a difference.
        g.fillPath (filled);
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.fillPath (filled);
        g.setColour (juce::Colours::yellow.withAlpha (0.8f));
        g.strokePath (curve, juce::PathStrokeType (1.4f));
    }

    juce::Image painted (float scale, bool clipped, const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                           juce::roundToInt ((float) height * scale), false);
        image.clear (image.getBounds(), juce::Colour (0xff203040));
        juce::Graphics g (image);
        if (clipped)
            g.reduceClipRegion (juce::Rectangle<int> (image.getWidth(), image.getHeight())
                                    .removeFromTop (juce::roundToInt (100.0f * scale)));
        g.addTransform (juce::AffineTransform::scale (scale));
        paint (g);
        return image;
    }

    /** The largest channel difference of the pixels outside the area (in units), and whether those well
        inside it (a unit and a pixel from its edges) kept the background. */
    std::pair<int, bool> compare (const juce::Image& direct, const juce::Image& other, float scale,
                                  const juce::RectangleList<int>& area)
    {
        auto most = 0;
        auto untouchedInside = true;
        for (int y = 0; y < direct.getHeight(); ++y)
            for (int x = 0; x < direct.getWidth(); ++x)
            {
                // Each pixel is judged by its centre mapped back to units; at scale 2, pixel (121,
                // 161) has centre (60.75, 80.75).
                const juce::Point<float> centre (((float) x + 0.5f) / scale, ((float) y + 0.5f) / scale);
                auto inside = false, wellInside = false;
                for (const auto& r : area)
                {
                    inside = inside || r.toFloat().contains (centre);
                    // The margin is one unit plus one pixel horizontally but one pixel only
                    // vertically; at scale 2 that is 1.5 and 0.5 units.
                    wellInside = wellInside ||
                                 r.toFloat().reduced (1.0f + 1.0f / scale, 1.0f / scale).contains (centre);
                }
                const auto p = direct.getPixelAt (x, y), q = other.getPixelAt (x, y);
                // Only the image under test is checked inside, and it must hold exactly the
                // background colour.
                if (wellInside)
                    untouchedInside = untouchedInside && q == juce::Colour (0xff203040);
                // Every pixel whose centre lies in the cover, edge pixels included, is left out of
                // the difference.
                if (inside)
                    continue;
                // Keeps the largest absolute difference of any channel, alpha included, over all
                // pixels outside the cover.
                for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                                      p.getBlue() - q.getBlue(), p.getAlpha() - q.getAlpha() })
                    most = juce::jmax (most, std::abs (d));
            }
        return { most, untouchedInside };
    }

    TEST (ClipRectanglePainting, PaintingAroundACoverGivesTheWholePaintsPixelsOutsideIt)
    {
        for (const auto scale : { 1.0f, 2.0f, 3.0f, 1.5f, 1.25f })
            for (const auto clipped : { false, true })
            {
                const auto direct = painted (
                    scale, clipped, [] (juce::Graphics& g) { paintEachClipRectangle (g, paintCurves); });
                const auto around = painted (
                    scale, clipped, [] (juce::Graphics& g) { paintAroundCovered (g, cover(), paintCurves); });
                const auto [most, untouched] = compare (direct, around, scale, cover());
                EXPECT_EQ (most, 0) << scale << (clipped ? " clipped" : "");
                // At 1.5 and 1.25 the cover's edges fall between device pixels, and the inside
                // check is computed but not asserted.
                if (scale == std::floor (scale))
                {
                    EXPECT_TRUE (untouched) << "nothing painted beneath the cover at " << scale;
                }
            }
    }

    TEST (ClipRectanglePainting, RectanglesExcludedFromTheClipLeaveFillsAndBlitsOutsideThemAsTheyWere)
    {
        juce::Image tile (juce::Image::RGB, 300, 200, false);
        {
            juce::Graphics tg (tile);
            tg.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::navy,
                                                      300.0f, 200.0f, false));
            tg.fillAll();
        }
        const auto paintFills = [&] (juce::Graphics& g)
        {
            // The blit needs the software renderer's state; if it is absent, the assertion ends
            // the lambda before any blit or fill.
            const auto state = softwareRendererState (g);
            ASSERT_TRUE (state.has_value());
            blitAtDevicePixel (g, *state, tile, {});
            g.setColour (juce::Colours::black.withAlpha (0.36f));
            // Fractional edges such as 20.3 and 10.5 leave partly covered pixels along the fills,
            // which must also match outside the cover.
            g.fillRect (juce::Rectangle<float> (20.3f, 0.0f, 90.4f, 160.0f));
            g.fillRect (juce::Rectangle<float> (130.0f, 10.5f, 60.0f, 140.0f));
        };

        for (const auto scale : { 1.0f, 2.0f, 1.5f, 1.25f })
            for (const auto clipped : { false, true })
            {
                const auto direct = painted (scale, clipped, paintFills);
                const auto excluded = painted (scale, clipped,
                                               [&] (juce::Graphics& g)
                                               {
                                                   // The cover is taken out of the clip before anything
                                                   // is painted, so both the blit and the fills meet
                                                   // the reduced clip.
                                                   excludeWholePixelRectangles (g, cover());
                                                   paintFills (g);
                                               });
                const auto [most, untouched] = compare (direct, excluded, scale, cover());
                EXPECT_EQ (most, 0) << scale << (clipped ? " clipped" : "");
                if (scale == std::floor (scale))
                {
                    EXPECT_TRUE (untouched) << "nothing filled beneath the cover at " << scale;
                }
            }
    }
} // namespace
} // namespace tamber
