// The band display's geometry on its own, with no window: the mappings there and back at any size,
// the spread of the drawn crossovers and the limits they set each other, and where the handles sit.
#include "editor/screen/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace ostrel::test
{
namespace
{
    // The crossover parameters' ranges.
    const std::array<juce::Range<float>, 3> ranges {
        { { 30.0f, 500.0f }, { 200.0f, 5000.0f }, { 1500.0f, 16000.0f } }
    };

    // Sets the bounds first, then crossovers 0, 1 and 2 from the array in index order. It returns
    // the geometry by value, so each check gets its own.
    ScreenGeometry geometryOf (juce::Rectangle<int> bounds, std::array<float, 3> crossoversHz)
    {
        ScreenGeometry geometry;
        geometry.setBounds (bounds);
        for (int i = 0; i < 3; ++i)
            geometry.setCrossover (i, crossoversHz[(size_t) i]);
        return geometry;
    }

    TEST (ScreenGeometry, FrequenciesAndLevelsMapToPixelsAndBackAtEverySize)
    {
        // The reference 872 x 556, about six tenths of it, and exactly twice it. A mapping that
        // held at only one size would fail here.
        for (const auto& bounds : { juce::Rectangle<int> (872, 556), { 523, 334 }, { 1744, 1112 } })
        {
            SCOPED_TRACE (bounds.toString());
            const auto g = geometryOf (bounds, { 120.0f, 1000.0f, 6000.0f });

            EXPECT_NEAR (g.xForHz (20.0f), 0.0f, 1.0e-3f);
            EXPECT_NEAR (g.xForHz (20000.0f), (float) bounds.getWidth(), 1.0e-3f);
            // The geometric mean of 20 Hz and 20 kHz is about 632 Hz. Landing it at half the width
            // is what shows the x axis is logarithmic rather than linear.
            EXPECT_NEAR (g.xForHz (std::sqrt (20.0f * 20000.0f)), (float) bounds.getWidth() / 2.0f, 1.0e-2f);
            // The round trip's tolerance grows with the frequency: 1e-5 of it, so 0.2 Hz at 19999
            // Hz.
            for (const auto hz : { 20.0f, 31.5f, 120.0f, 999.9f, 1000.0f, 6000.0f, 19999.0f })
                EXPECT_NEAR (g.hzForX (g.xForHz (hz)), hz, hz * 1.0e-5f) << hz;

            // 0 dB 132 px from the top and -60 dB 10 px above the plate panel, whatever the height.
            EXPECT_FLOAT_EQ (g.yForDb (0.0f), 132.0f);
            EXPECT_NEAR (g.yForDb (-60.0f), g.getPlateTop() - 10.0f, 1.0e-3f);
            for (const auto db : { 0.0f, -0.05f, -20.0f, -59.9f, -60.0f })
                EXPECT_NEAR (g.dbForY (g.yForDb (db)), db, 1.0e-4f) << db;

            // The analyzer's 0 dB 30 px below the top, its full height 96 / 1.05 dB.
            const auto top = g.getAnalyzerTopDb(), bottom = g.getAnalyzerBottomDb();
            // top * height / (top - bottom) is how far 0 dB lies below the top when the analyzer's
            // range spans the whole height. The span is fixed at about 91.43 dB, so 30 px means a
            // top of about 4.93 dB at 556 px and about 8.21 dB at 334 px.
            EXPECT_NEAR (top * (float) bounds.getHeight() / (top - bottom), 30.0f, 1.0e-3f);
            EXPECT_NEAR (top - bottom, 96.0f / 1.05f, 1.0e-3f);
        }
    }

    TEST (ScreenGeometry, DrawnCrossoversAreSpreadAndLimitTheirNeighbours)
    {
        struct Case
        {
            const char* name;
            std::array<float, 3> reported, drawn;
            std::array<juce::Range<float>, 3> limits;
        };
        // The expected values keep a ratio of 1.26 between drawn neighbours: 400 * 1.26 = 504, 450
        // * 1.26 = 567, 5000 * 1.26 = 6300. Each limit is a neighbour's drawn value times or
        // divided by 1.26, cut to the range, as in 6000 / 1.26 = 4761.905 and 1500 / 1.26 =
        // 1190.476.
        const Case cases[] = {
            { "the defaults",
              { 120.0f, 1000.0f, 6000.0f },
              { 120.0f, 1000.0f, 6000.0f },
              { { { 30.0f, 500.0f }, { 200.0f, 4761.905f }, { 1500.0f, 16000.0f } } } },
            { "the first two overlapping",
              { 400.0f, 450.0f, 6000.0f },
              { 400.0f, 504.0f, 6000.0f },
              { { { 30.0f, 400.0f }, { 504.0f, 4761.905f }, { 1500.0f, 16000.0f } } } },
            { "the first two at one frequency",
              { 450.0f, 450.0f, 1500.0f },
              { 450.0f, 567.0f, 1500.0f },
              { { { 30.0f, 450.0f }, { 567.0f, 1190.476f }, { 1500.0f, 16000.0f } } } },
            { "the second above the third",
              { 500.0f, 5000.0f, 1500.0f },
              { 500.0f, 5000.0f, 6300.0f },
              { { { 30.0f, 500.0f }, { 630.0f, 5000.0f }, { 6300.0f, 16000.0f } } } },
        };

        // Both ends must be within 0.01 Hz, since the limits come from products and quotients and
        // won't match exactly.
        const auto near = [] (juce::Range<float> a, juce::Range<float> b) {
            return std::abs (a.getStart() - b.getStart()) < 0.01f &&
                   std::abs (a.getEnd() - b.getEnd()) < 0.01f;
        };

        for (const auto& c : cases)
        {
            const auto g = geometryOf ({ 872, 556 }, c.reported);
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_NEAR (g.getDrawnCrossoverHz (i), c.drawn[(size_t) i], 0.01f) << c.name << ", " << i;
                const auto limits = g.crossoverLimits (i, ranges[(size_t) i]);
                EXPECT_TRUE (near (limits, c.limits[(size_t) i]))
                    << c.name << ", " << i << ": " << limits.getStart() << " .. " << limits.getEnd();
            }
        }

        // Where the neighbours leave no room, the whole range.
        const auto g = geometryOf ({ 872, 556 }, { 1000.0f, 1100.0f, 1600.0f });
        // Here the drawn middle crossover is 1000 * 1.26 = 1260 Hz. Its lower limit would be 1260
        // and its upper min(1000, 1600 / 1.26 ≈ 1269.8) = 1000, so the start lies above the end
        // and the whole range comes back instead.
        EXPECT_EQ (g.crossoverLimits (1, { 200.0f, 1000.0f }), juce::Range<float> (200.0f, 1000.0f));
    }

    TEST (ScreenGeometry, DiamondsSitLeftOfTheirBandsRightEdgesButNeverLeftOfTheirCentres)
    {
        // Band 1 between 1000 and 1260 Hz is 29 px wide: its diamond sits at its centre.
        auto g = geometryOf ({ 872, 556 }, { 1000.0f, 1100.0f, 6000.0f });
        g.setThreshold (0, -20.0f);
        g.setThreshold (1, -60.0f);

        // Band 0 is wide, so its diamond sits the full 18 px left of its right edge.
        EXPECT_NEAR (g.thresholdHandle (0).x, g.bandEdgeX (1) - 18.0f, 1.0e-3f);
        EXPECT_NEAR (g.thresholdHandle (0).y, g.yForDb (-20.0f), 1.0e-3f);
        // Band 1 is less than twice 18 px wide, so its right edge minus 18 would fall left of its
        // centre; the next check shows the centre wins.
        EXPECT_LT (g.bandEdgeX (2) - g.bandEdgeX (1), 36.0f);
        EXPECT_NEAR (g.thresholdHandle (1).x, (g.bandEdgeX (1) + g.bandEdgeX (2)) / 2.0f, 1.0e-3f);
        // -60 dB, the bottom of the threshold scale, sits 10 px above the plate.
        EXPECT_NEAR (g.thresholdHandle (1).y, g.getPlateTop() - 10.0f, 1.0e-3f);
        // Band 3's right edge is the full width, so its diamond is at 872 - 18.
        EXPECT_NEAR (g.thresholdHandle (3).x, 872.0f - 18.0f, 1.0e-3f);

        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR (g.crossoverHandle (i).x, g.bandEdgeX (i + 1), 1.0e-3f) << i;
            // Every circle sits at 52% of the height: 0.52 * 556 = 289.12.
            EXPECT_NEAR (g.crossoverHandle (i).y, 0.52f * 556.0f, 1.0e-3f) << i;
        }
    }
} // namespace
} // namespace ostrel::test
