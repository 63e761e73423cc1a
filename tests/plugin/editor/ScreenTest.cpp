// The band display: its mappings, handles, drags, wheel and clicks through the window's peer, and
// the gestures and undo steps they make.
#include "EditorFixture.h"
#include "widgets/WheelSteps.h"

#include <cmath>
#include <tuple>

namespace ostrel::test
{
namespace
{
    using Kind = OstrelScreen::HandleKind;
    const auto shift = juce::ModifierKeys::shiftModifier;
    constexpr float notch = 50.0f / 256.0f; // one X11 wheel notch in JUCE's wheel deltas

    using ScreenGeometry = EditorFixture;
    using ScreenInput = EditorFixture;

    TEST_F (ScreenGeometry, HandlesSitWhereTheDefaultsPutThem)
    {
        // At the display size these tests use, the plate starts 399 px down; -60 dB, 10 px above
        // it, is at 389.
        EXPECT_FLOAT_EQ (screen->getPlateTop(), 399.0f);

        // The circles sit at the x of the default crossovers, 120, 1000 and 6000 Hz.
        const float circleX[] = { 226.18f, 493.83f, 720.02f };
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR (screen->crossoverHandle (i).x, circleX[i], 0.01f) << i;
            EXPECT_NEAR (screen->crossoverHandle (i).y, 289.12f, 0.01f) << i;
        }

        // The y axis is linear in dB: (389 - 132) / 60 ≈ 4.283 px per dB, so -20 dB is at 132 +
        // 85.67 = 217.67.
        for (const auto& [db, y] : { std::pair { 0.0f, 132.0f }, { -20.0f, 217.67f }, { -60.0f, 389.0f } })
            EXPECT_NEAR (screen->yForDb (db), y, 0.01f) << db;

        // Each diamond sits 18 px left of the circle on its band's right edge, e.g. 226.18 - 18 =
        // 208.18. The last band's right edge is the full width, so 872 - 18 = 854.
        const float diamondX[] = { 208.18f, 475.83f, 702.02f, 854.0f };
        for (int band = 0; band < 4; ++band)
        {
            EXPECT_NEAR (screen->thresholdHandle (band).x, diamondX[band], 0.01f) << band;
            // All four thresholds start at -20 dB.
            EXPECT_NEAR (screen->thresholdHandle (band).y, 217.67f, 0.01f) << band;
        }
    }

    TEST_F (ScreenGeometry, CirclesAndDiamondsAreDrawnAtTheirHandlesAtEveryScale)
    {
        // A circle: metal centre, dark disc, bright ring of radius 7. A diamond's core is bright.
        const auto brightness = [] (const juce::Image& image, juce::Point<float> p, float scale)
        { return image.getPixelAt ((int) (p.x * scale), (int) (p.y * scale)).getBrightness(); };

        for (const auto scale : { 1.0f, 2.0f })
        {
            // The whole editor, so the circles and diamonds are checked as they are drawn among
            // everything else.
            const auto image = tamber::test::snapshot (*editor, scale);
            for (int i = 0; i < 3; ++i)
            {
                const auto c = at (screen->crossoverHandle (i));
                EXPECT_GT (brightness (image, c, scale), 0.7f) << i << " at " << scale;
                // 5.5 px right of the centre lies in the dark disc, inside the ring.
                EXPECT_LT (brightness (image, c + juce::Point<float> (5.5f, 0.0f), scale), 0.15f) << i;
                // 7 px up lies on the ring.
                EXPECT_GT (brightness (image, c + juce::Point<float> (0.0f, -7.0f), scale), 0.6f) << i;
            }
            for (int band = 0; band < 4; ++band)
                EXPECT_GT (brightness (image, at (screen->thresholdHandle (band)), scale), 0.7f) << band;
        }
    }

