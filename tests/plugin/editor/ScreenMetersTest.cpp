// The band display's meters on made-up display refreshes, and what its painting shows of them.
#include "EditorFixture.h"

#include "editor/analyzer/AnalyzerSettings.h"

#include <cmath>

namespace ostrel::test
{
namespace
{
    using ScreenMeters = EditorFixture;

    /** The rows (in image pixels) of the bright lower edge of a band's reduction bar, which hangs from
        y 12 and reaches 82 at most, above the band's name. */
    juce::Range<int> barEdgeRows (const juce::Image& image, float x, float scale)
    {
        // The range stays empty until the first bright row; after that it takes the union, so a
        // dark gap between bright rows is counted too.
        juce::Range<int> rows;
        // The column and the rows are in image pixels, hence the multiplication by scale. At scale
        // 2 the scan covers rows 24 to 179, past the longest bar's edge at 82.
        for (int y = (int) (12.0f * scale); y < (int) (90.0f * scale); ++y)
            if (image.getPixelAt ((int) (x * scale), y).getBrightness() > 0.8f)
                rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith (y);
        return rows;
    }

    float brightness (const juce::Image& image, juce::Point<int> p)
    {
        return image.getPixelAt (p.x, p.y).getBrightness();
    }

    TEST_F (ScreenMeters, ReductionBarsFollowTheProcessorOnTheFrameClock)
    {
        setMeters (0, -6.0f, -120.0f);
        frame (1.0 / 60.0);
        // One step of an exponential approach with a 40 ms time constant: -6 * (1 - exp(-(1000 /
        // 60) / 40)) = -6 * 0.3407 ≈ -2.045 dB.
        EXPECT_NEAR (screen->getDisplayedReductionDb (0), -2.045f, 0.005f) << "40 ms over one 1/60 s frame";

        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto rows = barEdgeRows (tamber::test::snapshot (*screen, scale), 100.0f, scale);
            // The bar grows 7 px per dB, so 2.045 dB puts its edge about 14.3 px below its top at
            // 12.
            const auto length = 2.045f * 7.0f;
            // The edge rows are divided by scale and compared in display pixels. The bottom should
            // be near 26.8 with a bright edge about 1.5 px tall, within 1 px at either scale.
            EXPECT_NEAR ((float) rows.getEnd() / scale, 12.0f + length + 0.5f, 1.0f) << scale;
            EXPECT_NEAR ((float) rows.getStart() / scale, 12.0f + length - 1.0f, 1.0f) << scale;
        }

        setMeters (0, -25.0f, -120.0f);
        // Enough frames for the displayed reduction to settle on -25 dB.
        for (int i = 0; i < 60; ++i)
            frame();
        EXPECT_NEAR (screen->getDisplayedReductionDb (0), -25.0f, 0.01f);
        const auto rows = barEdgeRows (tamber::test::snapshot (*screen, 2.0f), 100.0f, 2.0f);
        // The bar stops at 10 dB however deep the reduction, so its length is 10 * 7 = 70 px.
        EXPECT_NEAR ((float) rows.getEnd() / 2.0f, 12.0f + 70.0f + 0.5f, 0.5f) << "10 dB at most: 70 px";

        hostSets ("b1_bypass", 1.0f);
        frame();
        EXPECT_EQ (screen->getStatusText (0), "BYPASS");
        // A bypassed band's bar is not drawn at all, so no bright row is found.
        EXPECT_TRUE (barEdgeRows (tamber::test::snapshot (*screen, 2.0f), 100.0f, 2.0f).isEmpty());
    }

