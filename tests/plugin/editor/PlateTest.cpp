// The band plate on a real processor: its layout, the panel-only hit test, the keys' named undo
// steps and their 15 Hz poll, the dropdowns, the band switch and the side-chain switch.
#include "editor/OstrelPlate.h"

#include "EditorFixture.h"

namespace ostrel::test
{
namespace
{
    /** The plate in the product's editor, with clicks through the editor window's peer. */
    class PlateFixture : public EditorFixture
    {
    protected:
        // Clicks at the centre of the component, going through the editor window's peer as a real
        // mouse would.
        void clickOn (juce::Component& c) { input->click (centreOf (c)); }

        juce::String help (const juce::Component& c)
        {
            // Help texts are read from the component's helpProperty.
            return c.getProperties()[tamber::helpProperty].toString();
        }
    };

    using Plate = PlateFixture;
    using Shown = std::pair<juce::String, juce::String>;

    /** A transparent child that counts how often it is painted. */
    struct PaintCounter : juce::Component
    {
        // Laid over a key, it is painted whenever the key's area is, without taking the key's
        // clicks.
        int paints = 0;
        PaintCounter() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics&) override { ++paints; }
    };

    TEST_F (Plate, PanelAndChildrenSitAtTheirRoundedOffsets)
    {
        // In the 872 × 556 plate the panel is centred across, (872 − 562) / 2 = 155, and sits 24
        // px above the bottom, 556 − 133 − 24 = 399.
        EXPECT_EQ (plate->panelBounds, juce::Rectangle<int> (155, 399, 562, 133));

        const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
            { &plate->bandSwitch, { 164, 436, 82, 22 } },
            { &plate->soloKey, { 179, 482, 22, 22 } },
            { &plate->bypassKey, { 208, 482, 22, 22 } },
            { &plate->phaseBox, { 612, 436, 101, 22 } },
            { &plate->slopeBox, { 612, 461, 101, 22 } },
            { &plate->detectionBox, { 612, 485, 101, 22 } },
            { &plate->sidechainSwitch, { 662, 510, 50, 22 } },
        };
        for (const auto& [component, bounds] : expected)
            EXPECT_EQ (component->getBounds(), bounds) << component->getTitle();

        // Every band's five knobs share these positions, 70 or 71 px apart.
        const int knobX[] = { 254, 325, 396, 467, 537 };
        for (int band = 0; band < 4; ++band)
            for (int j = 0; j < 5; ++j)
                EXPECT_EQ (plate->getKnob (band, j).getBounds(),
                           juce::Rectangle<int> (knobX[j], 414, 64, 106))
                    << band << ", " << j;