    TEST_F (ScreenGeometry, DrawnCrossoversAreSpreadAndLimitTheirNeighbours)
    {
        hostSets ("xover1", 400.0f);
        hostSets ("xover2", 450.0f);
        EXPECT_FLOAT_EQ (screen->getDrawnCrossoverHz (0), 400.0f);
        // Drawn 1.26 times above the first: 400 * 1.26 = 504.
        EXPECT_NEAR (screen->getDrawnCrossoverHz (1), 504.0f, 0.01f);
        EXPECT_FLOAT_EQ (screen->getDrawnCrossoverHz (2), 6000.0f);
        // Spreading the drawn crossovers never changes the parameter.
        EXPECT_NEAR (value ("xover2"), 450.0f, 0.01f) << "never written back";

        // Crossover 0's upper limit is 504 / 1.26 = 400, which is where it already is.
        EXPECT_NEAR (screen->crossoverLimits (0).getEnd(), 400.0f, 0.01f);
        EXPECT_NEAR (screen->crossoverLimits (1).getStart(), 504.0f, 0.01f);

        // Wheeled up, crossover 1 stays at its limit.
        input->wheel (at (screen->crossoverHandle (0)), notch);
        // A notch up is a semitone, 400 to about 423.8 Hz, which is past the limit, so the value
        // stays at 400.
        EXPECT_NEAR (value ("xover1"), 400.0f, 0.05f);
    }

    TEST_F (ScreenInput, ThresholdDragsAreRelativeFineWithShiftAndStopAtTheRangeEnds)
    {
        // Each case starts from -20 dB with a press on band 1's diamond; the offsets are measured
        // from that press.
        struct Case
        {
            const char* name;
            std::vector<std::pair<float, juce::ModifierKeys>> moves; // vertical offsets from the press
            float expected;
        };
        // 60 dB across 257 px, so 25.7 px is 6 dB, to -26. Shift scales a move by 0.15, giving 0.9
        // dB, to -20.9. 300 px up stops at 0 dB, and the next 10 px down count from there: 10 * 60
        // / 257 = 2.33 dB below 0. The last case is 10 px at full rate, then 10 px at 0.15, which
        // acts like 11.5 px.
        const Case cases[] = {
            { "25.7 px down", { { 25.7f, {} } }, -26.0f },
            { "25.7 px down with Shift", { { 25.7f, shift } }, -20.9f },
            { "300 px up", { { -300.0f, {} } }, 0.0f },
            { "300 px up, then 10 px down", { { -300.0f, {} }, { -290.0f, {} } }, -2.33f },
            { "Shift pressed half way",
              { { 10.0f, {} }, { 20.0f, shift } },
              -20.0f - (10.0f + 1.5f) * 60.0f / 257.0f },
        };

        for (const auto& c : cases)
        {
            // Each case starts from the same threshold.
            hostSets ("b2_threshold", -20.0f);
            const auto press = at (screen->thresholdHandle (1));
            input->press (press);
            for (const auto& [dy, keys] : c.moves)
                input->drag (press + juce::Point<float> (0.0f, dy), keys);
            input->release (press + juce::Point<float> (0.0f, c.moves.back().first));
            EXPECT_NEAR (value ("b2_threshold"), c.expected, 0.01f) << c.name;
        }
    }

    TEST_F (ScreenInput, CrossoverDragIsOneGestureAndOvershootsItsLimits)
    {
        const auto before = undoSteps();
        auto press = at (screen->crossoverHandle (1));
        input->press (press);
        input->drag (press + juce::Point<float> (50.0f, 0.0f));
        input->release (press + juce::Point<float> (50.0f, 0.0f));
        // 50 px on an axis that fits three decades into 872 px is a factor of 1000^(50 / 872) ≈
        // 1.486.
        EXPECT_NEAR (value ("xover2"), 1486.0f, 0.5f);
        // Press, drag and release make exactly one begin and one end.
        EXPECT_EQ (gestures.events.joinIntoString (", "), "begin xover2, end xover2");
        // The whole drag is one undo step.
        EXPECT_EQ (undoSteps(), before + 1);

        // xover1 towards xover2 (1486 Hz): stops at its own range end, 500 Hz, at x 406.3.
        press = at (screen->crossoverHandle (0));
        input->press (press);
        input->drag (press + juce::Point<float> (400.0f, 0.0f));
        EXPECT_FLOAT_EQ (value ("xover1"), 500.0f);
        // The mouse is still right of 406.3, so the value is still held at 500.
        input->drag (press + juce::Point<float> (350.0f, 0.0f));
        EXPECT_FLOAT_EQ (value ("xover1"), 500.0f);
        input->drag ({ 407.0f, press.y });
        EXPECT_FLOAT_EQ (value ("xover1"), 500.0f) << "the virtual handle is still right of the limit";
        input->drag ({ 405.0f, press.y });
        // Only once the mouse passes left of 406.3 does the value fall.
        EXPECT_LT (value ("xover1"), 499.0f);
        input->release ({ 405.0f, press.y });

        // With xover2 at 400 Hz, xover1 stops 1.26 below it.
        hostSets ("xover1", 120.0f);
        hostSets ("xover2", 400.0f);
        press = at (screen->crossoverHandle (0));
        input->press (press);
        input->drag (press + juce::Point<float> (400.0f, 0.0f));
        input->release (press + juce::Point<float> (400.0f, 0.0f));
        // 400 / 1.26 ≈ 317.46: the neighbour's limit applies before the range end.
        EXPECT_NEAR (value ("xover1"), 317.46f, 0.05f);
        // Dragging one crossover never moves its neighbour.
        EXPECT_FLOAT_EQ (value ("xover2"), 400.0f);
    }

