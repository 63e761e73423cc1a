// The output strip on the desktop with two knobs, fed through its level meter with frames driven by
// hand.
#include "widgets/OutputStrip.h"
#include "editor/paint/Colours.h"
#include "editor/paint/PlatePainter.h"
#include "editor/paint/Skins.h"
#include "widgets/Knob.h"

#include "PeerInput.h"
#include "TestImages.h"
#include "fixture/TestProcessor.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    /** The strip as the compressor's editor holds it: 76 x 536 with "Output" and "Mix", on the desktop. */
    struct Strip
    {
        explicit Strip (int height = 536)
        {
            // The window sits at a fixed desktop position and is 76 wide; only its height varies,
            // which is what the scale-mark test changes.
            window.setBounds (100, 40, 76, height);
            window.addAndMakeVisible (strip);
            // The strip fills the window, so strip coordinates and window coordinates differ only
            // by the window's desktop offset.
            strip.setBounds (window.getLocalBounds());
            // Emplaced only after the bounds and child are set, so the window goes onto the
            // desktop already at its final size with the strip inside.
            shown.emplace (window);
            // Built after the window is on the desktop, so the input object is made for a window
            // that is already shown.
            input.emplace (window);
            // Frame times are in seconds, one second ahead of the hi-res counter; each frame adds
            // its step, so the strip sees a steady clock that does not depend on how fast the test
            // runs.
            time = juce::Time::getMillisecondCounterHiRes() * 0.001 + 1.0;
        }

        /** One refresh after a block whose peak has the level, in both channels (none for silence). */
        void frame (std::optional<float> peakDb = std::nullopt, int channels = 2, double dt = 1.0 / 60.0)
        {
            // With no level there is no block at all, so the strip gets no new reading on this
            // refresh and its bars fall.
            if (peakDb.has_value())
            {
                // Each channel is silent except sample 400, so the block's peak in every channel
                // is exactly that one sample. For -6 dB it is a gain of about 0.501; levels at or
                // below -200 dB give a gain of 0.
                juce::AudioBuffer<float> block (channels, 800);
                block.clear();
                for (int c = 0; c < channels; ++c)
                    block.setSample (c, 400, juce::Decibels::decibelsToGain (*peakDb, -200.0f));
                meter.pushBlock (block);
            }
            // The clock moves before the refresh, so the default step of 1/60 s makes 60 frames
            // one second of meter time.
            strip.updateMeter (time += dt);
        }

        void frames (int count, std::optional<float> peakDb = std::nullopt)
        {
            for (int f = 0; f < count; ++f)
                frame (peakDb);
        }

        juce::Image snapshot (float scale, const juce::String& name)
        {
            const auto image = test::snapshot (strip, scale);
            test::savePng (image, "strip-" + name + "@" + juce::String ((int) scale) + ".png");
            return image;
        }

        // Declared first because the knobs below take its parameters and undo manager when they
        // are built; members are built in declaration order.
        test::TestProcessor processor;
        Knob output { processor.parameter ("output"), &processor.undoManager, "Output",
                      Knob::Style::bipolar };
        // The knobs and the meter are declared before the strip, so they exist when it is built
        // and are destroyed only after it.
        Knob mix { processor.parameter ("mix"), &processor.undoManager, "Mix", Knob::Style::unipolar };
        LevelMeterSource meter;
        juce::Component window;
        // Declared after the window, so it is destroyed before the window it is a child of.
        vesk::OutputStrip strip { meter, { &output, &mix }, "Peak" };
        // Optional so that both can be built in the constructor body after the layout. Declared
        // last, so they are destroyed first and the window leaves the desktop before the strip and
        // window go.
        std::optional<test::OnDesktop> shown;
        std::optional<test::PeerInput> input;
        double time = 0.0;
    };

    class OutputStripTest : public testing::Test
    {
    protected:
        // Each test starts on the black skin with the default accent, so the pixel and colour
        // checks always read one look.
        void SetUp() override { applySkin (Skin::black, defaultAccent()); }
    };

    // Accepts strong red with weak green and blue; the thresholds leave room for antialiased
    // edges.
    bool isRed (juce::Colour c) { return c.getRed() > 180 && c.getGreen() < 110 && c.getBlue() < 110; }

    /** Pixels of the area (component units) at the scale that the test accepts. */
    int countPixels (const juce::Image& image, juce::Rectangle<float> area, float scale,
                     const std::function<bool (juce::Colour)>& accept)
    {
        // The area is scaled into image pixels and rounded outwards, then clipped to the image, so
        // any part outside the picture is ignored. For example, {34, 65, 7, 7} at scale 2 becomes
        // {68, 130, 14, 14}.
        const auto r = (area * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        auto count = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                count += accept (pixels.getPixelColour (x, y)) ? 1 : 0;
        return count;
    }

    /** The first row from `from` down to `to` (image pixels) where the column differs between the images. */
    int firstDifferentRow (const juce::Image& a, const juce::Image& b, int x, int from, int to)
    {
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly),
            pb (b, juce::Image::BitmapData::readOnly);
        // Both ends of the range are searched; -1 means the column is the same in every row.
        for (int y = from; y <= to; ++y)
            if (pa.getPixelColour (x, y) != pb.getPixelColour (x, y))
                return y;
        return -1;
    }

    TEST_F (OutputStripTest, LaysOutTheMeterWindowAndTheKnobsFromTheBottom)
    {
        Strip s;
        const auto expectArea = [] (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
        {
            EXPECT_NEAR (actual.getX(), expected.getX(), 1e-4f);
            EXPECT_NEAR (actual.getY(), expected.getY(), 1e-4f);
            EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1e-4f);
            EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1e-4f);
        };
        // Meter window and readout are given in fractional units.
        expectArea (s.strip.getMeterArea(), { 25.6f, 83.2f, 44.0f, 214.4f });
        expectArea (s.strip.getReadoutArea(), { 11.6f, 32.8f, 52.8f, 20.8f });
        // The knobs are 86 high and stacked from the bottom: Mix ends at 522, 14 above the 536
        // bottom, and Output ends at 420, leaving 16 above Mix.
        EXPECT_EQ (s.output.getBounds(), juce::Rectangle<int> (8, 334, 60, 86));
        EXPECT_EQ (s.mix.getBounds(), juce::Rectangle<int> (8, 436, 60, 86));
        EXPECT_EQ (s.output.getParentComponent(), &s.strip);

        // Levels map onto 88 to 292.8 and are clamped at both ends, so +6 dB draws like 0 dB and
        // -90 dB like -60 dB. The mapping is not linear in dB: -6 dB sits 0.155 of the 204.8 span
        // down, and -24 dB sits 0.62 down.
        EXPECT_NEAR (s.strip.levelToY (0.0f), 88.0f, 1e-4f);
        EXPECT_NEAR (s.strip.levelToY (6.0f), 88.0f, 1e-4f);
        EXPECT_NEAR (s.strip.levelToY (-6.0f), 119.744f, 1e-3f);
        EXPECT_NEAR (s.strip.levelToY (-24.0f), 88.0f + 0.62f * 204.8f, 1e-3f);
        EXPECT_NEAR (s.strip.levelToY (-60.0f), 292.8f, 1e-4f);
        EXPECT_NEAR (s.strip.levelToY (-90.0f), 292.8f, 1e-4f);
    }

    TEST_F (OutputStripTest, BarTopsLandOnPhysicalPixelRows)
    {
        // A peak of -3 dB, then -6 dB: the bar settles at -6 while the hold line stays at -3.
        Strip s;
        // Taken before any frame, so these pictures hold the strip with nothing on the meter.
        const auto silent = std::array { s.snapshot (1.0f, "silent"), s.snapshot (2.0f, "silent") };
        s.frame (-3.0f);
        // Thirty frames is half a second, enough for the bar to settle at -6 dB and shorter than
        // the hold time.
        s.frames (30, -6.0f);
        ASSERT_FLOAT_EQ (s.strip.getChannel (0).levelDb, -6.0f);
        ASSERT_FLOAT_EQ (s.strip.getChannel (0).holdDb, -3.0f);

        // levelToY (-6) = 119.744: row 120 at scale 1, 119.5 (row 239) at scale 2.
        EXPECT_EQ (firstDifferentRow (silent[0], s.snapshot (1.0f, "bar"), 37, 110, 140), 120);
        // Column 75 at scale 2 is the same spot as column 37 at scale 1, inside the meter window;
        // the search range doubles with the scale as well.
        EXPECT_EQ (firstDifferentRow (silent[1], s.snapshot (2.0f, "bar"), 75, 220, 280), 239);
    }

    TEST_F (OutputStripTest, BarsFallAtFifteenDecibelsPerSecondAndHoldLinesWaitOneAndAHalfSeconds)
    {
        Strip s;
        s.frame (-6.0f);
        std::vector<float> levels, holds;
        for (int f = 1; f <= 216; ++f)
        {
            s.frame();
            // Bars are read on channel 0 and holds on channel 1; both channels get the same peak,
            // so each stands for both.
            levels.push_back (s.strip.getChannel (0).levelDb);
            holds.push_back (s.strip.getChannel (1).holdDb);
        }
        // levels[59] is the 60th silent frame, one second after the -6 dB peak: -6 - 15 = -21 dB.
        // levels[215] is 3.6 s: -6 - 54 = -60 dB.
        EXPECT_NEAR (levels[59], -21.0f, 1e-3f);
        EXPECT_NEAR (levels[215], -60.0f, 1e-3f) << "after 3.6 s";

        // The hold stays 1.5 s (90 frames, give or take the last one's rounding), then drops to the
        // bar and waits there as long again.
        const auto drop =
            (int) (std::find_if (holds.begin(), holds.end(), [] (float h) { return h != -6.0f; }) -
                   holds.begin());
        // The first frame whose hold is no longer -6 dB; 90 frames at 1/60 s make the 1.5 s hold.
        EXPECT_NEAR (drop, 89, 1);
        // After the hold time the hold line jumps down to where the bar is on that same frame.
        EXPECT_EQ (holds[(size_t) drop], levels[(size_t) drop]);
        // It then stays there another 1.5 s: still unchanged 88 frames later, lower 92 frames
        // later.
        EXPECT_EQ (holds[(size_t) drop + 88], holds[(size_t) drop]);
        EXPECT_LT (holds[(size_t) drop + 92], holds[(size_t) drop]);

        // Once bars and hold lines are at -60 dB or below, none is drawn.
        s.frames (100);
        ASSERT_LE (s.strip.getChannel (0).holdDb, -60.0f);
        // The fresh strip has never been fed, so its meter window is the picture with no bar and
        // no hold line.
        Strip fresh;
        const auto window = s.strip.getMeterArea().toNearestInt();
        EXPECT_TRUE (test::samePixels (s.snapshot (1.0f, "fallen").getClippedImage (window),
                                       fresh.snapshot (1.0f, "fresh").getClippedImage (window)));
    }

    TEST_F (OutputStripTest, ANonFinitePeakIsNoReadingAndTheBarsCarryOn)
    {
        // NaN and both infinities each get a strip of their own, so one case cannot leave state
        // behind for the next.
        for (const auto bad : { std::nanf (""), INFINITY, -INFINITY })
        {
            Strip s;
            s.frame (-6.0f);
            // A copy of channel 0 after the -6 dB peak, the reference for the bad frame.
            const auto before = s.strip.getChannel (0);

            juce::AudioBuffer<float> block (2, 800);
            block.clear();
            // Sample 100 of each channel carries the non-finite value; every other sample is zero.
            block.setSample (0, 100, bad);
            block.setSample (1, 100, bad);
            s.meter.pushBlock (block);
            s.frame();
            for (int c = 0; c < 2; ++c)
            {
                const auto& channel = s.strip.getChannel (c);
                // One frame at 1/60 s and 15 dB per second is a fall of 0.25 dB, the same as a
                // frame with no block.
                EXPECT_NEAR (channel.levelDb, before.levelDb - 15.0f / 60.0f, 1e-4f)
                    << bad << ": falls as without a reading";
                EXPECT_EQ (channel.holdDb, before.holdDb) << bad;
                EXPECT_FALSE (channel.clipped) << bad;
            }
            // The maximum shown in the readout is not raised by the bad block.
            EXPECT_EQ (s.strip.getMaxDb(), -6.0f) << bad;

            // Ordinary peaks afterwards are shown at once, as before.
            s.frame (-3.0f);
            EXPECT_NEAR (s.strip.getChannel (0).levelDb, -3.0f, 1e-3f) << bad;
            EXPECT_NEAR (s.strip.getChannel (1).holdDb, -3.0f, 1e-3f) << bad;
            EXPECT_NEAR (s.strip.getMaxDb(), -3.0f, 1e-3f) << bad;
        }
    }

    TEST_F (OutputStripTest, AFullScalePeakLightsTheLampAndReddensTheReadoutUntilAClick)
    {
        Strip s;
        // A 0 dB peak counts as clipping. The following two silent seconds show that the clip
        // flags and the 0 dB maximum stay after the bars have fallen.
        s.frame (0.0f);
        s.frames (120);
        EXPECT_TRUE (s.strip.getChannel (0).clipped);
        EXPECT_TRUE (s.strip.getChannel (1).clipped);
        EXPECT_EQ (s.strip.getMaxDb(), 0.0f);

        auto image = s.snapshot (1.0f, "clipped");
        EXPECT_GT (countPixels (image, s.strip.getReadoutArea(), 1.0f, isRed), 10) << "red readout";
        // The two lamps are 7 by 7 boxes above the meter, left at x 34 and right at x 54.
        EXPECT_GT (countPixels (image, { 34.0f, 65.0f, 7.0f, 7.0f }, 1.0f, isRed), 10) << "left lamp";
        EXPECT_GT (countPixels (image, { 54.0f, 65.0f, 7.0f, 7.0f }, 1.0f, isRed), 10) << "right lamp";

        // A click on a knob is the knob's; a click on the strip resets.
        s.input->click ({ 38.0f, 370.0f });
        EXPECT_TRUE (s.strip.getChannel (0).clipped);
        // y 310 lies between the meter window's bottom (297.6) and the Output knob's top (334), so
        // this click lands on the strip itself.
        s.input->click ({ 38.0f, 310.0f });
        EXPECT_FALSE (s.strip.getChannel (0).clipped);
        EXPECT_FALSE (s.strip.getChannel (1).clipped);
        // The reset puts the maximum back to -120 dB.
        EXPECT_EQ (s.strip.getMaxDb(), -120.0f);

        image = s.snapshot (1.0f, "reset");
        EXPECT_EQ (countPixels (image, s.strip.getReadoutArea(), 1.0f, isRed), 0);
        // One box round both lamps, so neither may show any red after the reset.
        EXPECT_EQ (countPixels (image, { 30.0f, 60.0f, 36.0f, 18.0f }, 1.0f, isRed), 0);
    }

    TEST_F (OutputStripTest, AMonoMeterDrivesBothBarsAndBothLamps)
    {
        Strip s;
        // A block with one channel; the meter reports one channel and the strip still fills both
        // of its bars from it.
        s.frame (0.0f, 1);
        EXPECT_EQ (s.meter.getNumChannels(), 1);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (s.strip.getChannel (c).levelDb, 0.0f) << c;
            EXPECT_TRUE (s.strip.getChannel (c).clipped) << c;
        }
        s.frames (10, -12.0f);
        // Later readings keep both bars equal.
        EXPECT_EQ (s.strip.getChannel (1).levelDb, s.strip.getChannel (0).levelDb);
    }

    TEST_F (OutputStripTest, SilenceShowsADashAndTheMaximumShowsOneDecimal)
    {
        // Measures the horizontal extent of bright pixels in the readout. With none it returns
        // -1000, which the check that the dash is wider than 0 catches.
        const auto readoutWidth = [] (Strip& s, const juce::String& name)
        {
            const auto image = s.snapshot (1.0f, name);
            auto lo = 1000, hi = -1;
            const auto area = s.strip.getReadoutArea().toNearestInt();
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (pixels.getPixelColour (x, y).getBrightness() > 0.6f)
                    {
                        lo = std::min (lo, x);
                        hi = std::max (hi, x);
                    }
            return hi - lo + 1;
        };

        Strip s;
        // Ten frames without a reading give the silent readout, the dash.
        s.frames (10);
        const auto dash = readoutWidth (s, "silence");
        s.frame (-6.0f);
        const auto number = readoutWidth (s, "minus6");
        EXPECT_GT (dash, 0);
        EXPECT_LT (dash, 10);
        // The readout for -6 dB, "−6.0", must be more than twice as wide as the dash.
        EXPECT_GT (number, 2 * dash) << "\u22126.0";
    }

    /** The rows of a column where two images differ, counted as runs. */
    int differingRuns (const juce::Image& a, const juce::Image& b, int x, int from, int to)
    {
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly),
            pb (b, juce::Image::BitmapData::readOnly);
        auto runs = 0;
        auto inRun = false;
        for (int y = from; y <= to; ++y)
        {
            const auto differs = pa.getPixelColour (x, y) != pb.getPixelColour (x, y);
            // A run starts on a differing row after an equal one, so a tick several rows thick
            // counts once.
            runs += differs && ! inRun ? 1 : 0;
            inRun = differs;
        }
        return runs;
    }

    TEST_F (OutputStripTest, TheScaleHasEightMarksAtTheBaseHeightAndFiveWhenShorter)
    {
        // At the 536 base height the scale has eight ticks; at 488 it has five.
        for (const auto& [height, marks] : { std::pair { 536, 8 }, std::pair { 488, 5 } })
        {
            Strip s (height);
            const auto image = s.snapshot (1.0f, "scale" + juce::String (height));
            PlateCache cache;
            // The same plate painted bare at the strip's size; where the strip's picture differs
            // from it in the column are the ticks.
            test::PaintedComponent plate (76, height,
                                          [&] (juce::Graphics& g, juce::Component& c)
                                          { drawPlate (cache, g, c, c.getLocalBounds(), 1, 37); });
            const auto bare = test::snapshot (plate, 1.0f);

            // The ticks are the only marks in column 23 beside the meter window.
            const auto area = s.strip.getMeterArea();
            // The meter area's fractional edges are truncated to whole rows for the search.
            EXPECT_EQ (differingRuns (image, bare, 23, (int) area.getY(), (int) area.getBottom()), marks)
                << height;
        }
    }

    /** Counts its paints and the area they covered. */
    struct PaintRecorder : juce::Component
    {
        void paintOverChildren (juce::Graphics& g) override
        {
            // Called on each paint of the recorder; its clip bounds are the area being repainted,
            // and the union gathers all of them.
            ++paints;
            painted = painted.getUnion (g.getClipBounds());
        }

        int paints = 0;
        juce::Rectangle<int> painted;
    };

    TEST_F (OutputStripTest, RefreshesRepaintOnlyTheMeterRegionAndOnlyWhileItMoves)
    {
        Strip s;
        // Everything a meter refresh repaints must fall inside this rectangle.
        EXPECT_EQ (s.strip.getMeterRegion(), juce::Rectangle<int> (7, 0, 67, 302));

        PaintRecorder recorder;
        s.strip.addAndMakeVisible (recorder);
        recorder.setBounds (s.strip.getLocalBounds());
        // The recorder covers the whole strip but takes no clicks, so it only watches.
        recorder.setInterceptsMouseClicks (false, false);
        ASSERT_TRUE (test::pumpUntil ([&] { return recorder.paints > 0; })) << "its first paint";

        // Repaints are painted at once, so none from one step is counted in the next, however
        // loaded the machine.
        auto& peer = *s.window.getPeer();
        const auto paintsAfter = [&] (int frames, std::optional<float> peakDb)
        {
            // Clears anything still pending first, so that only the repaints of these frames are
            // counted.
            peer.performAnyPendingRepaintsNow();
            recorder.paints = 0;
            recorder.painted = {};
            s.frames (frames, peakDb);
            peer.performAnyPendingRepaintsNow();
            return recorder.paints;
        };

        // A moving bar repaints at least once, and only inside the meter region.
        EXPECT_GT (paintsAfter (10, -6.0f), 0);
        EXPECT_TRUE (s.strip.getMeterRegion().contains (recorder.painted)) << recorder.painted.toString();
        paintsAfter (300, std::nullopt); // everything falls below the scale
        // With bars and holds already below the scale, further silent frames repaint nothing.
        EXPECT_EQ (paintsAfter (10, std::nullopt), 0);
    }
} // namespace
} // namespace tamber
