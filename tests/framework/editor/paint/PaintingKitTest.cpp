/*
 * Covers the small painting helpers: row layout, the cross-shaped rectangle list, the shadow cache
 * and its keys, value smoothing, frame timing, the noise texture, raised keys, focus rings, the
 * live-resize paint scale, physical-pixel snapping, drag handles and icons. Most tests render
 * through test::render or test::snapshot and probe single pixels or ink bounds, and use
 * test::colourDistance to allow small colour errors. The shadow cache and the applied skin are
 * shared state that outlives each test. For that reason the shadow tests measure cache growth
 * relative to the size they find, and the focus-ring test puts the default skin back at the end.
 */
#include "editor/paint/AnimatedValue.h"
#include "editor/paint/BandDisplayDecor.h"
#include "editor/paint/Colours.h"
#include "editor/paint/FrameDelta.h"
#include "editor/paint/Icons.h"
#include "editor/paint/Layout.h"
#include "editor/paint/LiveResizeScale.h"
#include "editor/paint/PaintScale.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Shadows.h"
#include "editor/paint/Skins.h"
#include "editor/paint/Textures.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    using test::colourDistance;

    juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

    TEST (PaintingKit, LayoutRowCentresTheRowAboveTheBottom)
    {
        // In every case the expected rectangles are the requested sizes scaled by 0.8, centred
        // across the bounds, with the row's bottom 24 above the bounds' bottom. For example,
        // widths 100 and 50 with gap 10 become 80, 8 and 40, for 128 in total; the centre is 10 +
        // 400 = 410, so the row starts at 410 - 64 = 346. Its bottom is 220 - 24 = 196, so the top
        // is 116. In the 901-wide case the left edge works out to 450.5 - 40 = 410.5 and lands on
        // 410. No widths give an empty row.
        const struct
        {
            juce::Rectangle<int> bounds;
            std::vector<float> widths;
            float height, gap;
            std::vector<juce::Rectangle<int>> expected;
        } cases[] = {
            { { 0, 0, 900, 300 }, { 702.0f }, 166.0f, 18.0f, { { 169, 143, 562, 133 } } },
            { { 10, 20, 800, 200 },
              { 100.0f, 50.0f },
              100.0f,
              10.0f,
              { { 346, 116, 80, 80 }, { 434, 116, 40, 80 } } },
            { { 0, 0, 901, 300 }, { 100.0f }, 50.0f, 0.0f, { { 410, 236, 80, 40 } } },
            { { 0, 0, 900, 300 }, {}, 100.0f, 18.0f, {} },
        };
        for (const auto& c : cases)
            EXPECT_EQ (layoutRow (c.bounds, c.widths, c.height, c.gap), c.expected) << c.bounds.toString();
    }

    TEST (PaintingKit, CrossShapeLeavesOutTheCorners)
    {
        // At 100 x 50 the corners left out are 10 square: (9, 9) is outside, while (10, 0) and (0,
        // 10) are inside.
        juce::RectangleList<int> narrow;
        addCrossShape (narrow, { 0, 0, 100, 50 });
        EXPECT_TRUE (narrow.containsPoint ({ 50, 25 }));
        EXPECT_TRUE (narrow.containsPoint ({ 10, 0 }));
        EXPECT_TRUE (narrow.containsPoint ({ 0, 10 }));
        EXPECT_FALSE (narrow.containsPoint ({ 9, 9 }));
        EXPECT_FALSE (narrow.containsPoint ({ 95, 45 }));

        // At 120 x 60 the cut-out grows to 15: (14, 14) is outside and (15, 0) is inside.
        juce::RectangleList<int> wide;
        addCrossShape (wide, { 0, 0, 120, 60 });
        EXPECT_FALSE (wide.containsPoint ({ 14, 14 }));
        EXPECT_TRUE (wide.containsPoint ({ 15, 0 }));

        juce::RectangleList<int> tiny;
        // A 10 x 10 box leaves nothing at all once its corners are taken out.
        addCrossShape (tiny, { 0, 0, 10, 10 });
        EXPECT_TRUE (tiny.isEmpty()) << "sizes never go below 0";
    }

    TEST (PaintingKit, ShadowsAreCachedPerQuarterPixelPhase)
    {
        const auto colour = juce::Colours::black.withAlpha (0.5f);
        // The key depends on the fractional x position only in quarter-pixel steps: 10.3 and 10.37
        // both fall in the 0.25 to 0.5 quarter and share a key, 10.0 does not, and 11.3 shares
        // with 10.3 because only the fraction counts. The name and the offset are part of the key
        // as well.
        const auto keyAt = [&] (float x) {
            return shadowCacheKey ({ x, 5.0f, 20.0f, 10.0f }, colour, 4, { 0, 2 }, "key");
        };
        EXPECT_NE (keyAt (10.0f), keyAt (10.3f));
        EXPECT_EQ (keyAt (10.3f), keyAt (10.37f));
        EXPECT_EQ (keyAt (10.3f), keyAt (11.3f)) << "whole-pixel moves reuse the image";
        EXPECT_NE (shadowCacheKey ({ 0, 0, 20, 10 }, colour, 4, { 0, 2 }, "knob"),
                   shadowCacheKey ({ 0, 0, 20, 10 }, colour, 4, { 0, 2 }, "key"));
        EXPECT_NE (shadowCacheKey ({ 0, 0, 20, 10 }, colour, 4, { 0, 2 }, "key"),
                   shadowCacheKey ({ 0, 0, 20, 10 }, colour, 4, { 0, 3 }, "key"));

        juce::Image image (juce::Image::ARGB, 80, 40, true);
        juce::Graphics g (image);
        const auto drawAt = [&] (float x)
        {
            juce::Path path;
            path.addRectangle (x, 5.0f, 20.0f, 10.0f);
            drawShadowCached (g, path, colour, 4, { 0, 2 }, "phase-test");
        };
        drawAt (10.0f);
        // The cache is shared across tests, so only its growth after the first draw is checked.
        const auto afterFirst = shadowCacheSize();
        drawAt (10.3f);
        EXPECT_EQ (shadowCacheSize(), afterFirst + 1);
        drawAt (10.37f);
        // 40.3 has the same .3 fraction as 10.3, so it finds the cached image even thirty pixels
        // away.
        drawAt (40.3f);
        EXPECT_EQ (shadowCacheSize(), afterFirst + 1);
    }

    TEST (PaintingKit, ShadowCacheIsEmptiedOnlyWhenFullerThan256)
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        juce::Path path;
        path.addRectangle (5.0f, 5.0f, 10.0f, 10.0f);

        std::vector<size_t> sizes;
        // Each step uses a different colour, which gives a distinct key, so the cache grows by one
        // per draw until it is emptied.
        for (juce::uint32 i = 0; i < 300; ++i)
        {
            drawShadowCached (g, path, juce::Colour (0x10000000u + i), 2, {}, "fill-test");
            sizes.push_back (shadowCacheSize());
        }

        // The largest size seen is 257; the very next draw empties the cache and stores one entry,
        // leaving it at 1.
        const auto top = std::max_element (sizes.begin(), sizes.end());
        EXPECT_EQ (*top, 257u) << "the 257th distinct shadow is still added";
        ASSERT_NE (top + 1, sizes.end());
        EXPECT_EQ (*(top + 1), 1u) << "the 258th empties the cache first";
    }

    TEST (PaintingKit, CachedShadowFallsBelowAnOffsetPath)
    {
        const auto image =
            test::render (60, 60, 1.0f,
                          [] (juce::Graphics& g)
                          {
                              juce::Path path;
                              path.addRectangle (20.0f, 20.0f, 20.0f, 20.0f);
                              drawShadowCached (g, path, juce::Colours::black, 4, { 0, 6 }, "offset-test");
                          });
        // The offset of {0, 6} pushes the shadow down: 4 units below the path's bottom edge at 40
        // it is dense, 3 units above its top edge at 20 it is faint, and the far corner gets
        // nothing.
        EXPECT_GT (pixel (image, 30, 44).getAlpha(), 150) << "below the path";
        EXPECT_LT (pixel (image, 30, 17).getAlpha(), 40) << "above the path";
        EXPECT_EQ (pixel (image, 2, 2).getAlpha(), 0);
    }

    TEST (PaintingKit, SmoothTowardsGlidesExponentiallyAndLands)
    {
        // One frame at 1/60 s with rate 80 moves 18.8 % of the way from 0 towards 1.
        AnimatedValue v { 0.0f, 1.0f, 80.0f };
        EXPECT_TRUE (smoothTowards (v, 1.0 / 60.0));
        EXPECT_NEAR (v.current, 0.188f, 0.001f) << "about 18.8 % of the distance per frame";

        AnimatedValue resting { 0.5f, 0.5f, 80.0f };
        // The return value reports whether the value moved; a value already on its target returns
        // false.
        EXPECT_FALSE (smoothTowards (resting, 1.0 / 60.0));

        AnimatedValue close { 0.99995f, 1.0f, 80.0f };
        EXPECT_TRUE (smoothTowards (close, 1.0 / 60.0));
        EXPECT_EQ (close.current, 1.0f) << "lands on the target within 0.0001";

        AnimatedValue gliding { 0.0f, 1.0f, 80.0f };
        int frames = 0;
        // The loop ends when smoothTowards returns false, so gliding must land exactly on 1.0 in
        // fewer than 100 frames.
        while (smoothTowards (gliding, 1.0 / 60.0) && frames < 1000)
            ++frames;
        EXPECT_EQ (gliding.current, 1.0f);
        EXPECT_LT (frames, 100);

        // A rate of 0 jumps straight to the target even with no elapsed time.
        AnimatedValue jump { 0.0f, 1.0f, 0.0f };
        EXPECT_TRUE (smoothTowards (jump, 0.0));
        EXPECT_EQ (jump.current, 1.0f);
    }

    TEST (PaintingKit, FrameDeltaStartsAtOneSixtiethAndIsLimited)
    {
        FrameDelta delta;
        // Trace: the first call has no earlier timestamp and gives 1/60; 100.02 gives 0.02; the
        // 0.5 s gap up to 100.52 is capped at 0.1; stepping back to 100.50 gives 0. The next step,
        // to 100.51, gives 0.01, so the backwards timestamp still became the one measured from.
        const std::pair<double, double> frames[] = {
            { 100.0, 1.0 / 60.0 }, { 100.02, 0.02 }, { 100.52, 0.1 }, { 100.50, 0.0 }, { 100.51, 0.01 },
        };
        for (const auto& [timestamp, expected] : frames)
            EXPECT_NEAR (delta.next (timestamp), expected, 1.0e-9) << timestamp;

        delta.reset();
        EXPECT_NEAR (delta.next (200.0), 1.0 / 60.0, 1.0e-12);
    }

    TEST (PaintingKit, NoiseImageIsTheSameOnEveryRunAndFaint)
    {
        const auto a = makeNoiseImage (128);
        const auto b = makeNoiseImage (128);
        EXPECT_EQ (a.getWidth(), 128);
        EXPECT_TRUE (test::samePixels (a, b));

        // Histogram of alpha over all 16384 pixels: each level from 0 to 6 must appear more than
        // 1500 times and nothing above 6 may appear, so the texture stays faint but spread over
        // its whole range.
        std::array<int, 256> counts {};
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                ++counts[pixel (a, x, y).getAlpha()];
        for (int alpha = 0; alpha <= 6; ++alpha)
            EXPECT_GT (counts[(size_t) alpha], 1500) << "alpha " << alpha;
        EXPECT_EQ (std::accumulate (counts.begin() + 7, counts.end(), 0), 0);
    }

    TEST (PaintingKit, RaisedKeySinksByThreeUnitsWhenPressed)
    {
        const juce::Colour cap (0xffa0a0a0);
        const auto keyAt = [&] (float pressed)
        {
            return test::render (60, 50, 1.0f,
                                 [&] (juce::Graphics& g) {
                                     paintRaisedKey (g, { 10.0f, 10.0f, 40.0f, 20.0f }, 4.0f, cap, pressed);
                                 });
        };
        // The key's cap spans y 10 to 30 when up. Pressed, it moves 3 units down, so y 11 is
        // empty, and its side still ends before y 34. Unpressed, the side is visible at y 31 and
        // 32 in the cap colour darkened by 0.32.
        const auto up = keyAt (0.0f);
        const auto down = keyAt (1.0f);

        EXPECT_LT (colourDistance (pixel (up, 30, 20), cap), 3);
        EXPECT_LT (colourDistance (pixel (up, 30, 31), cap.darker (0.32f)), 3)
            << "the side shows below the cap";
        EXPECT_LT (colourDistance (pixel (down, 30, 31), cap), 3) << "the cap covers it when pressed";
        EXPECT_EQ (pixel (down, 30, 11).getAlpha(), 0) << "the pressed cap starts 3 units lower";
        EXPECT_EQ (pixel (down, 30, 34).getAlpha(), 0) << "and its side ends where the unpressed one does";
        EXPECT_GT (pixel (up, 30, 32).getAlpha(), 200);
    }

    TEST (PaintingKit, FocusRingTakesTheSkinsColour)
    {
        const Accent accent {
            juce::Colour (0xff00c0ff), juce::Colour (0xff0000ff), juce::Colour (0xff0080c0), {}
        };
        for (const auto skin : { Skin::instrument, Skin::studio })
        {
            // applySkin changes state that later paints read, which is why the default skin is
            // applied again after the loop.
            applySkin (skin, accent);
            const auto image = test::render (60, 40, 2.0f,
                                             [] (juce::Graphics& g) {
                                                 drawFocusRing (g, { 10.0f, 10.0f, 40.0f, 20.0f }, 4.0f);
                                             });
            // The instrument skin draws the ring in the palette's text colour, the studio skin in
            // the accent's primary colour.
            const auto expected = skin == Skin::instrument ? currentPalette().text : accent.primary;
            // At scale 2, pixel (60, 14) is unit (30, 7), 3 units above the rectangle's top edge;
            // pixel (60, 40) is unit (30, 20), the rectangle's centre.
            EXPECT_LT (colourDistance (pixel (image, 60, 14), expected), 8) << "skin " << (int) skin;
            EXPECT_EQ (pixel (image, 60, 40).getAlpha(), 0) << "nothing inside";
        }
        applySkin (Skin::studio, defaultAccent());
    }

    // Deriving from LiveResizeScale gives the editor the liveResize flag and the paintScale field
    // that stablePaintScale reads and writes when painting the child.
    struct FakeEditor : juce::Component, LiveResizeScale
    {
    };

    TEST (PaintingKit, PaintScaleIsFrozenDuringALiveResize)
    {
        FakeEditor editor;
        juce::Component child;
        editor.addChildComponent (child);

        const auto scaleAt = [&] (float physical, const juce::Component& c)
        {
            auto result = 0.0f;
            test::render (4, 4, physical,
                          [&] (juce::Graphics& g) { result = stablePaintScale (g, c, 1.0f, 4.0f); });
            return result;
        };

        // With no resize in progress the context's scale of 2 is used as it is and stored in
        // editor.paintScale.
        EXPECT_FLOAT_EQ (scaleAt (2.0f, child), 2.0f);
        EXPECT_FLOAT_EQ (editor.paintScale, 2.0f);

        editor.liveResize = true;
        // While liveResize is set, the scale stored before the resize is returned instead of the
        // context's 3.
        EXPECT_FLOAT_EQ (scaleAt (3.0f, child), 2.0f) << "frozen at the scale the resize began with";

        editor.liveResize = false;
        EXPECT_FLOAT_EQ (scaleAt (3.0f, child), 3.0f);
        EXPECT_FLOAT_EQ (scaleAt (6.0f, child), 4.0f) << "clamped";

        juce::Component orphan;
        // A component with no LiveResizeScale ancestor still gets a scale within the limits: 0.5
        // is below the lower limit of 1.0 and gives 1.0.
        EXPECT_FLOAT_EQ (scaleAt (0.5f, orphan), 1.0f);
    }

    TEST (PaintingKit, SnappedImagesLandOnWholePhysicalPixels)
    {
        juce::Image block (juce::Image::ARGB, 8, 8, true);
        block.clear (block.getBounds(), juce::Colours::red);

        juce::Component parent;
        test::PaintedComponent child (40, 40,
                                      [&] (juce::Graphics& g, juce::Component& c) {
                                          snapToPhysicalPixels (g, c, block, { 4.3f, 2.2f }, 2.0f);
                                      });
        parent.setSize (60, 60);
        parent.addAndMakeVisible (child);
        child.setTopLeftPosition (3, 5);

        const auto image = test::snapshot (child, 2.0f);
        // Origin 3 + 4.3 = 7.3 in the parent -> 14.6 -> 15 physical pixels; 15 - 6 = 9 in the child's image.
        const auto ink = test::inkBounds (image);
        // The y offset works the same way as the x offset: 5 + 2.2 = 7.2 in the parent, which is
        // 14.4 and then 14 physical pixels; 14 - 10 = 4 in the child's image. The 8-pixel block
        // keeps its size and is fully opaque at both corners.
        EXPECT_EQ (ink, juce::Rectangle<int> (9, 4, 8, 8));
        EXPECT_EQ (pixel (image, 9, 4).getAlpha(), 255) << "no partial pixels at the edges";
        EXPECT_EQ (pixel (image, 16, 11).getAlpha(), 255);
    }

    TEST (PaintingKit, DragHandleWithALabelHasNoMetalCentre)
    {
        // Both handle forms are checked. At scale 2, pixel (40, 40) is the handle's centre (20,
        // 20).
        for (const auto form : { 1, 0 })
        {
            const auto handle = [form] (const juce::String& label)
            {
                return test::render (40, 40, 2.0f,
                                     [&] (juce::Graphics& g) {
                                         drawDragHandle (g, { 20.0f, 20.0f }, form, 6.5f, false, label, 0.0f);
                                     });
            };
            const auto metal = handle ({});
            // A label of a single space is enough to replace the bright metal centre with
            // near-black.
            const auto labelled = handle (" ");
            EXPECT_GT (pixel (metal, 40, 40).getBrightness(), 0.8f) << "form " << form;
            EXPECT_LT (colourDistance (pixel (labelled, 40, 40), colours::nearBlack), 4) << "form " << form;
        }
    }

    TEST (PaintingKit, IconsAreFittedAndCentredInTheirBox)
    {
        for (const auto& icon : { powerIcon(), emblemIcon() })
        {
            // Each icon path must already lie inside a 24 x 24 box before drawIcon fits it.
            EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 24.0f, 24.0f).contains (icon.getBounds()));
            const auto image = test::render (
                100, 60, 1.0f,
                [&] (juce::Graphics& g) {
                    drawIcon (g, icon, { 10.0f, 10.0f, 80.0f, 40.0f }, juce::Colours::white, 2.0f);
                });
            const auto ink = test::inkBounds (image);
            // The 80 x 40 box is centred on (50, 30); the ink must stay within a 44-pixel square
            // centred there, so the icon is fitted to the box's height and centred across its
            // width.
            EXPECT_TRUE (juce::Rectangle<int> (28, 8, 44, 44).contains (ink)) << ink.toString();
        }
    }
} // namespace
} // namespace tamber