    TEST_F (ScreenInput, HitTestsPickCirclesFirstThenDiamondsThenLines)
    {
        // -36.7 dB puts Low's diamond at about y 289.2, level with the circles, at x 208.18, 18 px
        // left of the first circle at 226.18.
        hostSets ("b1_threshold", -36.7f);
        input->click (at (600.0f, 60.0f)); // selects High Mid
        ASSERT_EQ (screen->selectedBand, 2);

        // Within 11 px of both the first circle and the Low diamond: the circle, band kept.
        EXPECT_EQ (screen->hitTestHandle ({ 217.2f, 289.1f }).kind, Kind::crossover);
        input->press (at (217.2f, 289.1f));
        EXPECT_EQ (screen->getDrag().kind, Kind::crossover);
        EXPECT_EQ (screen->getDrag().index, 0);
        input->release (at (217.2f, 289.1f));
        // A press on a crossover does not change the selected band.
        EXPECT_EQ (screen->selectedBand, 2);

        // 5 px right of the 1 kHz line, on High Mid's threshold line: that threshold.
        const auto onLine = at (screen->xForHz (1000.0f) + 5.0f, screen->yForDb (-20.0f));
        input->press (onLine);
        EXPECT_EQ (screen->getDrag().kind, Kind::threshold);
        EXPECT_EQ (screen->getDrag().index, 2);
        input->release (onLine);

        // On the crossover line away from its circle, and on nothing.
        EXPECT_EQ (screen->hitTestHandle ({ screen->xForHz (1000.0f) + 3.0f, 100.0f }).kind, Kind::crossover);
        // y 540 is below the plate's top at 399, where the line takes no hits.
        EXPECT_EQ (screen->hitTestHandle ({ screen->xForHz (1000.0f) + 3.0f, 540.0f }).kind, Kind::none);
        // An empty spot in Low Mid's column.
        EXPECT_EQ (screen->hitTestHandle ({ 360.0f, 60.0f }).kind, Kind::none);
    }

    TEST_F (ScreenInput, WheelStepsBySemitonesAndDecibelsAndCarriesHalfNotches)
    {
        const auto circle = at (screen->crossoverHandle (1));
        input->wheel (circle, notch);
        // One notch up is one semitone: 1000 * 2^(1/12) ≈ 1059.46.
        EXPECT_NEAR (value ("xover2"), 1059.46f, 0.05f);

        hostSets ("xover2", 1000.0f);
        input->wheel (circle, notch, shift);
        // With Shift, a notch is a fifth of a semitone: 1000 * 2^(1/60) ≈ 1011.62.
        EXPECT_NEAR (value ("xover2"), 1011.62f, 0.05f);

        // Over an empty part of Low Mid's column: its threshold, a whole notch per dB.
        const auto before = undoSteps();
        const auto empty = at (360.0f, 60.0f);
        // Half a notch changes nothing yet; the half is carried.
        input->wheel (empty, notch / 2.0f);
        EXPECT_FLOAT_EQ (value ("b2_threshold"), -20.0f);
        input->wheel (empty, notch / 2.0f);
        EXPECT_FLOAT_EQ (value ("b2_threshold"), -19.0f);
        // Of two wheel events, only one changed the value, so there is one undo step.
        EXPECT_EQ (undoSteps(), before + 1) << "one step per changing wheel event";

        input->wheel (empty, notch / 2.0f);
        input->wheel (empty, -notch / 2.0f); // the other way: the pending half is dropped
        // This half starts a fresh carry, so there is no change yet.
        input->wheel (empty, notch / 2.0f);
        EXPECT_FLOAT_EQ (value ("b2_threshold"), -19.0f);
        input->wheel (empty, notch / 2.0f);
        // Two halves in one direction make the next whole dB.
        EXPECT_FLOAT_EQ (value ("b2_threshold"), -18.0f);

        input->wheel (empty, -notch, shift);
        // One notch down with Shift is 0.2 dB.
        EXPECT_NEAR (value ("b2_threshold"), -18.2f, 0.001f);
    }