    TEST_F (ScreenMeters, OneBadMeterFrameIsDroppedAndTheBarsAndTicksCarryOn)
    {
        // Each bad value is tried in turn, after the meters have settled on finite values again.
        for (const auto bad : { std::nanf (""), INFINITY, -INFINITY })
        {
            setMeters (1, -6.0f, -30.0f);
            for (int i = 0; i < 300; ++i)
                frame();
            ASSERT_NEAR (screen->getDisplayedReductionDb (1), -6.0f, 0.01f);
            ASSERT_NEAR (screen->getDisplayedLevelDb (1), -30.0f, 0.01f);

            // The reduction and the level both get the bad value in the same frame.
            setMeters (1, bad, bad);
            frame();
            EXPECT_NEAR (screen->getDisplayedReductionDb (1), -6.0f, 0.01f)
                << bad << ": the last finite value";
            // NaN compares false with everything, so NaN and plus infinity both take this branch;
            // only minus infinity skips it.
            if (! (bad < 0.0f)) // a level of minus infinity is silence, which the display shows
            {
                EXPECT_NEAR (screen->getDisplayedLevelDb (1), -30.0f, 0.01f) << bad;
            }
            // The expected text starts with U+2212, the minus sign, in UTF-8. The literal is split
            // because a \x escape would otherwise swallow the following hex digit 6.
            EXPECT_EQ (screen->getReadout (1), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                                     "6.0 dB")))
                << bad;

