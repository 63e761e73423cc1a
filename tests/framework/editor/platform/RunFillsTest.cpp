/*
 * Compares the run-based painting helpers pixel for pixel with JUCE's own software rendering. The
 * helpers blend a colour or a row of source pixels over a run, blit an image at a device pixel,
 * and fill paths and rectangles; each is tried under many brushes, clips, scales and both pixel
 * formats. Every case paints the same seeded noise background twice, once each way, and demands
 * identical images, so even a rounding difference shows. The last test checks a fill within a list
 * of clip rectangles against JUCE's fill over their bounds, with the result copied back one
 * rectangle at a time.
 */
#include "editor/platform/RunFills.h"
#include "editor/paint/ClipRectanglePainting.h"
#include "editor/platform/PixelRuns.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace tamber
{
namespace
{
    /** A background every channel of which varies, so that each blend is seen. */
    juce::Image noiseImage (juce::Image::PixelFormat format, int w, int h, unsigned seed)
    {
        // Created without clearing, because every byte of each line's pixels is overwritten below.
        juce::Image image (format, w, h, false);
        // Seeded, so the same seed gives the same background to both images of a comparison.
        std::mt19937 random (seed);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        // Writes width times pixel stride bytes on each line: four per pixel for ARGB and three
        // for RGB, covering every channel.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * data.pixelStride; ++x)
                data.getLinePointer (y)[x] = (juce::uint8) random();
        // A premultiplied ARGB pixel may have no colour channel above its alpha, so each channel
        // is clamped to it; for example, alpha 90 with red 200 becomes red 90.
        if (format == juce::Image::ARGB) // premultiplied: no channel above the alpha
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                    const auto a = p->getAlpha();
                    p->setARGB (a, juce::jmin (a, p->getRed()), juce::jmin (a, p->getGreen()),
                                juce::jmin (a, p->getBlue()));
                }
        return image;
    }

    TEST (PixelRuns, BlendRunsAsJuceBlendsEachPixel)
    {
        // A fixed seed keeps the random colours the same on every run, so a failure can be
        // repeated.
        std::mt19937 random (3);
        // Alphas from transparent through 1 and 254 to opaque. Counts include 0 and sit just
        // below, at and just above 4 and 16, so empty runs and every short tail length are
        // covered.
        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
            for (const auto alpha : { 0, 1, 7, 128, 200, 254, 255 })
                for (const auto count : { 0, 1, 3, 4, 15, 16, 17, 33, 100 })
                {
                    const auto a = (juce::uint8) alpha;
                    // Each colour channel is drawn in the range 0 to alpha, which keeps the colour
                    // a valid premultiplied one; with alpha 7, every channel falls between 0 and
                    // 7.
                    const juce::PixelARGB colour (a, (juce::uint8) (random() % (alpha + 1u)),
                                                  (juce::uint8) (random() % (alpha + 1u)),
                                                  (juce::uint8) (random() % (alpha + 1u)));
                    // One pixel wider than the run, so the last pixel must come through untouched.
                    // The seed differs for each alpha and count pair.
                    auto runs = noiseImage (format, count + 1, 1, (unsigned) (alpha * 131 + count));
                    // The copy is blended pixel by pixel with JUCE's own blend and serves as the
                    // reference for the run.
                    auto expected = runs.createCopy();
                    {
                        const juce::Image::BitmapData r (runs, juce::Image::BitmapData::readWrite);
                        const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readWrite);
                        for (int x = 0; x < count; ++x)
                            format == juce::Image::ARGB
                                ? reinterpret_cast<juce::PixelARGB*> (e.getPixelPointer (x, 0))
                                      ->blend (colour)
                                : reinterpret_cast<juce::PixelRGB*> (e.getPixelPointer (x, 0))
                                      ->blend (colour);
                        // The pixel pointer is cast to the type that matches the image format:
                        // 4-byte ARGB or 3-byte RGB.
                        if (format == juce::Image::ARGB)
                            blendRun (reinterpret_cast<juce::PixelARGB*> (r.getPixelPointer (0, 0)), colour,
                                      count);
                        else
                            blendRun (reinterpret_cast<juce::PixelRGB*> (r.getPixelPointer (0, 0)), colour,
                                      count);
                    }
                    // Compares the whole image, including the pixel past the run, so a write
                    // beyond count is caught.
                    EXPECT_TRUE (test::samePixels (runs, expected)) << alpha << " over " << count;
                }
    }

    TEST (PixelRuns, BlendImageRunsAsJuceBlendsEachPixel)
    {
        // Sources of noise, and of noise with stretches of transparent pixels (the edge of a shadow), some
        // of them covering whole groups of eight.
        for (const auto transparentStretch : { 0, 3, 8, 21 })
            for (const auto count : { 0, 1, 3, 4, 5, 16, 37, 100 })
            {
                // Background and source use different seeds (count and count plus 100), so the two
                // rows never match by chance.
                auto runs = noiseImage (juce::Image::ARGB, count + 1, 1, (unsigned) count);
                auto over = noiseImage (juce::Image::ARGB, count + 1, 1, (unsigned) count + 100);
                // Pixel x is made transparent when x divided by the stretch is even. With a
                // stretch of 3, pixels 0 to 2 and 6 to 8 are transparent and 3 to 5 are not.
                if (transparentStretch > 0)
                    for (int x = 0; x < count + 1; ++x)
                        if ((x / transparentStretch) % 2 == 0)
                            over.setPixelAt (x, 0, juce::Colours::transparentBlack);
                auto expected = runs.createCopy();
                {
                    const juce::Image::BitmapData r (runs, juce::Image::BitmapData::readWrite);
                    const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readWrite);
                    const juce::Image::BitmapData o (over, juce::Image::BitmapData::readOnly);
                    for (int x = 0; x < count; ++x)
                        reinterpret_cast<juce::PixelARGB*> (e.getPixelPointer (x, 0))
                            ->blend (*reinterpret_cast<const juce::PixelARGB*> (o.getPixelPointer (x, 0)));
                    // The destination run is blended with the source row pixel for pixel; only
                    // ARGB sources are tried.
                    blendRun (reinterpret_cast<juce::PixelARGB*> (r.getPixelPointer (0, 0)),
                              reinterpret_cast<const juce::PixelARGB*> (o.getPixelPointer (0, 0)), count);
                }
                EXPECT_TRUE (test::samePixels (runs, expected)) << count << ", " << transparentStretch;
            }
    }

    TEST (RunFills, BlitsAtDevicePixelsAsJuceBlits)
    {
        // Five 21 by 60 rectangles placed 29 apart, with tops shifted by 0, 9 or 18. Together they
        // form a clip that is not a single rectangle.
        juce::RectangleList<int> pieces;
        for (int i = 0; i < 5; ++i)
            pieces.add ({ 7 + 29 * i, 4 + 9 * (i % 3), 21, 60 });
        // A 93 by 47 premultiplied noise sprite; drawn at 13, 9 it spans several of the pieces.
        const auto sprite = noiseImage (juce::Image::ARGB, 93, 47, 31);

        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
            for (const auto clipped : { false, true })
                for (const auto alpha : { 1.0f, 0.6f })
                {
                    // Paints a fresh background from the same seed each time, so the two images
                    // differ only in how the sprite was drawn.
                    const auto paint = [&] (bool ours)
                    {
                        auto image = noiseImage (format, 160, 90, 8);
                        juce::Graphics g (image);
                        if (clipped)
                            g.reduceClipRegion (pieces);
                        // The colour's alpha is the opacity the image is drawn with; both full
                        // opacity and 0.6 are tried.
                        g.setColour (juce::Colours::black.withAlpha (alpha));
                        // true draws through the helper, using the state read from the software
                        // renderer; false uses JUCE's drawImageAt at the same position, without
                        // filling the alpha channel with the brush.
                        if (ours)
                            blitAtDevicePixel (g, *softwareRendererState (g), sprite, { 13, 9 });
                        else
                            g.drawImageAt (sprite, 13, 9, false);
                        return image;
                    };
                    // ASSERT stops at the first mismatching case, and the message names that case.
                    ASSERT_TRUE (test::samePixels (paint (true), paint (false)))
                        << "format " << (int) format << ", clipped " << clipped << ", alpha " << alpha;
                }
    }

    /** A spectrum-like closed curve and its stroke outline. */
    std::pair<juce::Path, juce::Path> curveShapes (float w, float h, unsigned seed)
    {
        // Returns a closed region under a jagged line, together with the outline of that line
        // stroked 1.4 units wide.
        std::mt19937 random (seed);
        // Line heights stay between 10% and 90% of the height.
        std::uniform_real_distribution<float> level (0.1f * h, 0.9f * h);
        juce::Path open, closed;
        // The closed shape starts 2 units below the bottom edge, so its fill reaches past the
        // image and its bottom side is never drawn inside it.
        closed.startNewSubPath (0.0f, h + 2.0f);
        // One point every 2 units; with w = 150 that gives 76 points, from x = 0 to x = 150.
        for (float x = 0.0f; x <= w; x += 2.0f)
        {
            const auto y = level (random);
            // The first point starts the open line, and every later point extends it.
            x == 0.0f ? open.startNewSubPath (x, y) : open.lineTo (x, y);
            closed.lineTo (x, y);
        }
        closed.lineTo (w, h + 2.0f);
        closed.closeSubPath();
        juce::Path outline;
        juce::PathStrokeType (1.4f).createStrokedPath (outline, open);
        return { closed, outline };
    }

    TEST (RunFills, FillPathsAndRectanglesAsJuceDoes)
    {
        const auto w = 150, h = 90;
        const auto [closed, outline] = curveShapes ((float) w, (float) h, 5);
        juce::Path ellipse;
        ellipse.addEllipse (20.3f, 10.7f, 60.0f, 41.5f);

        // Six brushes: a translucent colour, opaque white, translucent black, a vertical two-stop
        // gradient, a horizontal gradient with a stop in the middle, and a diagonal gradient under
        // an opacity of 0.7.
        const std::function<void (juce::Graphics&)> brushes[] = {
            [] (juce::Graphics& g) { g.setColour (juce::Colour (0x73ff5ac8)); },
            [] (juce::Graphics& g) { g.setColour (juce::Colours::white); },
            [] (juce::Graphics& g) { g.setColour (juce::Colours::black.withAlpha (0.36f)); },
            [h] (juce::Graphics& g)
            {
                g.setGradientFill (juce::ColourGradient (juce::Colour (0x555ac8ff), 0.0f, 0.25f * (float) h,
                                                         juce::Colour (0x05ff5ac8), 0.0f, (float) h, false));
            },
            [w] (juce::Graphics& g)
            {
                auto gradient = juce::ColourGradient (juce::Colour (0xe05ac8ff), 0.0f, 0.0f,
                                                      juce::Colour (0xe0ff5ac8), (float) w, 0.0f, false);
                // A third stop at 0.4 makes the colour change unevenly across the gradient.
                gradient.addColour (0.4, juce::Colour (0x80ffffff));
                g.setGradientFill (gradient);
            },
            [w, h] (juce::Graphics& g)
            {
                g.setGradientFill (juce::ColourGradient (juce::Colours::red, 10.0f, 5.0f,
                                                         juce::Colours::blue.withAlpha (0.2f), (float) w,
                                                         (float) h, false));
                // The opacity is set after the gradient, so it multiplies into every colour of the
                // fill.
                g.setOpacity (0.7f);
            },
        };

        // Six pieces, each 17 wide and placed 23 apart. Their tops are 3, 14 or 25, and their
        // heights alternate between 70 and 61.
        juce::RectangleList<int> pieces;
        for (int i = 0; i < 6; ++i)
            pieces.add ({ 9 + 23 * i, 3 + 11 * (i % 3), 17, 70 - 9 * (i % 2) });

        // Four clips: none, one rectangle, the list of pieces, and an ellipse, which gives an
        // antialiased clip. Each is given in device pixels and scaled by the same factor as the
        // image.
        const std::function<void (juce::Graphics&, float)> clips[] = {
            [] (juce::Graphics&, float) {},
            [] (juce::Graphics& g, float s)
            { g.reduceClipRegion (juce::Rectangle<int> (31, 7, 77, 50) * s); },
            [&] (juce::Graphics& g, float s)
            {
                juce::RectangleList<int> scaled;
                // Each piece is scaled and rounded to whole pixels. At 1.25, for example, 9, 3,
                // 17, 70 becomes 11.25, 3.75, 21.25, 87.5 and rounds to 11, 4, 21, 88.
                for (const auto& r : pieces)
                    scaled.add ((r.toFloat() * s).toNearestInt());
                g.reduceClipRegion (scaled);
            },
            [] (juce::Graphics& g, float s)
            {
                juce::Path round;
                round.addEllipse (juce::Rectangle<float> (10.0f, 5.0f, 120.0f, 80.0f) * s);
                g.reduceClipRegion (round);
            },
        };

        using Fill = std::function<void (juce::Graphics&, bool runs)>;
        // Three paths and two rectangles. The second rectangle is 0.6 wide, less than one device
        // pixel at scales 1 and 1.25, so it is drawn only as partial coverage.
        const Fill fills[] = {
            [&] (juce::Graphics& g, bool runs) { runs ? fillPathInRuns (g, closed) : g.fillPath (closed); },
            [&] (juce::Graphics& g, bool runs) { runs ? fillPathInRuns (g, outline) : g.fillPath (outline); },
            [&] (juce::Graphics& g, bool runs) { runs ? fillPathInRuns (g, ellipse) : g.fillPath (ellipse); },
            [] (juce::Graphics& g, bool runs)
            {
                // Fractional edges on all four sides, so every side is antialiased.
                const juce::Rectangle<float> r (12.3f, 4.6f, 101.25f, 70.1f);
                runs ? fillRectInRuns (g, r) : g.fillRect (r);
            },
            [] (juce::Graphics& g, bool runs)
            {
                const juce::Rectangle<float> r (40.0f, 10.0f, 0.6f, 50.5f);
                runs ? fillRectInRuns (g, r) : g.fillRect (r);
            },
        };

        // Whole and fractional scales; at 1.5, for example, the image is 225 by 135.
        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
            for (const auto scale : { 1.0f, 2.0f, 1.5f, 1.25f })
                for (size_t b = 0; b < std::size (brushes); ++b)
                    for (size_t c = 0; c < std::size (clips); ++c)
                        for (size_t f = 0; f < std::size (fills); ++f)
                        {
                            const auto paint = [&] (bool runs)
                            {
                                auto image = noiseImage (format, juce::roundToInt ((float) w * scale),
                                                         juce::roundToInt ((float) h * scale), 9);
                                juce::Graphics g (image);
                                // The clip is set before the transform, so it stays in device
                                // pixels. The 0.3 shift that follows puts every shape edge off the
                                // pixel grid.
                                clips[c](g, scale);
                                g.addTransform (juce::AffineTransform::scale (scale).translated (0.3f, 0.0f));
                                brushes[b](g);
                                fills[f](g, runs);
                                return image;
                            };
                            // Stops at the first mismatch, with the message naming its format,
                            // scale, brush, clip and fill.
                            ASSERT_TRUE (test::samePixels (paint (true), paint (false)))
                                << "format " << (int) format << ", scale " << scale << ", brush " << b
                                << ", clip " << c << ", fill " << f;
                        }
    }

    TEST (RunFills, FillsSeveralClipRectanglesAsOneFillOverTheirBounds)
    {
        // A frame's repaint: rectangles stacked in shared columns and apart, the clip the list of them.
        const auto w = 150, h = 90;
        // Pieces 1 and 2 sit side by side under piece 0 and together span its columns 9 to 49. The
        // others stand apart, and the last one runs the full height to the right edge at 150.
        const auto [closed, outline] = curveShapes ((float) w, (float) h, 11);
        const juce::Rectangle<int> pieces[] = { { 9, 3, 40, 20 },   { 9, 23, 25, 30 }, { 34, 23, 15, 10 },
                                                { 60, 40, 30, 45 }, { 95, 2, 40, 8 },  { 140, 0, 10, 90 } };

        struct Brush
        {
            std::function<void (juce::Graphics&)> set;
            bool runs; // false: a brush the run fillers do not serve, filled rectangle by rectangle
        };
        // Three brushes the run fillers serve, then a radial gradient (last argument true) whose
        // expected image is built one rectangle at a time.
        const Brush brushes[] = {
            { [] (juce::Graphics& g) { g.setColour (juce::Colour (0x73ff5ac8)); }, true },
            { [h] (juce::Graphics& g)
              {
                  g.setGradientFill (juce::ColourGradient (juce::Colour (0x555ac8ff), 0.0f, 0.25f * (float) h,
                                                           juce::Colour (0x05ff5ac8), 0.0f, (float) h,
                                                           false));
              },
              true },
            { [w] (juce::Graphics& g)
              {
                  g.setGradientFill (juce::ColourGradient (juce::Colour (0xe05ac8ff), 0.0f, 0.0f,
                                                           juce::Colour (0xe0ff5ac8), (float) w, 0.0f,
                                                           false));
                  g.setOpacity (0.7f);
              },
              true },
            { [] (juce::Graphics& g)
              {
                  g.setGradientFill (juce::ColourGradient (juce::Colours::red, 70.0f, 40.0f,
                                                           juce::Colours::blue.withAlpha (0.2f), 10.0f, 5.0f,
                                                           true));
              },
              false },
        };

        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
            for (const auto scale : { 1, 2 })
                for (size_t b = 0; b < std::size (brushes); ++b)
                    for (const auto* shape : { &closed, &outline })
                    {
                        // The same seeded background feeds both the helper's image and JUCE's.
                        const auto background = noiseImage (format, w * scale, h * scale, 12);
                        juce::RectangleList<int> clip;
                        // The same rectangles as a vector in device pixels: the helper fills
                        // within them, and the copy below reads them.
                        std::vector<juce::Rectangle<int>> device;
                        for (const auto& r : pieces)
                        {
                            clip.add (r * scale);
                            device.push_back (r * scale);
                        }

                        auto ours = background.createCopy();
                        {
                            juce::Graphics g (ours);
                            g.reduceClipRegion (clip);
                            // The scale comes after the clip, so the clip stays in device pixels
                            // and the shape stays in the unscaled 150 by 90 units.
                            g.addTransform (juce::AffineTransform::scale ((float) scale));
                            brushes[b].set (g);
                            fillPathInRunsWithin (g, *shape, device);
                        }

                        // JUCE's fill over the rectangles' bounds (or over each rectangle), kept inside them.
                        auto juces = background.createCopy();
                        // Each call makes a new Graphics over the reference image with only this
                        // area as its clip, so separate fills share no state.
                        const auto fill = [&] (juce::Rectangle<int> area)
                        {
                            juce::Graphics g (juces);
                            g.reduceClipRegion (area);
                            g.addTransform (juce::AffineTransform::scale ((float) scale));
                            brushes[b].set (g);
                            g.fillPath (*shape);
                        };
                        // For a run brush, a single JUCE fill over the bounding box, which also
                        // paints the gaps between rectangles; the copy below keeps only what lies
                        // inside them.
                        if (brushes[b].runs)
                            fill (clip.getBounds());
                        else
                            for (const auto& r : device)
                                fill (r);
                        // The expected image is the background with only the rectangles' pixels
                        // taken from JUCE's fill: one line per row, width times pixel stride
                        // bytes.
                        auto expected = background.createCopy();
                        {
                            const juce::Image::BitmapData from (juces, juce::Image::BitmapData::readOnly);
                            const juce::Image::BitmapData to (expected, juce::Image::BitmapData::writeOnly);
                            for (const auto& r : device)
                                for (int y = r.getY(); y < r.getBottom(); ++y)
                                    std::memcpy (to.getPixelPointer (r.getX(), y),
                                                 from.getPixelPointer (r.getX(), y),
                                                 (size_t) (r.getWidth() * to.pixelStride));
                        }

                        // Pixels outside the rectangles must still be the background, so a fill
                        // that spills into the gaps fails here.
                        ASSERT_TRUE (test::samePixels (ours, expected))
                            << "format " << (int) format << ", scale " << scale << ", brush " << b
                            << ", shape " << (shape == &closed ? "closed" : "outline");
                    }
    }
} // namespace
} // namespace tamber