    TEST_F (ScreenInput, RightButtonDoesNothingBandClicksAddNoUndoStepDoubleClickRestoresTheDefault)
    {
        std::vector<int> chosen;
        // Records each band choice the screen reports.
        screen->onBandChange = [&] (int band) { chosen.push_back (band); };
        const auto diamond = at (screen->thresholdHandle (1));

        // A right-button press on a diamond starts no drag and selects nothing.
        input->press (diamond, {}, juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (screen->getDrag().kind, Kind::none);
        EXPECT_EQ (screen->selectedBand, 0);
        input->release (diamond);
        // No gesture was begun.
        EXPECT_TRUE (gestures.events.isEmpty());

        hostSets ("b2_threshold", -33.0f);
        hostSets ("xover2", 2500.0f);
        const auto before = undoSteps();
        // x 800 lies in High's column.
        input->click (at (800.0f, 60.0f));
        EXPECT_EQ (screen->selectedBand, 3);
        EXPECT_EQ (chosen, std::vector<int> { 3 });
        // Choosing a band changes no parameter, so no undo step is added.
        EXPECT_EQ (undoSteps(), before);

        input->doubleClick (at (screen->thresholdHandle (1)));
        EXPECT_FLOAT_EQ (value ("b2_threshold"), -20.0f);
        EXPECT_EQ (screen->selectedBand, 1) << "the double click's presses select its band";
        input->doubleClick (at (screen->crossoverHandle (1)));
        EXPECT_FLOAT_EQ (value ("xover2"), 1000.0f);
        // Each double click that restores a default is one undo step.
        EXPECT_EQ (undoSteps(), before + 2);

        // One undo takes back only the last step, the crossover; the threshold keeps its restored
        // default.
        processor.undoManager.undo();
        EXPECT_FLOAT_EQ (value ("xover2"), 2500.0f);
        EXPECT_FLOAT_EQ (value ("b2_threshold"), -20.0f);
    }

    TEST_F (ScreenInput, HelpTextAndCursorFollowTheHandleUnderTheMouse)
    {
        // The help text is read from the component property that carries it.
        const auto help = [this] { return screen->getProperties()[tamber::helpProperty].toString(); };
        // Before any hover, the help shows the band hint.
        EXPECT_TRUE (help().startsWith ("Click a band"));

        input->move (at (screen->thresholdHandle (2)));
        EXPECT_TRUE (help().startsWith ("High Mid threshold: drag the line or its diamond"));
        // Thresholds move vertically, so the cursor is the up-down one.
        EXPECT_EQ (screen->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

        // During a drag the help follows the dragged handle, whatever is under the mouse.
        const auto circle = at (screen->crossoverHandle (2));
        input->move (circle);
        EXPECT_TRUE (help().startsWith ("Crossover: drag the line"));
        EXPECT_EQ (screen->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
        input->press (circle);
        // Far from the circle, up and to the left.
        input->drag (circle + juce::Point<float> (-200.0f, -150.0f));
        EXPECT_TRUE (help().startsWith ("Crossover"));
        input->release (circle + juce::Point<float> (-200.0f, -150.0f));
        EXPECT_TRUE (help().startsWith ("Click a band"));
        // After the release the mouse is over no handle, so the band hint and the pointing-hand
        // cursor return.
        EXPECT_EQ (screen->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }

    TEST_F (ScreenInput, TheThresholdReadoutNeverMeetsTheBandsStatusLine)
    {
        // Pixels (band display coordinates) where two pictures of it differ.
        const auto differences = [] (const juce::Image& a, const juce::Image& b)
        {
            // Collects every pixel whose colour distance between the two pictures is more than 8.
            std::vector<juce::Point<int>> points;
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (tamber::test::colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 8)
                        points.emplace_back (x, y);
            return points;
        };
        // A point that hovers over no handle.
        const auto away = at (436.0f, 40.0f);
        const auto picture = [this] { return tamber::test::snapshot (*screen, 1.0f); };
        // Sets a reduction and runs 8 quarter-second frames, 2 s in all, so any held peak in the
        // readout has expired.
        const auto showReduction = [this] (int band, float db)
        {
            setMeters (band, db, -120.0f);
            for (int i = 0; i < 8; ++i)
                frame (0.25); // past the readout's 1.5 s of history
        };

        // Bands 1 and 3, each in turn.
        for (const auto band : { 1, 3 })
        {
            const auto id = "b" + juce::String (band + 1) + "_threshold";
            input->move (away);

            // The status line's ink: where its text changes between two readouts (the wider last).
            showReduction (band, 0.0f);
            const auto shortText = picture();
            showReduction (band, -12.0f);
            const auto longText = picture();
            juce::Rectangle<int> status;
            for (const auto p : differences (shortText, longText))
                if (p.y > 95 && p.y < 140)
                    status = status.isEmpty() ? juce::Rectangle<int> (p.x, p.y, 1, 1)
                                              : status.getUnion ({ p.x, p.y, 1, 1 });
            ASSERT_FALSE (status.isEmpty()) << band;

            // Thresholds from -8 dB up to 0 raise the diamond towards the status line near the
            // top.
            for (const auto db : { -8.0f, -3.0f, -2.5f, -1.5f, -1.0f, -0.5f, 0.0f })
            {
                SCOPED_TRACE (id + " at " + juce::String (db) + " dB");
                hostSets (id, db);
                const auto diamond = screen->thresholdHandle (band);
                // Moved away first, so the plain picture has no hover.
                input->move (away);
                const auto plain = picture();
                input->move (at (diamond));
                const auto hovered = picture();

                // What hovering adds besides the readout: the diamond grows, the line brightens.
                juce::Rectangle<int> readout;
                // Dropping the pixels within 14 px of the diamond and those within 2.5 px of its
                // row leaves only the readout.
                for (const auto p : differences (plain, hovered))
                    if (p.toFloat().getDistanceFrom (diamond) > 14.0f &&
                        std::abs ((float) p.y - diamond.y) > 2.5f)
                        readout = readout.isEmpty() ? juce::Rectangle<int> (p.x, p.y, 1, 1)
                                                    : readout.getUnion ({ p.x, p.y, 1, 1 });
                ASSERT_FALSE (readout.isEmpty());
                EXPECT_LT (readout.getRight(), diamond.x) << "beside the diamond, on its left";
                EXPECT_LT (std::abs ((float) readout.getCentreY() - diamond.y), 30.0f) << readout.toString();
                // The readout must never overlap the status text.
                EXPECT_FALSE (readout.intersects (status))
                    << readout.toString() << " meets " << status.toString();
            }
        }
    }

    //==============================================================================
    TEST_F (ScreenInput, HostNaNIsNeitherPaintedNorWrittenBack)
    {
        // The parameter keeps its last value; its listeners still hear of the NaN.
        parameter ("b3_threshold").setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        // The host's NaN is dropped, and -20 dB remains.
        ASSERT_FLOAT_EQ (value ("b3_threshold"), -20.0f);
        EXPECT_FLOAT_EQ (screen->getThresholdDb (2), -20.0f);
        // The handle's y stays finite, so painting and hit tests go on working.
        EXPECT_TRUE (std::isfinite (screen->thresholdHandle (2).y));
        EXPECT_TRUE (tamber::test::snapshot (*screen, 1.0f).isValid());

        input->wheel (at (screen->thresholdHandle (2)), notch);
        // The wheel steps from the kept -20 dB to -19 dB.
        EXPECT_FLOAT_EQ (value ("b3_threshold"), -19.0f);

        parameter ("b3_threshold").setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        const auto diamond = at (screen->thresholdHandle (2));
        input->press (diamond);
        input->drag (diamond + juce::Point<float> (0.0f, 25.7f));
        input->release (diamond + juce::Point<float> (0.0f, 25.7f));
        // After a second NaN the drag starts from the kept -19 dB: 25.7 px down is 6 dB, to -25.
        EXPECT_NEAR (value ("b3_threshold"), -25.0f, 0.01f);
    }

    TEST_F (ScreenInput, WheelEventsOfAnySizeCostAFewStepsAndKeepTheCarry)
    {
        int steps = 0;
        // A step function that counts its calls and moves the value one unit per step in the
        // wheel's direction.
        const auto counted = [&] (float v, int direction, bool) { return ++steps, v + (float) direction; };
        const auto wheelOf = [] (float delta)
        {
            juce::MouseWheelDetails w {};
            w.deltaY = delta;
            return w;
        };
        // A range wide enough that no clamp changes the counts.
        const juce::Range<float> wide (-1.0e6f, 1.0e6f);

        auto carry = 0.5f;
        for (const auto bad : { std::nanf (""), INFINITY, -INFINITY })
            EXPECT_EQ (OstrelScreen::applyWheelSteps (carry, wheelOf (bad), 3.0f, wide, counted, false),
                       3.0f);
        EXPECT_EQ (steps, 0);
        EXPECT_EQ (carry, 0.5f) << "a non-finite delta leaves the carry";
        for (const auto huge : { 1.0e9f, -1.0e9f, 4.0e8f })
        {
            steps = 0;
            carry = 0.0f;
            // A huge delta costs only maxNotches steps of ±1 from 0, so the result is ±64, and the
            // carry is cleared rather than left holding a remainder.
            const auto v = OstrelScreen::applyWheelSteps (carry, wheelOf (huge), 0.0f, wide, counted, false);
            EXPECT_EQ (steps, tamber::wheel::maxNotches) << huge;
            EXPECT_EQ (v, huge > 0.0f ? 64.0f : -64.0f) << huge;
            EXPECT_EQ (carry, 0.0f) << huge;
        }

        // On the screen: nothing for a non-finite delta, the range's end for a huge one, and the
        // next notch one step back.
        const auto diamond = at (screen->thresholdHandle (2));
        for (const auto bad : { std::nanf (""), INFINITY, -INFINITY })
            input->wheel (diamond, bad);
        // Non-finite deltas leave the default -20 dB.
        EXPECT_FLOAT_EQ (value ("b3_threshold"), -20.0f);
        for (const auto& [huge, end, back] :
             { std::tuple { 1.0e9f, 0.0f, -1.0f }, { -1.0e9f, -60.0f, -59.0f } })
        {
            // The handle is looked up again each time, since its position moves with the value.
            input->wheel (at (screen->thresholdHandle (2)), huge);
            EXPECT_FLOAT_EQ (value ("b3_threshold"), end) << huge;
            // Then one notch the other way, one dB back from the end.
            input->wheel (at (screen->thresholdHandle (2)), huge > 0.0f ? -notch : notch);
            EXPECT_FLOAT_EQ (value ("b3_threshold"), back) << huge;
        }

        input->wheel (at (screen->crossoverHandle (1)), 1.0e9f);
        // Crossover 1's upper limit, set by its neighbour and its range.
        const auto top = screen->crossoverLimits (1).getEnd();
        EXPECT_NEAR (value ("xover2"), top, 0.01f);
        input->wheel (at (screen->crossoverHandle (1)), -notch);
        EXPECT_NEAR (value ("xover2"), top * std::pow (2.0f, -1.0f / 12.0f), 0.01f) << "one semitone down";
    }

    TEST_F (ScreenInput, WheelDuringADragIsIgnored)
    {
        const auto diamond = at (screen->thresholdHandle (0));
        input->press (diamond);
        input->drag (diamond + juce::Point<float> (0.0f, 20.0f));
        // A wheel event between the drag and the release.
        input->wheel (diamond + juce::Point<float> (0.0f, 20.0f), notch);
        input->release (diamond + juce::Point<float> (0.0f, 20.0f));
        // Only the drag's own gesture appears; the wheel adds none.
        EXPECT_EQ (gestures.events.joinIntoString (", "), "begin b1_threshold, end b1_threshold");
        // The value comes from the drag alone: 20 px down is 20 * 60 / 257 ≈ 4.67 dB, to about
        // -24.67.
        EXPECT_NEAR (value ("b1_threshold"), -20.0f - 20.0f * 60.0f / 257.0f, 0.01f);
    }

    TEST_F (ScreenInput, ADragOpenWhenTheScreenGoesEndsItsGesture)
    {
        const auto circle = at (screen->crossoverHandle (2));
        input->press (circle);
        input->drag (circle + juce::Point<float> (-30.0f, 0.0f));
        // The editor closes while the mouse is still down.
        closeEditor();
        // The open gesture still gets its end.
        EXPECT_EQ (gestures.events.joinIntoString (", "), "begin xover3, end xover3");
    }
} // namespace
} // namespace ostrel::test