            // Then ordinary frames: back within the meters' own time constants (40 ms, 30 ms up).
            setMeters (1, -3.0f, -10.0f);
            // At 1/60 s a frame, 15 frames are 250 ms. The reduction's remaining 3 dB shrinks by
            // exp(-250 / 40) to about 0.006 dB, and the level's 20 dB by exp(-250 / 30) to about
            // 0.005 dB, both inside 0.01.
            for (int i = 0; i < 15; ++i)
                frame();
            EXPECT_NEAR (screen->getDisplayedReductionDb (1), -3.0f, 0.01f) << bad;
            EXPECT_NEAR (screen->getDisplayedLevelDb (1), -10.0f, 0.01f) << bad;
        }

        // And the tick is drawn again: a bright 22 x 2 px mark at the level's height in the column
        // (bright, for the level lies above the threshold).
        const auto image = tamber::test::snapshot (*screen, 1.0f);
        // The middle of band 1's column, between its two edges.
        const auto x = (screen->bandEdgeX (1) + screen->bandEdgeX (2)) / 2.0f;
        const auto y = screen->yForDb (-10.0f);
        EXPECT_GT (image.getPixelAt ((int) x, (int) std::floor (y)).getBrightness(), 0.7f);
        // 8 px above the tick is dark, so the bright pixel is the tick itself and not a wider
        // fill.
        EXPECT_LT (image.getPixelAt ((int) x, (int) std::floor (y) - 8).getBrightness(), 0.4f);
    }

    TEST_F (ScreenMeters, BypassedAndSilencedBandsAreDimmed)
    {
        // A point of the (selected) Low column away from lines, labels and handles.
        const juce::Point<int> inLow (50, 300), inHighMid (600, 300);
        // Brightness is taken as a ratio to this undimmed picture, so the checks measure the
        // dimming rather than the colours underneath.
        const auto plain = tamber::test::snapshot (*screen, 1.0f);

        const auto ratio = [&] (const juce::Image& image, juce::Point<int> p)
        { return brightness (image, p) / brightness (plain, p); };

        hostSets ("b1_bypass", 1.0f);
        // Bypass dims Low to about two thirds of its brightness.
        EXPECT_NEAR (ratio (tamber::test::snapshot (*screen, 1.0f), inLow), 0.66f, 0.03f);
        // Set back so that the solo below is the only change.
        hostSets ("b1_bypass", 0.0f);

        hostSets ("b3_solo", 1.0f);
        const auto soloed = tamber::test::snapshot (*screen, 1.0f);
        // Soloing b3, which is band index 2, silences Low; Low dims less than under a bypass, and
        // High Mid itself stays as it was.
        EXPECT_NEAR (ratio (soloed, inLow), 0.74f, 0.03f) << "silenced by another band's solo";
        EXPECT_NEAR (ratio (soloed, inHighMid), 1.0f, 0.02f);
        // At x 600, row 1 is dark without the solo and bright with it.
        EXPECT_GT (brightness (soloed, { 600, 1 }), 0.85f) << "the solo frame's top bar";
        EXPECT_LT (brightness (plain, { 600, 1 }), 0.3f);
        EXPECT_TRUE (screen->getStatusText (2).startsWith ("SOLO  "));
        // A band that is neither soloed nor bypassed shows its readout as its status line.
        EXPECT_EQ (screen->getStatusText (1), screen->getReadout (1));
    }

    TEST_F (ScreenMeters, ReadoutHoldsTheDeepestReductionOfTheLastSecondAndAHalf)
    {
        // Zero reduction is written without a minus sign.
        EXPECT_EQ (screen->getReadout (1), "0.0 dB");
        setMeters (1, -6.0f, -120.0f);
        frame();
        setMeters (1, 0.0f, -120.0f);

        // Recomputed at most four times a second, then held for 1.5 s after the peak.
        const auto minus6 = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                  "6.0 dB"));
        // Up to 15 frames, a quarter second at 60 frames a second, for a recompute to pick up the
        // -6 dB peak. framesAfterPeak goes on counting from there.
        int framesAfterPeak = 0;
        for (; screen->getReadout (1) != minus6 && framesAfterPeak < 15; ++framesAfterPeak)
            frame();
        EXPECT_EQ (screen->getReadout (1), minus6);
        // Through frame 88 after the peak, about 1.5 s at 60 frames a second, the peak must still
        // show, even though the meter went back to 0 dB at once.
        for (; framesAfterPeak < 89; ++framesAfterPeak)
        {
            frame();
            ASSERT_EQ (screen->getReadout (1), minus6) << "frame " << framesAfterPeak;
        }
        // 17 more frames cover the hold's end plus up to a quarter second's wait for the next
        // recompute.
        for (int i = 0; i < 17; ++i)
            frame();
        EXPECT_EQ (screen->getReadout (1), "0.0 dB") << "dropped, then a quarter second at most";

        EXPECT_EQ (OstrelScreen::frequencyReadout (12345.0f), "12.3 kHz");
        EXPECT_EQ (OstrelScreen::frequencyReadout (1234.0f), "1.23 kHz");
        // Three significant figures: 999.6 rounds to 1000 and stays in Hz rather than becoming
        // 1.00 kHz.
        EXPECT_EQ (OstrelScreen::frequencyReadout (999.6f), "1000 Hz");
    }

    TEST_F (ScreenMeters, FrameStepsAreOneSixtiethFirstThenLimitedToATenthAndNeverNegative)
    {
        // A screen of its own, so its first updateMeters call has no earlier time to step from.
        OstrelScreen fresh (processor);
        fresh.setSize (872, 556);
        setMeters (0, -6.0f, -120.0f);

        fresh.updateMeters (5.0);
        // The first step is 1/60 s whatever time is passed in: -6 * (1 - exp(-16.67 / 40)) ≈
        // -2.045.
        EXPECT_NEAR (fresh.getDisplayedReductionDb (0), -6.0f * (1.0f - std::exp (-1000.0f / 60.0f / 40.0f)),
                     1e-4f);

        const auto afterFirst = fresh.getDisplayedReductionDb (0);
        fresh.updateMeters (5.5);
        // This call comes 0.5 s after the first, but the step is held to 100 ms. It covers a
        // factor of 1 - exp(-2.5) ≈ 0.918 of the remaining distance.
        EXPECT_NEAR (fresh.getDisplayedReductionDb (0),
                     afterFirst + (-6.0f - afterFirst) * (1.0f - std::exp (-100.0f / 40.0f)), 1e-4f);

        const auto afterSecond = fresh.getDisplayedReductionDb (0);
        fresh.updateMeters (5.4);
        // A time earlier than the last counts as no step at all, so the value stays exactly the
        // same.
        EXPECT_FLOAT_EQ (fresh.getDisplayedReductionDb (0), afterSecond);

        // Levels rise with 30 ms and fall with 320 ms, floored at -66 dB.
        setMeters (2, 0.0f, -10.0f);
        fresh.updateMeters (5.4 + 1.0 / 60.0);
        EXPECT_NEAR (fresh.getDisplayedLevelDb (2),
                     -66.0f + 56.0f * (1.0f - std::exp (-1000.0f / 60.0f / 30.0f)), 1e-3f);
        // The rest of the second, so the level reaches -10 dB before it falls.
        for (int i = 2; i < 60; ++i)
            fresh.updateMeters (5.4 + i / 60.0);
        setMeters (2, 0.0f, -120.0f);
        // This call comes 1/60 s after the last update at 5.4 + 59/60. The target -120 lies below
        // the floor, so the fall is toward -66: -10 - 56 * (1 - exp(-16.67 / 320)) ≈ -12.8.
        fresh.updateMeters (6.4);
        EXPECT_NEAR (fresh.getDisplayedLevelDb (2),
                     -10.0f - 56.0f * (1.0f - std::exp (-1000.0f / 60.0f / 320.0f)), 1e-2f);
    }

    TEST_F (ScreenMeters, GridIsRenderedOncePerSizePhysicalScaleAndAnalyzerRange)
    {
        // The brightest pixel of the grid where the -72 dB label sits with the analyzer's own range.
        const auto labelInk = [this]
        {
            // The grid cache can be larger than the display; s brings the label's display
            // coordinates into the cache's pixels.
            const auto& grid = screen->getGridCache();
            const auto s = (float) grid.getWidth() / 872.0f;
            auto most = 0.0f;
            for (int y = (int) (462.0f * s); y < (int) (473.0f * s); ++y)
                for (int x = (int) (6.0f * s); x < (int) (30.0f * s); ++x)
                    most = juce::jmax (most, grid.getPixelAt (x, y).getBrightness());
            return most;
        };

        tamber::test::snapshot (*screen, 1.0f);
        const auto first = screen->getGridCache();
        // At scale 1 the cache is already rendered twice as wide, 1744 px.
        EXPECT_EQ (first.getWidth(), 872 * 2) << "rendered at 2 at least";
        EXPECT_GT (labelInk(), 0.4f);

        tamber::test::snapshot (*screen, 2.0f);
        // juce::Image's == compares shared pixel data, so this checks that the same render is
        // reused rather than a new, identical one.
        EXPECT_TRUE (screen->getGridCache() == first) << "the same render serves scales 1 and 2";

        tamber::test::snapshot (*screen, 3.0f);
        const auto third = screen->getGridCache();
        EXPECT_FALSE (third == first);
        // Above scale 2 it renders at the scale itself.
        EXPECT_EQ (third.getWidth(), 872 * 3);

        tamber::setAnalyzerRange (60.0f);
        tamber::test::snapshot (*screen, 3.0f);
        // A new analyzer range re-renders even at an unchanged scale.
        EXPECT_FALSE (screen->getGridCache() == third);
        // With a 60 dB range, the -72 dB guide and its label are not drawn.
        EXPECT_LT (labelInk(), 0.2f) << "the -72 dB guide lies below the plot";
        // Reset so that later snapshots use the default range again.
        tamber::resetAnalyzerSettings();

        screen->setSize (872, 500);
        tamber::test::snapshot (*screen, 3.0f);
        // A new size re-renders; the cache's height in pixels is the height times the scale.
        EXPECT_EQ (screen->getGridCache().getHeight(), 500 * 3);
    }

    TEST_F (ScreenMeters, PaintedGridFollowsEachRenderAtScalesThatResampleIt)
    {
        // The brightest pixel where the -72 dB label sits, in a snapshot of the screen at the scale.
        const auto labelInk = [this] (float scale)
        {
            const auto image = tamber::test::snapshot (*screen, scale);
            auto most = 0.0f;
            for (int y = (int) (462.0f * scale); y < (int) (473.0f * scale); ++y)
                for (int x = (int) (6.0f * scale); x < (int) (30.0f * scale); ++x)
                    most = juce::jmax (most, image.getPixelAt (x, y).getBrightness());
            return most;
        };

        // Scale 1.5 resamples the 2x render. Going back to 1 afterwards checks that each new
        // render is painted, not one left over from 1.5.
        for (const auto scale : { 1.0f, 1.5f, 1.0f })
        {
            EXPECT_GT (labelInk (scale), 0.4f) << scale;
            tamber::setAnalyzerRange (60.0f);
            // The painted image must follow the new render at once, even where the grid is
            // resampled.
            EXPECT_LT (labelInk (scale), 0.2f) << "the grid rendered without the -72 dB guide, at " << scale;
            tamber::resetAnalyzerSettings();
            EXPECT_GT (labelInk (scale), 0.4f) << scale;
        }
    }

    /** A transparent child that counts how often it is painted. */
    struct PaintCounter : juce::Component
    {
        int paints = 0;
        // It takes no clicks, so it never stands between the mouse and the screen.
        PaintCounter() { setInterceptsMouseClicks (false, false); }
        // It paints nothing, so it adds no ink; it only counts.
        void paint (juce::Graphics&) override { ++paints; }
    };

    TEST_F (ScreenMeters, RepaintsOnlyWhenSomethingMovedAndNeverUnderThePlate)
    {
        PaintCounter outside, covered;
        screen->addAndMakeVisible (outside);
        screen->addAndMakeVisible (covered);
        outside.setBounds (20, 20, 40, 40);
        // covered spans y 450 to 490, far below outside, where the test expects no repaints.
        covered.setBounds (300, 450, 40, 40);
        // Both must have painted once first, so that later counts start from a fully painted
        // screen.
        ASSERT_TRUE (tamber::test::pumpUntil ([&] { return outside.paints > 0 && covered.paints > 0; }));

        // The paints a change makes: waited for while the part outside the plate must paint, and a
        // short settle where nothing may.
        const auto paintsAfter = [&] (std::function<void()> change, bool paintsOutside)
        {
            // Counts restart for each change.
            outside.paints = covered.paints = 0;
            change();
            if (paintsOutside)
                tamber::test::pumpUntil ([&] { return outside.paints > 0; });
            else
                EXPECT_TRUE (tamber::test::pumpUntilTimersHaveRun (40)); // a frame of the 60 Hz frame clock
            return std::pair { outside.paints, covered.paints };
        };

        // With the meters unchanged, nothing repaints during one frame's wait.
        EXPECT_EQ (paintsAfter ([&] { frame(); }, false), std::pair (0, 0)) << "nothing moved";
        EXPECT_GT (paintsAfter (
                       [&]
                       {
                           setMeters (0, -3.0f, -120.0f);
                           frame();
                       },
                       true)
                       .first,
                   0);
        // Going from -3 back to -6 dB moves the bar, yet nothing under the plate repaints.
        EXPECT_EQ (paintsAfter (
                       [&]
                       {
                           setMeters (0, -6.0f, -120.0f);
                           frame();
                       },
                       true)
                       .second,
                   0);
        EXPECT_GT (paintsAfter (
                       [&]
                       {
                           // The solo is set on the processor, not through the screen, and still
                           // causes a repaint.
                           processor.bandParams[3].solo->setValueNotifyingHost (1.0f);
                           frame();
                       },
                       true)
                       .first,
                   0)
            << "a solo from elsewhere";
        // The counters are locals destroyed at the end of the test, so they leave the screen
        // first.
        screen->removeChildComponent (&outside);
        screen->removeChildComponent (&covered);
    }
} // namespace
} // namespace ostrel::test