        int moves = 0;
        plate->onPanelMoved = [&] { ++moves; };
        // At 900 × 300 the panel moves to (900 − 562) / 2 = 169 and 300 − 133 − 24 = 143, and
        // onPanelMoved fires once; the size is put back afterwards.
        plate->setSize (900, 300);
        EXPECT_EQ (moves, 1);
        EXPECT_EQ (plate->panelBounds, juce::Rectangle<int> (169, 143, 562, 133));
        plate->setSize (872, 556);
    }

    TEST_F (Plate, OnlyThePanelTakesClicks)
    {
        // hitTest covers x 155 to 716 and y 399 to 531 inclusive, the corners too, and one pixel
        // beyond on any side is out.
        for (const auto& [x, y, inside] : { std::tuple { 100, 450, false },
                                            { 160, 450, true },
                                            { 155, 399, true },
                                            { 716, 531, true },
                                            { 717, 450, false },
                                            { 400, 532, false },
                                            { 400, 398, false } })
            EXPECT_EQ (plate->hitTest (x, y), inside) << x << ", " << y;

        const auto under = [this] (int x, int y)
        { return editor->getComponentAt (editor->getLocalPoint (plate, juce::Point<int> (x, y))); };
        // Outside the panel, the editor's lookup passes through the plate to the band display
        // beneath it.
        EXPECT_EQ (under (100, 450), screen) << "through to the band display";
        EXPECT_EQ (under (160, 450), plate);
    }

    TEST_F (Plate, SoloAndBypassKeysAreNamedUndoStepsOfOneGestureEach)
    {
        // Each click toggles band 0's key and records one named step: solo on, solo off, bypass
        // on, bypass off.
        clickOn (plate->soloKey);
        clickOn (plate->soloKey);
        clickOn (plate->bypassKey);
        clickOn (plate->bypassKey);

        EXPECT_EQ (processor.undoManager.getUndoDescriptions().joinIntoString (", "),
                   "Enable band, Bypass band, Unsolo band, Solo band")
            << "latest first";
        EXPECT_EQ (gestures.events.joinIntoString (", "),
                   "begin b1_solo, end b1_solo, begin b1_solo, end b1_solo, "
                   "begin b1_bypass, end b1_bypass, begin b1_bypass, end b1_bypass");

        // The first undo reverts the last click, so bypass is 1; the second reverts bypass on, so
        // bypass is 0; the third reverts the unsolo, so solo is 1 again.
        processor.undoManager.undo();
        EXPECT_FLOAT_EQ (value ("b1_bypass"), 1.0f);
        processor.undoManager.undo();
        processor.undoManager.undo();
        EXPECT_FLOAT_EQ (value ("b1_bypass"), 0.0f);
        EXPECT_FLOAT_EQ (value ("b1_solo"), 1.0f);

        // The keys act on the band shown.
        plate->showBand (2);
        // showBand takes the 0-based index, so band 2 works on the b3 parameters.
        clickOn (plate->soloKey);
        EXPECT_FLOAT_EQ (value ("b3_solo"), 1.0f);
        EXPECT_TRUE (plate->soloKey.isOn());
    }

    TEST_F (Plate, KeysRelightAtTheirPollAfterAChangeOfTheirBandOnly)
    {
        PaintCounter overSolo, overBypass;
        // The counters join the plate after the keys and lie exactly over them, so the keys'
        // repaints also paint the counters.
        for (auto* counter : { &overSolo, &overBypass })
            plate->addAndMakeVisible (counter);
        overSolo.setBounds (plate->soloKey.getBounds());
        overBypass.setBounds (plate->bypassKey.getBounds());
        ASSERT_TRUE (tamber::test::pumpUntil ([&] { return overSolo.paints > 0 && overBypass.paints > 0; }))
            << "their first paint";

        // Resets both counts, changes the parameter through setValueNotifyingHost, waits at most
        // waitMilliseconds for any paint, and returns how many arrived.
        const auto paintsAfter = [&] (const juce::String& id, float v, int waitMilliseconds)
        {
            overSolo.paints = overBypass.paints = 0;
            parameter (id).setValueNotifyingHost (v); // as host automation
            tamber::test::pumpUntil ([&] { return overSolo.paints + overBypass.paints > 0; },
                                     waitMilliseconds);
            return overSolo.paints + overBypass.paints;
        };

        // The keys poll at 15 Hz: a change of their band repaints them at the next poll (waited for,
        // since a busy machine delays timers); no other change does within a poll and a margin.
        constexpr auto pollAndMargin = 1000 / 15 + 60;
        // In integers 1000 / 15 = 66, so the quiet cases wait 126 ms, while a change on band 1 may
        // wait up to 2 s.
        EXPECT_GT (paintsAfter ("b1_solo", 1.0f, 2000), 0);
        EXPECT_TRUE (plate->soloKey.isOn());
        EXPECT_GT (paintsAfter ("b1_bypass", 1.0f, 2000), 0);
        // b2_solo belongs to a band not shown and b1_gain is not a key's parameter, so neither may
        // relight the keys.
        EXPECT_EQ (paintsAfter ("b2_solo", 1.0f, pollAndMargin), 0) << "another band";
        EXPECT_EQ (paintsAfter ("b1_gain", 0.7f, pollAndMargin), 0);
    }

    TEST_F (Plate, DropdownsReadTheirChoicesWithHelpTextsAndSlopePerOctaveInEveryMode)
    {
        const char* const modes[] = { "DYNAMIC", "CROSSOVER", "LINEAR" };
        const char* const modeHelp[] = { "Phase Dynamic:", "Phase Crossover:", "Phase Linear:" };
        for (int mode = 0; mode < 3; ++mode)
        {
            // The host sets normalised values, so each mode index goes through convertTo0to1
            // first.
            parameter ("phaseMode")
                .setValueNotifyingHost (parameter ("phaseMode").convertTo0to1 ((float) mode));
            // The phase box shows the mode name with no unit, and its help names the matching
            // mode.
            EXPECT_EQ (plate->phaseBox.shownNumberAndUnit(), Shown (modes[mode], {}));
            EXPECT_TRUE (help (plate->phaseBox).startsWith (modeHelp[mode]));

            // In each mode, normalised slope 0 shows 12 dB/oct and 1 shows 24, and the shown unit
            // is upper case.
            for (const auto& [slope, number] : { std::pair { 0.0f, "12" }, { 1.0f, "24" } })
            {
                parameter ("slope").setValueNotifyingHost (slope);
                EXPECT_EQ (plate->slopeBox.text(), juce::String (number) + " dB/oct");
                EXPECT_EQ (plate->slopeBox.shownNumberAndUnit(), Shown (number, "DB/OCT"));
                EXPECT_TRUE (
                    help (plate->slopeBox).startsWith ("Shelf slope " + juce::String (number) + " dB/oct"));
            }
        }

        // Detection 0 shows PEAK and 1 shows RMS.
        for (const auto& [v, text] : { std::pair { 0.0f, "PEAK" }, { 1.0f, "RMS" } })
        {
            parameter ("detection").setValueNotifyingHost (v);
            EXPECT_EQ (plate->detectionBox.shownNumberAndUnit().first, text);
        }
    }

    TEST_F (Plate, BandSwitchShowsTheBandAndTellsTheEditorOnce)
    {
        std::vector<int> told;
        // The installed handler is kept and called from the wrapper, so the band still changes
        // while each call is recorded.
        const auto selectBand = plate->onBandChange;
        plate->onBandChange = [&] (int band)
        {
            told.push_back (band);
            selectBand (band);
        };

        // Segment "3" of the four.
        const auto area =
            editor->getLocalArea (&plate->bandSwitch, plate->bandSwitch.getLocalBounds()).toFloat();
        // 2.5 / 4 of the width is the middle of the third segment, band index 2.
        input->click ({ area.getX() + area.getWidth() * 2.5f / 4.0f, area.getCentreY() });
        EXPECT_EQ (told, std::vector<int> { 2 });
        EXPECT_EQ (plate->getCurrentBand(), 2);
        EXPECT_EQ (plate->bandSwitch.getSelected(), 2);
        EXPECT_EQ (help (plate->soloKey), "Solo: hear only the High Mid band (pressed in = soloed)");
        EXPECT_EQ (
            help (plate->bypassKey),
            "Bypass: no compression in the High Mid band, its Gain still applies (pressed in = bypassed)");
        // Choosing a band leaves the undo history empty.
        EXPECT_FALSE (processor.undoManager.canUndo());

        const char* const labels[] = { "Thresh", "Ratio", "Attack", "Release", "Gain" };
        for (int band = 0; band < 4; ++band)
            for (int j = 0; j < 5; ++j)
            {
                // Only band 2's knobs are visible, and every band uses the same five labels.
                EXPECT_EQ (plate->getKnob (band, j).isVisible(), band == 2) << band << ", " << j;
                EXPECT_EQ (plate->getKnob (band, j).label, labels[j]);
            }
        EXPECT_EQ (&plate->getKnob (2, 0).parameter, processor.bandParams[2].threshold);
        EXPECT_EQ (
            help (plate->getKnob (2, 0)),
            "High Mid threshold: where this band starts compressing. Drag its diamond on the screen too");
        EXPECT_TRUE (
            help (plate->getKnob (2, 4)).startsWith ("High Mid gain: level of this band after compression."));

        // showBand clamps, so 7 gives 3 and −1 gives 0, and neither call reaches onBandChange.
        plate->showBand (7);
        EXPECT_EQ (plate->getCurrentBand(), 3);
        plate->showBand (-1);
        EXPECT_EQ (plate->getCurrentBand(), 0);
        EXPECT_EQ (plate->bandSwitch.getSelected(), 0);
        EXPECT_EQ (told.size(), 1u) << "showBand does not call back";
    }

    TEST_F (Plate, SidechainSwitchFollowsItsParameter)
    {
        // The host turns the external side-chain on, then one click switches it off with a single
        // gesture.
        parameter ("externalSc").setValueNotifyingHost (1.0f);
        EXPECT_EQ (plate->sidechainSwitch.getSelected(), 1);
        clickOn (plate->sidechainSwitch);
        EXPECT_FLOAT_EQ (value ("externalSc"), 0.0f);
        EXPECT_EQ (plate->sidechainSwitch.getSelected(), 0);
        EXPECT_EQ (gestures.events.joinIntoString (", "), "begin externalSc, end externalSc");
    }

    TEST_F (Plate, RatioKnobsWheelThroughTheStepsAndDragOnlyOntoThem)
    {
        plate->showBand (1);
        auto& knob = plate->getKnob (1, 1);
        const auto centre = centreOf (knob);
        // Normalised 0 is the lowest ratio, 1, so the first notch already gives 1.5.
        parameter ("b2_ratio").setValueNotifyingHost (0.0f);

        std::vector<float> seen;
        // There are fifteen notches of 50/256 each, and each moves one step up the list until 20
        // is reached after 13 and held. Values are rounded to one decimal before the comparison.
        for (int i = 0; i < 15; ++i)
        {
            input->wheel (centre, 50.0f / 256.0f);
            seen.push_back (juce::roundToInt (value ("b2_ratio") * 10.0f) / 10.0f);
        }
        EXPECT_EQ (seen, (std::vector<float> { 1.5f, 2.0f, 2.5f, 3.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f, 14.0f,
                                               16.0f, 18.0f, 20.0f, 20.0f, 20.0f }));

        const auto& steps = OstrelPlate::ratioSteps();
        // Drags of 37 and 81 px up and 23 px down must each end on a listed ratio within 1e-3,
        // never between two.
        for (const auto dy : { -37.0f, -81.0f, 23.0f })
        {
            input->press (centre);
            input->drag (centre + juce::Point<float> (0.0f, dy));
            input->release (centre + juce::Point<float> (0.0f, dy));
            const auto v = value ("b2_ratio");
            EXPECT_TRUE (
                std::any_of (steps.begin(), steps.end(), [v] (float r) { return std::abs (r - v) < 1e-3f; }))
                << v;
        }
    }

    TEST_F (Plate, RatioKeysAndScreenReaderStepsMoveToTheNeighbouringRatio)
    {
        const auto& steps = OstrelPlate::ratioSteps();
        const auto up = juce::KeyPress (juce::KeyPress::upKey);
        const auto down = juce::KeyPress (juce::KeyPress::downKey);
        const auto shiftUp = juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0);
        const auto left = juce::KeyPress (juce::KeyPress::leftKey);

        for (int band = 0; band < numBands; ++band)
        {
            plate->showBand (band);
            auto& knob = plate->getKnob (band, 1);
            // Each band's ratio knob takes focus in turn, and its accessibility value interface is
            // driven as a screen reader would drive it.
            const auto id = knob.parameter.getParameterID();
            knob.grabKeyboardFocus();
            ASSERT_TRUE (knob.hasKeyboardFocus (false));
            auto* reader = knob.getAccessibilityHandler()->getValueInterface();
            ASSERT_NE (reader, nullptr);

            // Sets step i as the host and returns the stored value, so each key starts from the
            // exact step.
            const auto from = [&] (size_t i)
            {
                hostSets (id, steps[i]);
                return value (id);
            };
            for (size_t i = 0; i < steps.size(); ++i)
            {
                SCOPED_TRACE (id + " from " + juce::String (steps[i]));
                // At the ends the neighbour is the step itself, so from 20 an Up stays at 20 and
                // from 1 a Down stays at 1; Shift-Up must move one step like Up, and Left one step
                // down like Down.
                const auto next = steps[juce::jmin (i + 1, steps.size() - 1)];
                const auto previous = steps[i == 0 ? 0 : i - 1];

                from (i);
                EXPECT_TRUE (input->key (up));
                EXPECT_NEAR (value (id), next, 1e-3f) << "Up";
                from (i);
                input->key (shiftUp);
                EXPECT_NEAR (value (id), next, 1e-3f) << "Shift-Up";
                from (i);
                input->key (down);
                EXPECT_NEAR (value (id), previous, 1e-3f) << "Down";
                from (i);
                input->key (left);
                EXPECT_NEAR (value (id), previous, 1e-3f) << "Left";

                from (i);
                // The reader adds or subtracts its range interval, and the knob must turn either
                // into exactly one step.
                reader->setValue (reader->getCurrentValue() + reader->getRange().getInterval());
                EXPECT_NEAR (value (id), next, 1e-3f) << "screen reader increment";
                from (i);
                reader->setValue (reader->getCurrentValue() - reader->getRange().getInterval());
                EXPECT_NEAR (value (id), previous, 1e-3f) << "screen reader decrement";
            }
        }

        // From a ratio between two of the list (set by the host), a step goes to the one in its
        // direction, not back to the nearer one.
        auto& knob = plate->getKnob (3, 1);
        knob.grabKeyboardFocus();
        for (const auto& [key, expected] : { std::pair { up, 2.0f }, { down, 1.5f } })
        {
            // 1.6 lies between 1.5 and 2, so Up gives 2 and Down gives 1.5.
            hostSets ("b4_ratio", 1.6f);
            input->key (key);
            EXPECT_NEAR (value ("b4_ratio"), expected, 1e-3f);
        }
    }

    TEST_F (Plate, RatioStepsAndTheirSnap)
    {
        const auto& steps = OstrelPlate::ratioSteps();
        // The 14 ratios are 1, 1.5, 2, 2.5, 3, 4 and 6, then 8 to 20 in steps of 2.
        ASSERT_EQ (steps.size(), 14u);
        EXPECT_EQ (std::vector<float> (steps.begin(), steps.begin() + 7),
                   (std::vector<float> { 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f, 6.0f }));
        EXPECT_FLOAT_EQ (steps[12], 18.0f);
        EXPECT_FLOAT_EQ (steps.back(), 20.0f);

        auto& ratio = parameter ("b1_ratio");
        // The snap takes and returns a normalised value, and each case lands on the nearer step:
        // 1.2 goes to 1 and 1.3 to 1.5. 4.8 is 0.8 above 4 but 1.2 below 6, while 5.1 is 0.9 below
        // 6, and 19.5 is nearer 20 than 18.
        for (const auto& [proposed, expected] :
             { std::pair { 1.2f, 1.0f }, { 1.3f, 1.5f }, { 4.8f, 4.0f }, { 5.1f, 6.0f }, { 19.5f, 20.0f } })
            EXPECT_NEAR (
                ratio.convertFrom0to1 (OstrelPlate::snapToRatioStep (ratio, ratio.convertTo0to1 (proposed))),
                expected, 1e-3f)
                << proposed;
    }
} // namespace
} // namespace ostrel::test
