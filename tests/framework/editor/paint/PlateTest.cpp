/*
 * Tests the plate painting code. It covers the per-finish glass colour tables, textures and bodies
 * that depend only on seed and finish, NoiseGrid sizing and interpolation, a plate too small for
 * an inner face, and drawPlate's cache. The PlateDrawing fixture keeps one PlateCache and owner
 * component across a test's draws. This lets the cache tests check when drawPlate reuses
 * cache.image and when it renders again.
 */
#include "editor/paint/NoiseGrid.h"
#include "editor/paint/PlatePainter.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    juce::Image plateTexture (int seed, int finish = 0)
    {
        juce::Image texture (juce::Image::RGB, 160, 90, false);
        // The texture is painted with a PlateRandom built from the seed, so equal seeds give equal
        // textures.
        PlateRandom random (seed);
        paintPlateTexture (texture, 100.0f, 56.25f, 1.6f, finish, random);
        return texture;
    }

    TEST (Plate, GlassColourTablesPerFinish)
    {
        const juce::uint32 black[] = { 0xff18181b, 0xff0a0a0c, 0xff111114, 0xffe8eaf0, 0xffd6d8de,
                                       0xffcbcbd0, 0xff4d4d52, 0xff1b1b1e, 0xff070709, 0xff8c8c92,
                                       0xff36363c, 0xff0c0c0e, 0xff070709, 0xff141416 };
        const juce::uint32 purple[] = { 0xff201940, 0xff120e26, 0xff191334, 0xffded2ff, 0xffaac3ff,
                                        0xffc4b8f2, 0xff4b3f86, 0xff1a1533, 0xff07060d, 0xff8d84b3,
                                        0xff3a3360, 0xff0d0b18, 0xff07060f, 0xff141127 };
        // All fourteen entries of each finish's table are compared, with the index printed on
        // failure.
        for (size_t i = 0; i < 14; ++i)
        {
            EXPECT_EQ (glassColours (0)[i].getARGB(), black[i]) << i;
            EXPECT_EQ (glassColours (1)[i].getARGB(), purple[i]) << i;
        }
        // Finishes other than 0 and 1 get the very same table object as finish 0, so the check
        // compares addresses.
        EXPECT_EQ (&glassColours (2), &glassColours (0)) << "any other finish is black";
        EXPECT_EQ (&glassColours (-1), &glassColours (0));
    }

    TEST (Plate, TextureDependsOnlyOnItsSeed)
    {
        EXPECT_TRUE (test::samePixels (plateTexture (11), plateTexture (11)));
        EXPECT_FALSE (test::samePixels (plateTexture (11), plateTexture (37)));
        EXPECT_FALSE (test::samePixels (plateTexture (11, 0), plateTexture (11, 1)));

        const auto a = paintPlateBody (150, 80, 2.0f, 1, 37, { 45.0f, 6.4f }, 18.0f);
        const auto b = paintPlateBody (150, 80, 2.0f, 1, 37, { 45.0f, 6.4f }, 18.0f);
        EXPECT_TRUE (test::samePixels (a, b));
        // The body image is 32 units larger on each side, at 2 pixels per unit: (150 + 64) x 2 =
        // 428.
        EXPECT_EQ (a.getWidth(), (150 + 64) * 2);
        EXPECT_EQ (a.getHeight(), (80 + 64) * 2);
    }

    TEST (Plate, NoiseGridBlendsItsFourNeighbours)
    {
        PlateRandom random (5);
        const auto grid = NoiseGrid::make (100, 50, 10.0f, random);
        // A 100 x 50 area in cells of 10 holds 10 x 5 cells, and the grid has two more points than
        // that in each direction: 12 columns and 7 rows, stored row by row.
        EXPECT_EQ (grid.columns, 12);
        EXPECT_EQ (grid.values.size(), 12u * 7u);

        // On a grid point, sample returns that point's stored value exactly.
        EXPECT_FLOAT_EQ (grid.sample (3.0f, 2.0f), grid.values[2 * 12 + 3]);
        const auto left = grid.values[2 * 12 + 3], right = grid.values[2 * 12 + 4];
        EXPECT_FLOAT_EQ (grid.sample (3.5f, 2.0f), 0.5f * (left + right)) << "smoothstep is symmetric at 0.5";
        for (const auto v : grid.values)
        {
            EXPECT_GE (v, 0.0f);
            EXPECT_LT (v, 1.0f);
        }
    }

    TEST (Plate, ATinyPlateHasNoInnerFaceButStillItsBody)
    {
        // A 4 x 4 plate still gets the 32-unit margin: (4 + 64) x 2 = 136.
        const auto image = paintPlateBody (4, 4, 2.0f, 0, 11, { 1.2f, 6.4f }, 12.0f);
        EXPECT_EQ (image.getWidth(), 136);
        EXPECT_FALSE (test::inkBounds (image).isEmpty());
    }

    class PlateDrawing : public testing::Test
    {
    protected:
        juce::Image draw (float scale, juce::Rectangle<int> bounds, int finish = 1, int seed = 11)
        {
            // The image leaves 40 pixels past the plate's right and bottom edges, so the plate and
            // its shadow fit.
            return test::render (bounds.getRight() + 40, bounds.getBottom() + 40, scale,
                                 [&] (juce::Graphics& g)
                                 { drawPlate (cache, g, owner, bounds, finish, seed); });
        }

        PlateCache cache;
        juce::Component owner;
    };

    TEST_F (PlateDrawing, CacheIsReusedWithinItsScaleToleranceAndRenderedAgainPastIt)
    {
        const juce::Rectangle<int> bounds (40, 40, 150, 80);
        draw (2.0f, bounds);
        ASSERT_TRUE (cache.image.isValid());
        EXPECT_FLOAT_EQ (cache.scale, 2.0f);
        const auto first = cache.image;

        // A change of 0.004 in scale stays within the tolerance, while 2.02 is past it and the
        // cache's scale moves to 2.02.
        draw (2.004f, bounds);
        EXPECT_EQ (cache.image, first) << "2.004 reuses the image rendered at 2.0";

        draw (2.02f, bounds);
        EXPECT_NE (cache.image, first);
        EXPECT_FLOAT_EQ (cache.scale, 2.02f);

        const auto atNewScale = cache.image;
        // Finish, seed and size each make a new render, while position does not.
        draw (2.02f, bounds, 0);
        EXPECT_NE (cache.image, atNewScale) << "a new finish renders again";
        const auto black = cache.image;
        draw (2.02f, bounds, 0, 37);
        EXPECT_NE (cache.image, black) << "a new seed renders again";
        const auto seeded = cache.image;
        draw (2.02f, bounds.withWidth (151), 0, 37);
        EXPECT_NE (cache.image, seeded) << "a new size renders again";
        const auto wider = cache.image;
        draw (2.02f, bounds.withWidth (151).translated (7, 3), 0, 37);
        EXPECT_EQ (cache.image, wider) << "moving the plate only blits it elsewhere";

        draw (1.0f, bounds);
        // A context scale of 1.0 is raised to 2.0, which is within the tolerance of the cached
        // 2.0.
        EXPECT_FLOAT_EQ (cache.scale, 2.0f) << "plates render at no less than 2 pixels per unit";
    }

    TEST_F (PlateDrawing, NarrowPlatesGetSmallerChamfers)
    {
        // Design point (10, 4) of the plate: on the top-left bevel with a chamfer of 12, outside the body
        // (in its shadow) with a chamfer of 18.
        const auto probe = [&] (int width)
        {
            const auto image = draw (2.0f, { 40, 40, width, 80 });
            // The probe reads physical pixel (16, 6) from the plate's corner at scale 2. Widths
            // 119 and 120 fall on either side of the width where the chamfer changes.
            return image.getPixelAt (2 * 40 + 16, 2 * 40 + 6);
        };
        const auto narrow = probe (119);
        const auto wide = probe (120);
        EXPECT_GT (narrow.getBrightness(), 0.6f) << narrow.toDisplayString (true);
        EXPECT_LT (wide.getBrightness() * wide.getFloatAlpha(), 0.2f) << wide.toDisplayString (true);
    }
} // namespace
} // namespace tamber
