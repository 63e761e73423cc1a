// The analyzer display on the desktop, fed through its FIFOs with frames driven by hand.
#include "editor/analyzer/SpectrumAnalyzer.h"
#include "editor/analyzer/AnalyzerSettings.h"
#include "editor/paint/Skins.h"
#include "editor/platform/RendererState.h"

#include "PeerInput.h"
#include "Signals.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // SetUp applies this accent with the studio skin, so curves drawn in the accent are what
    // isAccent recognises.
    const Accent redAccent { juce::Colour (0xffff2020), juce::Colour (0xffff2020),
                             juce::Colours::transparentBlack, juce::Colour (0xff202020) };

    /** What one pixel column of a snapshot shows: its topmost ink and its strongest pixel. */
    struct Column
    {
        int top = -1; // -1: no ink
        // A default colour has alpha 0, so any pixel with alpha above 0 replaces it.
        juce::Colour strongest;
    };

    // Scans the column from top to bottom. The first pixel with alpha above 8 sets top. The most
    // opaque pixel, the first of any equals, becomes strongest.
    Column column (const juce::Image& image, int x)
    {
        Column c;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto p = pixels.getPixelColour (x, y);
            // Alpha up to 8 counts as no ink, so faint anti-aliased fringes do not raise the top.
            if (p.getAlpha() > 8 && c.top < 0)
                c.top = y;
            if (p.getAlpha() > c.strongest.getAlpha())
                c.strongest = p;
        }
        return c;
    }

    // isAccent needs a nearly opaque pixel with high red and little green; isFaint needs a
    // translucent pixel (alpha 9 to 59) with high green.
    bool isAccent (juce::Colour c) { return c.getAlpha() > 180 && c.getRed() > 200 && c.getGreen() < 90; }
    bool isFaint (juce::Colour c) { return c.getAlpha() > 8 && c.getAlpha() < 60 && c.getGreen() > 200; }

    /** The strongest pixel of the columns around x. */
    juce::Colour strongestNear (const juce::Image& image, int x, int halfWidth = 4)
    {
        juce::Colour best;
        for (int i = x - halfWidth; i <= x + halfWidth; ++i)
            if (const auto c = column (image, i).strongest; c.getAlpha() > best.getAlpha())
                best = c;
        return best;
    }

    /** An analyzer 872 x 556 in a window on the desktop, its FIFOs fed with 800 samples of 48 kHz per
        frame.
    */
    struct Screen
    {
        // Passing false leaves that FIFO out of the analyzer, which gives an analyzer with a
        // single curve.
        explicit Screen (bool withPre = true, bool withPost = true)
            : analyzer (withPre ? &pre : nullptr, withPost ? &post : nullptr)
        {
            // 48 kHz makes the 800 samples pushed per frame exactly one 60 Hz frame's worth: 48000
            // / 60 = 800.
            pre.sampleRate = post.sampleRate = 48000.0;
            window.setBounds (40, 40, 872, 556);
            window.addAndMakeVisible (analyzer);
            analyzer.setBounds (window.getLocalBounds());
            analyzer.setShowGrid (false);
            // Emplaced only after the window has its bounds and child; shown keeps the window on
            // the desktop for the Screen's lifetime.
            shown.emplace (window);
            // Made-up frame times, after the real ones the desktop window may have delivered.
            time = juce::Time::getMillisecondCounterHiRes() * 0.001 + 1.0;
        }

        void run (double seconds)
        {
            // At 60 frames a second, run (1.0) drives 60 frames and run (0.5) drives 30.
            for (int f = 0; f < (int) std::lround (seconds * 60.0); ++f)
                frame();
        }

        void frame (double dt = 1.0 / 60.0)
        {
            // Both FIFOs get a block on every frame, before onFrame reads them.
            push (pre, preSignal);
            push (post, postSignal);
            // The time advances by exactly dt, so the analyzer's timing depends only on the frames
            // driven.
            time += dt;
            analyzer.onFrame (time);
        }

        juce::Image snapshot (float scale, const juce::String& name)
        {
            const auto image = test::snapshot (analyzer, scale);
            test::savePng (image, "analyzer-" + name + "@" + juce::String ((int) scale) + ".png");
            return image;
        }

        static void push (AnalyzerFifo& fifo, test::Signal* signal)
        {
            juce::AudioBuffer<float> block (1, 800);
            for (int i = 0; i < 800; ++i)
                block.setSample (0, i, signal != nullptr ? signal->next() : 0.0f);
            fifo.push (block);
        }

        AnalyzerFifo pre, post;
        juce::Component window;
        SpectrumAnalyzer analyzer;
        // Signals are not owned: set them after construction and keep them alive while frames run.
        test::Signal* preSignal = nullptr;
        test::Signal* postSignal = nullptr;
        std::optional<test::OnDesktop> shown;
        double time = 0.0;
    };

    class SpectrumAnalyzerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The settings are process-wide, so each test starts and ends with the defaults and
            // cannot affect the next.
            resetAnalyzerSettings();
            applySkin (Skin::studio, redAccent);
        }
        void TearDown() override { resetAnalyzerSettings(); }
    };

    TEST_F (SpectrumAnalyzerTest, ASineShowsItsPeakWhereItsFrequencyLies)
    {
        Screen screen;
        test::Sine sine (48000.0, 1000.0, 0.25);
        screen.postSignal = &sine;
        screen.run (1.0);
        // The number of points for the 872 px width: 436, half the width.
        ASSERT_EQ (screen.analyzer.getNumPoints(), 436);

        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = screen.snapshot (scale, "sine");
            // The peak is the column whose ink starts highest. peakY starts below the image, so
            // the first inked column always wins.
            auto peakX = -1, peakY = image.getHeight();
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto c = column (image, x); c.top >= 0 && c.top < peakY)
                {
                    peakX = x;
                    peakY = c.top;
                }
            // Dividing by scale compares positions in component units: the 1 kHz peak must lie
            // within 3 of x 494 at both scales.
            EXPECT_NEAR ((float) peakX / scale, 494.0f, 3.0f) << "scale " << scale;
            EXPECT_TRUE (isAccent (column (image, peakX).strongest)) << "scale " << scale;
        }
    }

    TEST_F (SpectrumAnalyzerTest, TheShowModeChoosesTheCurvesAndTheirStyle)
    {
        // Pre: 1 kHz (x 494); post: 5 kHz (x 697).
        Screen screen;
        test::Sine low (48000.0, 1000.0, 0.25), high (48000.0, 5000.0, 0.25);
        screen.preSignal = &low;
        screen.postSignal = &high;

        struct Case
        {
            int mode;
            const char* preStyle;
            const char* postStyle;
        };
        // Modes 0 to 3 follow the menu order: pre + post, post only, pre only, off. Pre is drawn
        // faint only when both curves show.
        const Case cases[] = {
            { 0, "faint", "accent" }, { 1, "none", "accent" }, { 2, "accent", "none" }, { 3, "none", "none" }
        };
        // Sorts a pixel into a style; "other" catches ink that is neither accent nor faint.
        const auto style = [] (juce::Colour c) {
            return isAccent (c) ? "accent" : isFaint (c) ? "faint" : c.getAlpha() == 0 ? "none" : "other";
        };

        for (const auto& c : cases)
        {
            setAnalyzerShowMode (c.mode);
            // A second of frames lets the curves settle or fade under the new mode before the
            // snapshot.
            screen.run (1.0);
            const auto image = screen.snapshot (1.0f, "mode" + juce::String (c.mode));
            EXPECT_STREQ (style (strongestNear (image, 494)), c.preStyle) << "mode " << c.mode;
            EXPECT_STREQ (style (strongestNear (image, 697)), c.postStyle) << "mode " << c.mode;
            // A FIFO stays enabled only while its curve is shown: pre is off in modes 1 and 3,
            // post in modes 2 and 3.
            EXPECT_EQ (screen.pre.enabled.load(), c.mode != 1 && c.mode != 3) << "mode " << c.mode;
            EXPECT_EQ (screen.post.enabled.load(), c.mode != 2 && c.mode != 3) << "mode " << c.mode;
        }
        // Mode 3 was the last case set, and with the grid off nothing at all is drawn.
        EXPECT_TRUE (test::inkBounds (screen.snapshot (1.0f, "mode3")).isEmpty());
    }

    TEST_F (SpectrumAnalyzerTest, WithOneFifoTheMenuOffersShowAndOffAndEveryModeButOffShowsIt)
    {
        // Flattens a menu into its item texts joined by |, with each separator written as ---.
        const auto texts = [] (const juce::PopupMenu& menu)
        {
            juce::StringArray result;
            for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
                result.add (i.getItem().isSeparator ? "---" : i.getItem().text);
            return result.joinIntoString ("|");
        };
        // The items after the show choices, the same for both kinds of analyzer.
        const juce::String rest =
            "---|Freeze|Speed: slow|Speed: medium (default)|Speed: fast|---|Range: default|"
            "Range: 60 dB|Range: 90 dB|Range: 120 dB|---|Slope: 0 dB/oct|Slope: 3 dB/oct|"
            "Slope: 4.5 dB/oct (default)|Slope: 6 dB/oct|---|Reset analyzer";

        Screen both;
        EXPECT_EQ (texts (both.analyzer.createSettingsMenu()),
                   "Show pre + post|Show post only|Show pre only|Off|" + rest);

        Screen preOnly (true, false);
        // With only the pre FIFO, the four show choices shrink to Show and Off.
        EXPECT_EQ (texts (preOnly.analyzer.createSettingsMenu()), "Show|Off|" + rest);
        test::Sine sine (48000.0, 1000.0, 0.25);
        preOnly.preSignal = &sine;
        for (const auto mode : { 0, 1, 2, 3 })
        {
            setAnalyzerShowMode (mode);
            preOnly.run (0.5);
            // Every mode but Off shows the single pre curve, and in the accent, not faint.
            EXPECT_EQ (preOnly.analyzer.isPreShown(), mode != 3) << mode;
            const auto c = strongestNear (preOnly.snapshot (1.0f, "pre-only" + juce::String (mode)), 494);
            EXPECT_EQ (isAccent (c), mode != 3) << mode;
        }
    }

    /** Runs the action of the menu item with the text; returns whether it was ticked. */
    bool choose (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
            if (i.getItem().text == text)
            {
                // The tick is read before the action runs, so the result is the state before any
                // toggle.
                const auto ticked = i.getItem().isTicked;
                i.getItem().action();
                return ticked;
            }
        // A missing item fails the test rather than passing unnoticed.
        ADD_FAILURE() << "no item " << text;
        return false;
    }

    bool ticked (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
            if (i.getItem().text == text)
                return i.getItem().isTicked;
        // A missing item reads as not ticked.
        return false;
    }

    TEST_F (SpectrumAnalyzerTest, MenuItemsSetTheProcessWideSettingsAndTickTheCurrentOnes)
    {
        Screen screen;
        const auto& analyzer = screen.analyzer;
        // Each createSettingsMenu call builds a fresh menu from the current settings, so its ticks
        // show the state at that moment.
        EXPECT_TRUE (ticked (analyzer.createSettingsMenu(), "Show pre + post"));
        EXPECT_TRUE (ticked (analyzer.createSettingsMenu(), "Speed: medium (default)"));
        EXPECT_TRUE (ticked (analyzer.createSettingsMenu(), "Range: default"));
        EXPECT_TRUE (ticked (analyzer.createSettingsMenu(), "Slope: 4.5 dB/oct (default)"));

        choose (analyzer.createSettingsMenu(), "Show pre only");
        choose (analyzer.createSettingsMenu(), "Speed: fast");
        choose (analyzer.createSettingsMenu(), "Range: 90 dB");
        choose (analyzer.createSettingsMenu(), "Slope: 3 dB/oct");
        // Freeze was unticked before its action, and the action turns it on.
        EXPECT_FALSE (choose (analyzer.createSettingsMenu(), "Freeze"));
        // The globals hold the choices: show mode 2 (pre only, as in the show-mode cases), speed 2
        // for fast, and the range and slope as their numbers.
        EXPECT_EQ (analyzerShowMode.load(), 2);
        EXPECT_EQ (analyzerSpeed.load(), 2);
        EXPECT_EQ (analyzerRange.load(), 90.0f);
        EXPECT_EQ (analyzerSlope.load(), 3.0f);
        EXPECT_TRUE (analyzerFrozen.load());

        const auto menu = analyzer.createSettingsMenu();
        for (const auto* item :
             { "Show pre only", "Speed: fast", "Range: 90 dB", "Slope: 3 dB/oct", "Freeze" })
            EXPECT_TRUE (ticked (menu, item)) << item;
        // Reset analyzer is an action and is never ticked.
        for (const auto* item :
             { "Show pre + post", "Speed: medium (default)", "Range: default", "Reset analyzer" })
            EXPECT_FALSE (ticked (menu, item)) << item;
        // Freeze was ticked, and choosing it again turns it off.
        EXPECT_TRUE (choose (menu, "Freeze")) << "toggles";
        EXPECT_FALSE (analyzerFrozen.load());
    }

    TEST_F (SpectrumAnalyzerTest, FreezeHoldsThePictureWhileAudioFlows)
    {
        Screen screen;
        test::WhiteNoise noise (0.1);
        screen.postSignal = &noise;
        screen.run (1.0);

        choose (screen.analyzer.createSettingsMenu(), "Freeze");
        // One frame runs in the frozen state before the reference snapshot is taken.
        screen.frame();
        const auto before = screen.snapshot (1.0f, "frozen");
        screen.run (1.0);
        EXPECT_TRUE (test::samePixels (before, screen.snapshot (1.0f, "frozen-later")));
        EXPECT_GT (screen.post.fifo.getNumReady(), 0) << "the FIFO stays enabled and fills";

        choose (screen.analyzer.createSettingsMenu(), "Freeze");
        screen.run (0.2);
        // A fifth of a second (12 frames) of noise after unfreezing is enough to change the
        // picture.
        EXPECT_FALSE (test::samePixels (before, screen.snapshot (1.0f, "unfrozen")));
    }

    TEST_F (SpectrumAnalyzerTest, TheRangeSetsTheBottomAndTheGridFollows)
    {
        Screen screen;
        screen.analyzer.setShowGrid (true);
        // Counts the columns with any ink in row y.
        const auto rowInk = [] (const juce::Image& image, int y)
        {
            auto columns = 0;
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            for (int x = 0; x < image.getWidth(); ++x)
                columns += pixels.getPixelColour (x, y).getAlpha() > 0 ? 1 : 0;
            return columns;
        };

        // Default span -84 .. +6 dB over 556 px: level lines every 12 dB from -84 (the bottom edge).
        screen.frame();
        auto image = screen.snapshot (1.0f, "grid");
        // Level L lies at y = 556 (6 - L) / 90. For -48 dB that is 556 x 54 / 90 = 333.6, rounded
        // to 334. Each line must ink most of the 872 columns.
        for (const auto level : { -72, -48, -24, 0 })
            EXPECT_GT (rowInk (image, juce::roundToInt (556.0f * (6.0f - (float) level) / 90.0f)), 800)
                << level;
        EXPECT_GT (column (image, 0).top, -1) << "the 20 Hz line at the left edge";
        // Column 0 is inked from row 0, so its line spans the full height.
        EXPECT_EQ (column (image, 0).top, 0);

        choose (screen.analyzer.createSettingsMenu(), "Range: 60 dB");
        screen.frame();
        // A 60 dB range keeps the +6 dB top, so the bottom is 6 - 60 = -54 dB, placed at the
        // bottom edge.
        EXPECT_EQ (screen.analyzer.getEffectiveBottomDb(), -54.0f);
        EXPECT_FLOAT_EQ (screen.analyzer.yForDb (-54.0f), 556.0f);
        image = screen.snapshot (1.0f, "grid-range60");
        EXPECT_GT (rowInk (image, 500), 800) << "-48 dB at 556 x 54 / 60";
        EXPECT_LT (rowInk (image, 334), 100) << "no line at the default span's -48 dB";
    }

    TEST_F (SpectrumAnalyzerTest, ResetRestoresTheDefaultsAndEveryAnalyzerFollows)
    {
        // Both analyzers read the same process-wide settings, so choices made in first's menu
        // reach second on its next frame.
        Screen first, second;
        choose (first.analyzer.createSettingsMenu(), "Off");
        choose (first.analyzer.createSettingsMenu(), "Speed: slow");
        choose (first.analyzer.createSettingsMenu(), "Slope: 6 dB/oct");
        choose (first.analyzer.createSettingsMenu(), "Range: 120 dB");
        second.frame();
        EXPECT_FALSE (second.pre.enabled.load());
        EXPECT_FALSE (second.post.enabled.load());
        EXPECT_TRUE (ticked (second.analyzer.createSettingsMenu(), "Off"));

        // Reset is chosen in first's menu only, yet second must follow on its next frame.
        choose (first.analyzer.createSettingsMenu(), "Reset analyzer");
        second.frame();
        EXPECT_TRUE (second.pre.enabled.load());
        EXPECT_TRUE (second.post.enabled.load());
        const auto menu = second.analyzer.createSettingsMenu();
        for (const auto* item : { "Show pre + post", "Speed: medium (default)", "Range: default",
                                  "Slope: 4.5 dB/oct (default)" })
            EXPECT_TRUE (ticked (menu, item)) << item;
        EXPECT_FALSE (ticked (menu, "Freeze"));
    }

    TEST_F (SpectrumAnalyzerTest, HoverFadesThePeakLineInAndOut)
    {
        Screen screen;
        test::Sine sine (48000.0, 1000.0, 0.25);
        screen.postSignal = &sine;
        screen.run (1.0);
        const auto without = screen.snapshot (1.0f, "no-hover");

        // Hovers over the 1 kHz peak.
        screen.analyzer.setHoverX (494.0f);
        for (int f = 1; f <= 12; ++f)
        {
            screen.frame();
            // The strength rises as 1 - exp (-t / 0.12) with t = f / 60 s. After 6 frames t = 0.1
            // s, giving about 0.57.
            EXPECT_NEAR (screen.analyzer.getHoverStrength(), 1.0f - std::exp (-(float) f / 60.0f / 0.12f),
                         1e-3f)
                << f;
        }
        screen.run (1.0);
        EXPECT_FALSE (test::samePixels (without, screen.snapshot (1.0f, "hover")));

        screen.analyzer.setHoverX (std::nullopt);
        const auto start = screen.analyzer.getHoverStrength();
        screen.frame (1.0); // after a pause of a second, a frame counts 0.1 s
        // The fade out decays as exp (-t / 0.12) from the strength at release. With t limited to
        // 0.1 s, it falls to about 0.43 of start.
        EXPECT_NEAR (screen.analyzer.getHoverStrength(), start * std::exp (-0.1f / 0.12f), 1e-3f);
    }

    TEST_F (SpectrumAnalyzerTest, HiddenZeroWidthAndFrozenAnalyzersReadNothing)
    {
        Screen screen;
        test::Sine sine (48000.0, 1000.0, 0.25);
        screen.postSignal = &sine;

        screen.analyzer.setVisible (false);
        screen.frame();
        // A hidden analyzer reads nothing, so the frame's 800 samples stay in the FIFO.
        EXPECT_EQ (screen.post.fifo.getNumReady(), 800);

        screen.analyzer.setVisible (true);
        screen.window.setVisible (false);
        screen.frame();
        // A visible analyzer inside a hidden window reads nothing either.
        EXPECT_EQ (screen.post.fifo.getNumReady(), 1600) << "in a hidden window";
        screen.window.setVisible (true);

        screen.analyzer.setSize (0, 556);
        screen.frame();
        // Zero width reads nothing.
        EXPECT_EQ (screen.post.fifo.getNumReady(), 2400);

        screen.analyzer.setSize (1, 556);
        EXPECT_EQ (screen.analyzer.getNumPoints(), 1);
        screen.frame();
        // At a width of one there is a single point, and reading resumes: the 2400 waiting samples
        // are all taken.
        EXPECT_EQ (screen.post.fifo.getNumReady(), 0);
        EXPECT_EQ (screen.analyzer.getPostReader().getEngine().getCurve().size(), 1u);
    }

    TEST_F (SpectrumAnalyzerTest, AScaledEditorKeepsThePointsAndTheCurves)
    {
        // The editor scales its content with a transform: the analyzer keeps its size in its own units.
        Screen screen;
        test::Sine sine (48000.0, 1000.0, 0.25);
        screen.postSignal = &sine;
        screen.run (1.0);
        const auto& engine = screen.analyzer.getPostReader().getEngine();
        const auto before = engine.getCurve();

        screen.analyzer.setTransform (juce::AffineTransform::scale (1.5f));
        // A zero-length frame, so only the transform could change anything.
        screen.frame (0.0);
        EXPECT_EQ (screen.analyzer.getNumPoints(), 436);
        // The curve stays fully alive across the transform.
        EXPECT_EQ (engine.getAlive(), 1.0f);
        ASSERT_EQ (engine.getCurve().size(), before.size());
        // 218 is the middle of the 436 points.
        EXPECT_EQ (engine.getCurve()[218], before[218]) << "no fresh start";
    }

    /** Counts its paints and the areas they covered. */
    struct CountingAnalyzer : SpectrumAnalyzer
    {
        using SpectrumAnalyzer::SpectrumAnalyzer;

        void paint (juce::Graphics& g) override
        {
            ++paints;
            // The union grows with every paint until the test resets it, so it covers everything
            // painted since then.
            painted = painted.getUnion (g.getClipBounds());
            SpectrumAnalyzer::paint (g);
        }

        int paints = 0;
        juce::Rectangle<int> painted;
    };

    /** Records what its paints covered, in its own coordinates. */
    struct RecordingAnalyzer : SpectrumAnalyzer
    {
        using SpectrumAnalyzer::SpectrumAnalyzer;

        void paint (juce::Graphics& g) override
        {
            // Maps each device clip rectangle back through the inverse device transform into the
            // analyzer's own coordinates. A paint without that state records no area but still
            // counts.
            const auto state = softwareRendererState (g);
            const auto clip = deviceClipRectangles (g);
            if (state && clip)
                for (const auto& r : *clip)
                    painted.add (
                        r.toFloat().transformedBy (state->toDevice.inverted()).getSmallestIntegerContainer());
            ++paints;
            SpectrumAnalyzer::paint (g);
        }

        int paints = 0;
        juce::RectangleList<int> painted;
    };

    TEST_F (SpectrumAnalyzerTest, EachFrameRepaintsEveryPixelTheCurvesChanged)
    {
        // Two noisy curves at different levels, the quiet one with tones whose sharp peaks rise and fall
        // (the stroke's mitred joints reach furthest there), a window with part of it covered; after each
        // frame the whole picture, painted afresh, differs from the one before only where the frame
        // repainted.
        AnalyzerFifo pre, post;
        pre.sampleRate = post.sampleRate = 48000.0;
        RecordingAnalyzer analyzer (&pre, &post);
        analyzer.setShowGrid (false);
        analyzer.setBounds (40, 40, 872, 556);
        // Pixels changed under this area are left out of the stale count below.
        analyzer.coveredArea.add ({ 100, 420, 600, 136 });
        test::OnDesktop shown (analyzer);

        test::PinkNoise loud (3);
        test::WhiteNoise hiss (0.002, 4);
        test::Sine lowTone (48000.0, 300.0, 0.3), highTone (48000.0, 3000.0, 0.3);
        // quiet is hiss plus both tones. Sum holds references, so the Sine objects reassigned each
        // frame are picked up in place.
        test::Sum tones (lowTone, highTone), quiet (hiss, tones);
        auto loudTones = false;
        const auto push = [] (AnalyzerFifo& fifo, test::Signal& signal)
        {
            juce::AudioBuffer<float> block (1, 800);
            for (int i = 0; i < 800; ++i)
                block.setSample (0, i, signal.next());
            fifo.push (block);
        };
        auto time = juce::Time::getMillisecondCounterHiRes() * 0.001 + 1.0;
        const auto frame = [&]
        {
            push (pre, loud);
            // The tones jump by 20 dB from one frame to the next.
            loudTones = ! loudTones;
            // Assigning a new Sine restarts the tone at phase 0 with the new amplitude.
            lowTone = test::Sine (48000.0, 300.0, loudTones ? 0.3 : 0.03);
            highTone = test::Sine (48000.0, 3000.0, loudTones ? 0.3 : 0.03);
            push (post, quiet);
            analyzer.onFrame (time += 1.0 / 60.0);
        };
        // Waits until the analyzer is on screen and has painted once, so later paints come from
        // frames.
        ASSERT_TRUE (test::pumpUntil ([&] { return analyzer.isShowing() && analyzer.paints > 0; }));
        // Two seconds of frames fill both curves.
        for (int f = 0; f < 120; ++f)
            frame();
        ASSERT_TRUE (
            test::pumpUntil ([&] { return analyzer.getPostReader().getEngine().getAlive() >= 1.0f; }));

        for (int f = 0; f < 12; ++f)
        {
            // Painted afresh from the state before the frame.
            const auto before = test::snapshot (analyzer, 1.0f);
            analyzer.paints = 0;
            analyzer.painted.clear();
            frame();
            ASSERT_TRUE (test::pumpUntil ([&] { return analyzer.paints > 0; }));
            const auto repainted = analyzer.painted; // before the snapshot's own paint
            const auto after = test::snapshot (analyzer, 1.0f);

            const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b (after, juce::Image::BitmapData::readOnly);
            int changed = 0, stale = 0;
            for (int y = 0; y < before.getHeight(); ++y)
                for (int x = 0; x < before.getWidth(); ++x)
                    if (a.getPixelColour (x, y) != b.getPixelColour (x, y))
                    {
                        ++changed;
                        // A pixel that changed outside both the frame's repainted area and the
                        // covered area is stale.
                        if (! repainted.containsPoint ({ x, y }) &&
                            ! analyzer.coveredArea.containsPoint ({ x, y }))
                            ++stale;
                    }
            // Each frame must change more than 1000 pixels, so the stale check is not passing by
            // default.
            EXPECT_GT (changed, 1000) << "frame " << f;
            EXPECT_EQ (stale, 0) << "frame " << f << ", " << changed << " pixels changed";
        }
    }

    TEST_F (SpectrumAnalyzerTest, RepaintsOnlyWhileACurveMovesAndNeverTheCoveredArea)
    {
        AnalyzerFifo post;
        post.sampleRate = 48000.0;
        CountingAnalyzer analyzer (nullptr, &post);
        analyzer.setBounds (40, 40, 872, 556);
        test::OnDesktop shown (analyzer);
        // Covers the lower part of the analyzer, rows 300 to 556.
        analyzer.coveredArea.add ({ 0, 300, 872, 256 });
        auto time = juce::Time::getMillisecondCounterHiRes() * 0.001 + 1.0;

        // The paints after the frames: waited for where the curve moved, a short settle where it
        // must not paint.
        const auto frames = [&] (int count, float amplitude, bool paints)
        {
            juce::AudioBuffer<float> block (1, 800);
            test::Sine sine (48000.0, 1000.0, amplitude);
            for (int f = 0; f < count; ++f)
            {
                for (int i = 0; i < 800; ++i)
                    block.setSample (0, i, sine.next());
                // Zero amplitude pushes nothing, as when the audio stops.
                if (amplitude > 0.0f)
                    post.push (block);
                analyzer.onFrame (time += 1.0 / 60.0);
            }
            analyzer.paints = 0;
            analyzer.painted = {};
            if (paints)
                test::pumpUntil ([&] { return analyzer.paints > 0; });
            else
                EXPECT_TRUE (test::pumpUntilTimersHaveRun (40)); // a frame of the 60 Hz frame clock
            return analyzer.paints;
        };

        EXPECT_GT (frames (30, 0.25f, true), 0);
        // The moving curve's paints end at row 300, the top of the covered area.
        EXPECT_TRUE (analyzer.painted.getBottom() <= 300) << analyzer.painted.toString();
        frames (60, 0.0f, false); // the audio stops: the curve fades out
        // After 60 silent frames the curve has faded out completely.
        EXPECT_EQ (analyzer.getPostReader().getEngine().getAlive(), 0.0f);
        // With nothing left moving, 10 more frames bring no paint.
        EXPECT_EQ (frames (10, 0.0f, false), 0);
    }
} // namespace
} // namespace tamber
