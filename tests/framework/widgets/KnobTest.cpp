// The knob on the compressor's parameters: every input is one host gesture and one undo step.
#include "widgets/Knob.h"
#include "editor/paint/Skins.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

namespace tamber
{
namespace
{
    using Mods = juce::ModifierKeys;
    // Shift is the fine modifier throughout: a shifted drag, wheel notch or arrow key moves a
    // smaller amount than the plain one.
    const Mods shift (Mods::shiftModifier);

    // No text character, so the press reaches the knob's key handling as a navigation key rather
    // than as typed text.
    juce::KeyPress key (int code, Mods mods = {}) { return juce::KeyPress (code, mods, 0); }
    // Sets the text character as well as the key code, so a text entry receives the character as
    // typed input.
    juce::KeyPress character (juce::juce_wchar c) { return juce::KeyPress ((int) c, {}, c); }

    /** A 64 x 106 knob under the black skin in a desktop window, on one of the compressor's parameters. */
    struct KnobOn : testing::Test
    {
        // The skin is set before each test because the layout rectangles the tests check, such as
        // the 3, 87, 58, 19 value area, are those of the black skin.
        void SetUp() override { applySkin (Skin::black, defaultAccent()); }

        // Each call replaces any knob made earlier in the same test, so a test can move on to
        // another parameter by calling this again.
        void make (const juce::String& id, Knob::Style style = Knob::Style::unipolar)
        {
            // The knob is given the compressor's undo manager, which is why undoAll can count the
            // steps its input makes.
            knob = std::make_unique<Knob> (compressor.parameter (id), compressor.undo(), "Knob", style);
            window.add (*knob, { 100, 120, 64, 106 });
            // Undo history is cleared once the knob is in place, so each test counts only the undo
            // steps its own input makes.
            compressor.clearUndo();
        }

        // Converts the dial's centre from knob coordinates into the window coordinates that the
        // peer input expects.
        juce::Point<float> centre() const { return window.at (*knob, knob->getDialArea().getCentre()); }
        test::PeerInput& input() { return window.input(); }
        // Reads the parameter's current value in its own units, such as dB, by converting the
        // normalised 0 to 1 value.
        float plain() const { return knob->parameter.convertFrom0to1 (knob->parameter.getValue()); }

        // Types the text one character at a time, the way a keyboard would deliver it.
        void type (const juce::String& text)
        {
            for (auto c : text)
                input().key (character (c));
        }

        /** Waits for the text entry's posted close. */
        bool entryCloses()
        {
            // The entry closes by a posted message rather than at once, so the message loop has to
            // be pumped before the result can be checked.
            return test::pumpUntil ([this] { return knob->getTextEntry() == nullptr; });
        }

        // The members are destroyed in reverse order, so the knob goes first, before the window
        // that holds it and the compressor whose parameter and undo manager it uses.
        test::Compressor compressor;
        test::TestWindow window;
        std::unique_ptr<Knob> knob;
    };

    // For each skin and size, the dial, caption and value areas are checked. With compact on, the
    // dial and caption are empty and the value box fills the whole bounds, 64 x 22.
    TEST (KnobLayout, DialCaptionAndValueBoxPerSkin)
    {
        test::Compressor compressor;
        // Each case gives a skin, the compact flag, the knob's bounds and the three areas expected
        // for those bounds.
        const struct
        {
            Skin skin;
            bool compact;
            juce::Rectangle<int> bounds;
            juce::Rectangle<float> dial;
            juce::Rectangle<int> caption, value;
        } cases[] = {
            { Skin::black, false, { 0, 0, 64, 106 }, { 0, 17, 64, 64 }, { 0, 0, 64, 16 }, { 3, 87, 58, 19 } },
            { Skin::black, false, { 0, 0, 60, 86 }, { 6, 16, 47, 47 }, { 0, 0, 60, 16 }, { 2, 67, 56, 19 } },
            { Skin::black, true, { 0, 0, 64, 22 }, {}, {}, { 0, 0, 64, 22 } },
            { Skin::instrument,
              false,
              { 0, 0, 76, 130 },
              { 3, 10, 70, 70 },
              { 0, 84, 76, 17 },
              { 0, 101, 76, 17 } },
            { Skin::studio,
              false,
              { 0, 0, 80, 116 },
              { 0, 0, 80, 80 },
              { 0, 80, 80, 17 },
              { 0, 97, 80, 17 } },
        };
        for (const auto& c : cases)
        {
            // applySkin is not tied to any one knob, so each case sets its skin first and then
            // builds a fresh knob under it.
            applySkin (c.skin, defaultAccent());
            Knob knob (compressor.parameter ("mix"), compressor.undo(), "Mix", Knob::Style::unipolar);
            knob.compact = c.compact;
            knob.setBounds (c.bounds);
            // Tags any failure with the skin number, the compact flag and the bounds, so a failing
            // case can be told apart from the rest.
            const auto what =
                juce::String ((int) c.skin) + (c.compact ? " compact " : " ") + c.bounds.toString();
            EXPECT_EQ (knob.getDialArea(), c.dial) << what;
            EXPECT_EQ (knob.getCaptionArea(), c.caption) << what;
            EXPECT_EQ (knob.getValueArea(), c.value) << what;
        }
        // Puts the fixture's skin back, since the skin set by the last case would otherwise carry
        // into the tests that run after this one.
        applySkin (Skin::black, defaultAccent());
    }

    // Worked example: the anchor is taken at 3 px, at value 0. The move to -113 is 110 px past the
    // anchor, and 110 / 220 gives 0.5. The move to -223 is 220 px past it, giving 1.0.
    TEST_F (KnobOn, DragCoversTheRangeIn220PixelsAfterThreePixels)
    {
        make ("b1_gain");
        // Minus 24 dB is the bottom of b1_gain's range, as the Home key check further down
        // confirms, so the knob starts at normalised 0.
        compressor.hostSets ("b1_gain", -24.0f);
        compressor.clearUndo();
        test::GestureCounter gestures (knob->parameter);
        const auto start = centre();

        input().press (start);
        input().drag (start.translated (0.0f, -2.0f));
        // A 2 px move stays below the threshold, so no drag and no gesture have begun yet.
        EXPECT_FALSE (knob->isDragging()) << "under 3 px";
        input().drag (start.translated (0.0f, -3.0f));
        EXPECT_TRUE (knob->isDragging());
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (knob->getValue(), 0.0f) << "the anchor is taken where the drag starts";

        input().drag (start.translated (0.0f, -113.0f));
        EXPECT_NEAR (knob->getValue(), 0.5f, 1.0e-5f);
        input().drag (start.translated (0.0f, -223.0f));
        EXPECT_NEAR (knob->getValue(), 1.0f, 1.0e-5f);
        input().drag (start.translated (0.0f, -260.0f));
        // At -260 the drag is 257 px past the anchor, beyond full scale, and the value is held at
        // 1.
        EXPECT_EQ (knob->getValue(), 1.0f) << "limited";
        input().release (start.translated (0.0f, -260.0f));

        EXPECT_FALSE (knob->isDragging());
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        // One press, drag and release make exactly one undo step, and undoing it returns the
        // parameter to -24 dB.
        EXPECT_EQ (compressor.undoAll(), 1);
        EXPECT_FLOAT_EQ (compressor.plain ("b1_gain"), -24.0f);
    }

    TEST_F (KnobOn, ShiftDragIsTenTimesFinerAndPressingItMidwayDoesNotJump)
    {
        make ("b1_gain");
        compressor.hostSets ("b1_gain", -24.0f);
        const auto start = centre();

        input().press (start);
        // A shifted drag moves a tenth as much: 220 px past the anchor gives 220 / 2200, which is
        // 0.1.
        input().drag (start.translated (0.0f, -3.0f), shift);
        input().drag (start.translated (0.0f, -223.0f), shift);
        EXPECT_NEAR (knob->getValue(), 0.1f, 1.0e-5f);
        input().release (start.translated (0.0f, -223.0f));

        // The gesture counter is created only after the first drag has ended, so its counts cover
        // the second drag alone.
        compressor.hostSets ("b1_gain", -24.0f);
        test::GestureCounter gestures (knob->parameter);
        compressor.clearUndo();
        input().press (start);
        input().drag (start.translated (0.0f, -3.0f));
        input().drag (start.translated (0.0f, -113.0f));
        EXPECT_NEAR (knob->getValue(), 0.5f, 1.0e-5f);
        // Pressing Shift re-anchors the drag at the current value, so the extra 1 px moves almost
        // nothing.
        input().drag (start.translated (0.0f, -114.0f), shift);
        EXPECT_NEAR (knob->getValue(), 0.5f, 0.001f) << "no jump when Shift goes down";
        input().drag (start.translated (0.0f, -224.0f), shift);
        // From -114 to -224 is 110 px at a tenth of the rate: 110 / 2200 is 0.05, so the value
        // goes from 0.5 to 0.55.
        EXPECT_NEAR (knob->getValue(), 0.55f, 0.001f);
        input().drag (start.translated (0.0f, -225.0f));
        EXPECT_NEAR (knob->getValue(), 0.55f, 0.01f) << "no jump when it goes up";
        // Releasing Shift re-anchors again. The 22 px from -225 to -247 at full rate add 22 / 220,
        // which is 0.1, giving 0.65.
        input().drag (start.translated (0.0f, -247.0f));
        EXPECT_NEAR (knob->getValue(), 0.65f, 0.01f);
        input().release (start.translated (0.0f, -247.0f));

        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_EQ (compressor.undoAll(), 1) << "one drag, one undo step";
    }

    TEST_F (KnobOn, DoubleClickOpensTheTextEntryWithoutAGesture)
    {
        make ("b1_threshold");
        test::GestureCounter gestures (knob->parameter);
        // The fixture's knob under the black skin has the same value area as the first layout
        // case.
        EXPECT_EQ (knob->getValueArea(), juce::Rectangle<int> (3, 87, 58, 19));

        input().doubleClick (centre());
        ASSERT_NE (knob->getTextEntry(), nullptr);
        // The entry is 64 x 20 at the value box's top, wider and one pixel taller than the 58 x 19
        // value area.
        EXPECT_EQ (knob->getTextEntry()->getBounds(), juce::Rectangle<int> (0, 87, 64, 20));
        // With no host value set, the entry shows the threshold's default, the same -20.0 dB that
        // a reset produces.
        EXPECT_EQ (knob->getTextEntry()->getText(), "-20.0 dB");
        EXPECT_TRUE (knob->getTextEntry()->hasKeyboardFocus (false));
        // Opening the entry starts no host gesture, even though a double-click also delivers a
        // press.
        EXPECT_EQ (gestures.begins, 0);
        EXPECT_FALSE (knob->isDragging());
    }

    TEST_F (KnobOn, CtrlOrAltClickResetsToTheDefault)
    {
        make ("b1_threshold");
        // Both modifiers are checked in turn, and each is expected to reset and to leave one undo
        // step.
        for (const auto mods : { Mods (Mods::ctrlModifier), Mods (Mods::altModifier) })
        {
            compressor.hostSets ("b1_threshold", -41.0f);
            compressor.clearUndo();
            input().click (centre(), mods);
            EXPECT_EQ (knob->getValueText(), "-20.0 dB");
            EXPECT_EQ (compressor.undoAll(), 1);
        }

        // resetValue gives a value in the parameter's own units, here dB, and the reset uses it in
        // place of the parameter's default.
        knob->resetValue = [] { return -6.0f; };
        input().click (centre(), Mods::altModifier);
        EXPECT_FLOAT_EQ (plain(), -6.0f) << "resetValue replaces the default";
    }

    TEST_F (KnobOn, OneWheelNotchStepsTheUnitsGrid)
    {
        make ("b1_gain");
        // From the default 0 dB, one plain notch adds 1 dB and a shifted notch adds 0.2 dB, so the
        // text goes to +1.0 and then +1.2.
        const auto notch = wheel::notch;
        input().wheel (centre(), notch);
        EXPECT_EQ (knob->getValueText(), "+1.0 dB");
        input().wheel (centre(), notch, shift);
        EXPECT_EQ (knob->getValueText(), "+1.2 dB");
        EXPECT_EQ (compressor.undoAll(), 2) << "one undo step per wheel event";

        compressor.hostSets ("b1_gain", 0.0f);
        // Wheel movement builds up until it reaches a full notch: two halves in the same direction
        // make one step.
        input().wheel (centre(), notch / 2.0f);
        EXPECT_EQ (knob->getValueText(), "0.0 dB") << "half a notch waits";
        input().wheel (centre(), notch / 2.0f);
        EXPECT_EQ (knob->getValueText(), "+1.0 dB") << "the next half completes it";

        compressor.hostSets ("b1_gain", 0.0f);
        input().wheel (centre(), notch / 2.0f);
        // A half notch in the other direction cancels the pending half instead of adding to it, so
        // no step is taken.
        input().wheel (centre(), -notch / 2.0f);
        EXPECT_EQ (knob->getValueText(), "0.0 dB") << "reversing drops the pending half";

        // One event of five notches is counted as five separate steps of 1 dB.
        input().wheel (centre(), 5.0f * notch);
        EXPECT_EQ (knob->getValueText(), "+5.0 dB") << "five notches, five steps";
    }

    TEST_F (KnobOn, WheelStepsSuitEachParameter)
    {
        // Each case gives a parameter, its starting value, and the value expected one notch up and
        // one notch down from that start.
        const struct
        {
            const char* id;
            float from, up, down;
        } cases[] = {
            { "b1_threshold", -20.0f, -19.0f, -21.0f }, { "b1_attack", 20.0f, 22.0f, 19.0f },
            { "b1_release", 1000.0f, 1100.0f, 950.0f }, { "mix", 50.0f, 55.0f, 45.0f },
            { "b1_ratio", 2.5f, 3.0f, 2.0f },
        };
        for (const auto& c : cases)
        {
            // A new knob is made for each parameter, and the parameter is set back to its start
            // before each of the two directions.
            make (c.id);
            for (const auto& [direction, expected] :
                 { std::pair { 1.0f, c.up }, std::pair { -1.0f, c.down } })
            {
                compressor.hostSets (c.id, c.from);
                input().wheel (centre(), direction * wheel::notch);
                // The tolerance is 0.1 % of the expected value, so one check works across values
                // from 2 to 1100.
                EXPECT_NEAR (plain(), expected, 0.001f * std::abs (expected)) << c.id << " from " << c.from;
            }
        }
    }

    TEST_F (KnobOn, WithoutAWheelStepANotchMovesAFixedShare)
    {
        make ("xover1");
        // Without a wheelStep function, a notch moves a fixed share of the normalised range: 0.04
        // plain and 0.005 with Shift. From 0.5 that gives 0.54, and then 0.535 after one shifted
        // notch down.
        knob->wheelStep = nullptr;
        compressor.hostSets ("xover1", knob->parameter.convertFrom0to1 (0.5f));
        input().wheel (centre(), wheel::notch);
        EXPECT_NEAR (knob->getValue(), 0.54f, 1.0e-5f);
        input().wheel (centre(), -wheel::notch, shift);
        EXPECT_NEAR (knob->getValue(), 0.535f, 1.0e-5f);
    }

    TEST_F (KnobOn, KeysStepByTheNormalisedRange)
    {
        make ("b1_gain");
        // Keys reach the knob only while it has keyboard focus.
        knob->grabKeyboardFocus();
        const auto v = knob->getValue();

        EXPECT_TRUE (input().key (key (juce::KeyPress::upKey)));
        // Up adds 0.02 of the normalised range, Shift+Up adds 0.005, and Left takes 0.02 away. The
        // values run v + 0.02, then v + 0.025, then v + 0.005.
        EXPECT_NEAR (knob->getValue(), v + 0.02f, 1.0e-5f);
        EXPECT_TRUE (input().key (key (juce::KeyPress::upKey, shift)));
        EXPECT_NEAR (knob->getValue(), v + 0.025f, 1.0e-5f);
        EXPECT_TRUE (input().key (key (juce::KeyPress::leftKey)));
        EXPECT_NEAR (knob->getValue(), v + 0.005f, 1.0e-5f);

        EXPECT_EQ (compressor.undoAll(), 3) << "each key press is one undo step";

        compressor.hostSets ("b1_gain", knob->parameter.convertFrom0to1 (0.95f));
        compressor.clearUndo();
        EXPECT_TRUE (input().key (key (juce::KeyPress::pageUpKey)));
        // From 0.95, Page Up goes past the top of the range and is held at 1.
        EXPECT_EQ (knob->getValue(), 1.0f);
        EXPECT_TRUE (input().key (key (juce::KeyPress::homeKey)));
        // Home goes to the range minimum, End to the maximum, and Delete to the default of 0 dB.
        EXPECT_FLOAT_EQ (plain(), -24.0f);
        EXPECT_TRUE (input().key (key (juce::KeyPress::endKey)));
        EXPECT_FLOAT_EQ (plain(), 24.0f);
        EXPECT_TRUE (input().key (key (juce::KeyPress::deleteKey)));
        EXPECT_FLOAT_EQ (plain(), 0.0f);
        // An unhandled key returns false, so it can pass on to other components, and it adds no
        // undo step. That leaves four steps for the four handled keys.
        EXPECT_FALSE (input().key (key ('x')));
        EXPECT_EQ (compressor.undoAll(), 4);
    }

    TEST_F (KnobOn, DuringADragNothingElseTouchesTheParameter)
    {
        make ("b1_gain");
        // Another control on the same parameter (as the plate's Thresh knobs share theirs with the band
        // display's diamonds) leaves it alone during the drag just as the dragged knob does.
        Knob twin (knob->parameter, compressor.undo(), "Twin", Knob::Style::unipolar);
        window.add (twin, { 200, 120, 64, 106 });
        // This is set to the current target in the loop below before any interloper that uses it
        // runs.
        Knob* touched = nullptr;
        const auto start = centre();
        const struct
        {
            const char* what;
            std::function<void()> act;
        } interlopers[] = {
            { "wheel", [&] { input().wheel (start.translated (0.0f, -30.0f), 3.0f * wheel::notch); } },
            { "Up", [&] { EXPECT_TRUE (input().key (key (juce::KeyPress::upKey))); } },
            { "Page Up", [&] { input().key (key (juce::KeyPress::pageUpKey)); } },
            { "Home", [&] { input().key (key (juce::KeyPress::homeKey)); } },
            { "Delete", [&] { input().key (key (juce::KeyPress::deleteKey)); } },
            { "Return", [&] { input().key (key (juce::KeyPress::returnKey)); } },
            { "accessibility setValue",
              [&] { touched->getAccessibilityHandler()->getValueInterface()->setValue (0.9); } },
            { "accessibility setValueAsString",
              [&] { touched->getAccessibilityHandler()->getValueInterface()->setValueAsString ("+12"); } },
            { "menu Reset",
              [&] {
                  touched->getAccessibilityHandler()->getActions().invoke (
                      juce::AccessibilityActionType::showMenu);
              } },
        };

        // The dragged knob takes focus first and then the twin does, so the keys and accessibility
        // calls go to each control in turn while the first knob is being dragged.
        for (auto* target : { knob.get(), &twin })
        {
            touched = target;
            target->grabKeyboardFocus();

            for (const auto& interloper : interlopers)
            {
                const auto what = juce::String (interloper.what) + (target == &twin ? " on the twin" : "");
                compressor.hostSets ("b1_gain", -12.0f);
                compressor.clearUndo();
                // Both knobs share this parameter, so the counter sees gestures from either of
                // them.
                test::GestureCounter gestures (knob->parameter);
                // The pause keeps this press from pairing with the previous iteration's press into
                // a double-click.
                input().pause (1000);
                input().press (start);
                input().drag (start.translated (0.0f, -3.0f));
                input().drag (start.translated (0.0f, -30.0f));
                const auto during = knob->getValue();

                interloper.act();
                // The interloper must not change the value, whichever of the two controls received
                // it.
                EXPECT_EQ (knob->getValue(), during) << what;
                EXPECT_EQ (test::modalComponent(), nullptr) << what << ": no menu";
                EXPECT_EQ (target->getTextEntry(), nullptr) << what << ": no text entry";

                input().drag (start.translated (0.0f, -50.0f));
                input().release (start.translated (0.0f, -50.0f));
                EXPECT_EQ (gestures.begins, 1) << what;
                EXPECT_EQ (gestures.ends, 1) << what;
                // Minus 12 dB is (-12 + 24) / 48, which is 0.25 normalised. The release at -50 is
                // 47 px past the anchor at -3, which adds 47 / 220.
                EXPECT_NEAR (knob->getValue(), 0.25f + 47.0f / 220.0f, 1.0e-5f) << what;
                EXPECT_EQ (compressor.undoAll(), 1) << what << ": one drag, one undo step";
            }

            compressor.clearUndo();
            // Once the drag has ended, the same Up key that was ignored during it is applied and
            // adds one undo step.
            EXPECT_TRUE (input().key (key (juce::KeyPress::upKey)));
            EXPECT_EQ (compressor.undoAll(), 1) << "after the drag the keys work again";
        }
    }

    TEST_F (KnobOn, InfinityAndTheTypographicMinusTypedOrPasted)
    {
        // Each case gives a parameter, the text to enter, and the value text expected afterwards.
        // Every case is entered twice, once typed and once pasted.
        const struct
        {
            const char* id;
            const char* text;
            const char* expected;
        } cases[] = {
            { "b1_threshold", "-inf", "-60.0 dB" },
            { "b1_threshold", "inf", "0.0 dB" },
            { "b1_threshold",
              "\xe2\x88\x92"
              "12",
              "-12.0 dB" },
            { "b1_gain", "-inf", "-24.0 dB" },
        };
        // In JUCE the command modifier is Cmd on macOS and Ctrl elsewhere, so this is the
        // platform's usual paste shortcut.
        const auto paste = key ('v', Mods::commandModifier);

        for (const auto& c : cases)
        {
            // The escaped bytes in the cases are read as UTF-8 here, so the multi-byte character
            // becomes a single character in the string.
            const auto text = juce::String (juce::CharPointer_UTF8 (c.text));
            make (c.id);
            for (const auto pasted : { false, true })
            {
                // Starting from -6 dB ensures the expected result differs from the value already
                // shown.
                compressor.hostSets (c.id, -6.0f);
                input().doubleClick (centre());
                ASSERT_NE (knob->getTextEntry(), nullptr);
                if (pasted)
                {
                    juce::SystemClipboard::copyTextToClipboard (text);
                    input().key (paste);
                }
                else
                {
                    type (text);
                }
                input().key (key (juce::KeyPress::returnKey));
                EXPECT_TRUE (entryCloses());
                EXPECT_EQ (knob->getValueText(), c.expected)
                    << c.id << (pasted ? " pasted " : " typed ") << text;
            }
        }

        // The menu's paste takes texts with a digit.
        make ("b1_threshold");
        // Minus 12 dB differs from the default -20 dB, so the final check shows that the paste was
        // applied.
        juce::SystemClipboard::copyTextToClipboard (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                            "12 dB"));
        input().click (centre(), {}, Mods::rightButtonModifier);
        // Up then Return picks the last enabled menu item, which is Paste value when the clipboard
        // holds a short number.
        ASSERT_TRUE (test::chooseInMenu ({ key (juce::KeyPress::upKey), key (juce::KeyPress::returnKey) }));
        EXPECT_EQ (knob->getValueText(), "-12.0 dB");
    }

    TEST_F (KnobOn, WheelEventsOfAnySizeCostAFewStepsAndKeepTheRemainder)
    {
        make ("b1_gain");
        int steps = 0;
        // Steps of 1 dB, the same size as the default b1_gain wheel step that the earlier test
        // shows.
        const auto dbSteps = wheel::linear (1.0f);
        // Counts every call to wheelStep, so the test can check how many steps a single wheel
        // event costs.
        knob->wheelStep = [&] (float x, int direction, bool fine)
        {
            ++steps;
            return dbSteps (x, direction, fine);
        };

        compressor.hostSets ("b1_gain", 0.0f);
        input().wheel (centre(), wheel::notch / 2.0f);
        // These non-finite deltas follow a half notch, to show that they leave the pending half in
        // place.
        for (const auto bad : { std::nanf (""), INFINITY, -INFINITY })
            input().wheel (centre(), bad);
        EXPECT_EQ (steps, 0) << "a non-finite delta is no movement";
        EXPECT_EQ (knob->getValueText(), "0.0 dB");
        input().wheel (centre(), wheel::notch / 2.0f);
        EXPECT_EQ (knob->getValueText(), "+1.0 dB") << "the half notch before them is still there";

        for (const auto& [huge, end, back] :
             { std::tuple { 1.0e9f, "+24.0 dB", "+23.0 dB" }, std::tuple { -1.0e9f, "-24.0 dB", "-23.0 dB" },
               std::tuple { 4.0e8f, "+24.0 dB", "+23.0 dB" } })
        {
            compressor.hostSets ("b1_gain", 0.0f);
            steps = 0;
            input().wheel (centre(), huge);
            // Even a delta of 1e9 calls wheelStep a bounded number of times instead of once for
            // every notch it holds.
            EXPECT_LE (steps, wheel::maxNotches * 64) << huge;
            EXPECT_EQ (knob->getValueText(), end) << huge;
            input().wheel (centre(), huge > 0.0f ? -wheel::notch : wheel::notch);
            // After an event large enough to reach the limit, no remainder carries over: a single
            // opposite notch moves back exactly one 1 dB step.
            EXPECT_EQ (knob->getValueText(), back) << huge << ": the next notch is one step back";
        }
    }

    TEST_F (KnobOn, TypedValuesAreAppliedOnReturnAndRefusedWithoutANumber)
    {
        make ("b1_threshold");
        const struct
        {
            const char* typed;
            const char* expected;
        } cases[] = { { "-12", "-12.0 dB" }, { "abc", "-20.0 dB" }, { "  -30.5 dB ", "-30.5 dB" } };
        for (const auto& c : cases)
        {
            compressor.hostSets ("b1_threshold", -20.0f);
            input().doubleClick (centre());
            ASSERT_NE (knob->getTextEntry(), nullptr);
            type (c.typed);
            input().key (key (juce::KeyPress::returnKey));
            EXPECT_TRUE (entryCloses()) << "closed after Return";
            EXPECT_EQ (knob->getValueText(), c.expected) << "typed " << c.typed;
        }

        make ("b1_ratio");
        input().doubleClick (centre());
        type ("inf");
        input().key (key (juce::KeyPress::returnKey));
        EXPECT_TRUE (entryCloses());
        // For the ratio, typing inf sets the top of its range.
        EXPECT_EQ (knob->getValueText(), "20 : 1") << "infinity is the maximum ratio";
    }

    TEST_F (KnobOn, EscapeOrAClickElsewhereClosesTheEntryUnchanged)
    {
        make ("b1_threshold");
        input().doubleClick (centre());
        type ("-45");
        input().key (key (juce::KeyPress::escapeKey));
        EXPECT_TRUE (entryCloses());
        EXPECT_EQ (knob->getValueText(), "-20.0 dB");

        input().doubleClick (centre());
        type ("-45");
        // Point 10, 10 in the window lies outside the knob, which is placed at 100, 120.
        input().click ({ 10.0f, 10.0f });
        EXPECT_TRUE (entryCloses()) << "a press elsewhere closes it";
        EXPECT_EQ (knob->getValueText(), "-20.0 dB");
        // The click elsewhere also takes keyboard focus away from the knob, not just away from its
        // entry.
        EXPECT_FALSE (knob->hasKeyboardFocus (true));

        input().doubleClick (centre());
        ASSERT_NE (knob->getTextEntry(), nullptr);
        // Clicks at 5, 5 inside the open entry, converted to window coordinates.
        input().click (window.at (*knob->getTextEntry(), { 5.0f, 5.0f }));
        ASSERT_TRUE (test::pumpPostedMessages()); // nothing is posted that would close it
        EXPECT_NE (knob->getTextEntry(), nullptr) << "a press inside the entry keeps it";

        knob->setEnabled (false);
        // Disabling closes the entry at once, without waiting for the posted message that other
        // ways of closing it use.
        EXPECT_EQ (knob->getTextEntry(), nullptr) << "disabling closes it at once";
    }

    TEST_F (KnobOn, TextsWithoutADigitAreRefusedOnlyByFloatParameters)
    {
        make ("b1_threshold");
        // A float parameter refuses text with no digit in it, whether blank or a word.
        EXPECT_FALSE (knob->applyText ("   "));
        EXPECT_FALSE (knob->applyText ("loud"));
        EXPECT_TRUE (knob->applyText ("-inf")) << "infinity passes to the parameter's own conversion";

        make ("phaseMode");
        // A choice parameter takes its names as text, and Linear here selects index 2.
        EXPECT_TRUE (knob->applyText ("Linear")) << "a choice parameter converts its own names";
        EXPECT_EQ (compressor.choice ("phaseMode").getIndex(), 2);
    }

    TEST_F (KnobOn, MenuResetsCopiesAndPastesOnlyShortNumbers)
    {
        make ("b1_threshold");
        const auto up = key (juce::KeyPress::upKey), down = key (juce::KeyPress::downKey),
                   ret = key (juce::KeyPress::returnKey);
        // A right-click on the dial opens the knob's context menu.
        const auto openMenu = [&] { input().click (centre(), {}, Mods::rightButtonModifier); };

        compressor.hostSets ("b1_threshold", -35.0f);
        openMenu();
        EXPECT_NE (test::modalComponent(), nullptr);
        // Down then Return picks the first item, Reset to default.
        ASSERT_TRUE (test::chooseInMenu ({ down, ret })) << "Reset to default";
        EXPECT_EQ (knob->getValueText(), "-20.0 dB");

        // The last enabled item is "Paste value" when the clipboard holds a short number, else "Copy value".
        for (const auto* clipboard : { "abc", "123456789012345678901234567890" })
        {
            juce::SystemClipboard::copyTextToClipboard (clipboard);
            openMenu();
            // Neither text passes as a short number: abc has no digit and the other is 30
            // characters long. So the last item is Copy value, and choosing it copies the current
            // value text.
            ASSERT_TRUE (test::chooseInMenu ({ up, ret }));
            EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "-20.0 dB") << clipboard << ": copied";
            EXPECT_EQ (knob->getValueText(), "-20.0 dB");
        }

        juce::SystemClipboard::copyTextToClipboard (" -7.5 ");
        openMenu();
        ASSERT_TRUE (test::chooseInMenu ({ up, ret }));
        // The spaces around the number are accepted and the dB unit is added when it is shown.
        EXPECT_EQ (knob->getValueText(), "-7.5 dB") << "pasted";

        openMenu();
        // The second item opens the text entry, which is closed again before the next step.
        ASSERT_TRUE (test::chooseInMenu ({ down, down, ret })) << "Enter value...";
        EXPECT_NE (knob->getTextEntry(), nullptr);
        knob->closeTextEntry();

        openMenu();
        // The knob is destroyed while its menu is still open, and the menu is then dismissed.
        knob.reset();
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (test::menuClosed()) << "a menu outliving its knob closes and does nothing";
    }

    TEST_F (KnobOn, ReadoutSplitsTheUnitFromTheNumber)
    {
        make ("b1_threshold");
        compressor.hostSets ("b1_threshold", -12.0f);
        // The readout splits the last word off as the unit when it has no digit, so -12.0 dB
        // becomes -12.0 and dB.
        EXPECT_EQ (knob->getReadout(), std::pair (juce::String ("-12.0"), juce::String ("dB")));
        make ("b1_ratio");
        // The ratio text ends in 1, which contains a digit, so it all stays in the number and the
        // unit is empty.
        EXPECT_EQ (knob->getReadout(), std::pair (juce::String ("2.5 : 1"), juce::String()));
        knob->valueText = [] { return juce::String ("Band 2"); };
        EXPECT_EQ (knob->getReadout(), std::pair (juce::String ("Band 2"), juce::String()))
            << "a last word with a digit stays with the number";
        knob->valueText = [] { return juce::String(); };
        // An empty result from valueText falls back to the parameter's own text.
        EXPECT_EQ (knob->getValueText(), "2.5 : 1") << "an empty valueText falls back";
    }

    TEST_F (KnobOn, NonFiniteValuesSetNothingAndAreNeverShown)
    {
        make ("b1_gain");
        compressor.hostSets ("b1_gain", 6.0f);
        const auto before = knob->getValue();
        test::GestureCounter gestures (knob->parameter);

        for (const auto v : { std::nanf (""), INFINITY, -INFINITY })
            EXPECT_FALSE (knob->setNormalised (v, false));
        // A snap function that returns NaN is refused in the same way as a non-finite input.
        knob->snap = [] (float, float) { return std::nanf (""); };
        EXPECT_FALSE (knob->setNormalised (0.3f, false)) << "a non-finite snap result";
        knob->snap = nullptr;
        EXPECT_EQ (gestures.begins, 0);
        EXPECT_EQ (knob->getValue(), before);

        // A NaN sent straight to the parameter, bypassing the knob, leaves both the shown value
        // and the animation target at their last finite values.
        knob->parameter.setValueNotifyingHost (std::nanf ("")); // as a host may send it
        EXPECT_TRUE (std::isfinite (knob->getValue()));
        EXPECT_EQ (knob->getValue(), before) << "the last finite value is kept";
        EXPECT_TRUE (std::isfinite (knob->valueAnim.target));
    }

    TEST_F (KnobOn, SnapAndOnChangeSeeEveryValueTheKnobSets)
    {
        make ("b1_gain");
        int changes = 0;
        knob->onChange = [&] { ++changes; };
        // For 0.3 this gives round(1.2) / 4 + 2, which is 2.25, and the knob limits that to 1.
        knob->snap = [] (float proposed, float) { return std::round (proposed * 4.0f) / 4.0f + 2.0f; };
        EXPECT_TRUE (knob->setNormalised (0.3f, false));
        EXPECT_EQ (knob->getValue(), 1.0f) << "the snap result is limited again";
        knob->snap = [] (float proposed, float) { return std::round (proposed * 4.0f) / 4.0f; };
        knob->grabKeyboardFocus();
        // Page Down from 1 would give 0.9, but that snaps to round(3.6) / 4, which is 1 again. The
        // knob goes on to the next snapped value below, 0.75.
        input().key (key (juce::KeyPress::pageDownKey));
        EXPECT_EQ (knob->getValue(), 0.75f) << "0.9 would snap back to 1: the step goes on to the next value";
        input().key (key (juce::KeyPress::homeKey));
        EXPECT_EQ (knob->getValue(), 0.0f);
        // One dB up from -24 is about 0.0208 normalised. That snaps to round(0.083) / 4, which is
        // 0, so the value stays at the minimum.
        input().wheel (centre(), wheel::notch);
        EXPECT_EQ (knob->getValue(), 0.0f) << "+1 dB snaps back to the minimum";
        // The set, Page Down, Home and the wheel each call onChange once, four in all, even though
        // the wheel left the value at 0.
        EXPECT_EQ (changes, 4);
    }

    TEST_F (KnobOn, DestroyingOrDisablingTheKnobMidDragEndsTheGesture)
    {
        make ("b2_gain");
        test::GestureCounter gestures (knob->parameter);
        const auto start = centre();
        input().press (start);
        input().drag (start.translated (0.0f, -40.0f));
        ASSERT_TRUE (gestures.isOpen());
        // Disabling the knob ends the open gesture at once, before any release arrives.
        knob->setEnabled (false);
        EXPECT_FALSE (gestures.isOpen());
        EXPECT_FALSE (knob->isDragging());
        input().release (start.translated (0.0f, -40.0f));
        // The release after disabling does not end the gesture a second time.
        EXPECT_EQ (gestures.ends, 1);

        knob->setEnabled (true);
        // The pause keeps this press from pairing with the previous one into a double-click.
        input().pause (1000);
        input().press (start);
        input().drag (start.translated (0.0f, -40.0f));
        ASSERT_TRUE (gestures.isOpen());
        knob.reset();
        EXPECT_FALSE (gestures.isOpen()) << "the host must not keep the parameter touched";
        // This release reaches a window that no longer holds a knob.
        input().release (start.translated (0.0f, -40.0f));

        make ("b2_gain");
        compressor.clearUndo();
        knob->grabKeyboardFocus();
        input().key (key (juce::KeyPress::upKey));
        input().key (key (juce::KeyPress::upKey));
        // The two Up presses made after the cut-short drags are still kept as separate undo steps.
        EXPECT_EQ (compressor.undoAll(), 2) << "later edits are undo steps of their own";
    }

    TEST_F (KnobOn, DisabledKnobIgnoresInputAndPassesTheWheelOn)
    {
        // Counts the wheel events that reach the parent, showing whether the disabled knob passed
        // them on.
        struct WheelCatcher : juce::Component
        {
            int wheels = 0;
            void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override
            {
                ++wheels;
            }
        };
        make ("b1_gain");
        WheelCatcher parent;
        window.add (parent, { 0, 0, 300, 300 });
        // Moves the knob into the catcher, so wheel events the knob does not use go up to the
        // catcher.
        parent.addAndMakeVisible (*knob);
        knob->setEnabled (false);
        const auto before = knob->getValue();

        input().wheel (centre(), wheel::notch);
        // The Alt-click that would reset and the double-click that would open the entry are both
        // ignored.
        input().click (centre(), Mods::altModifier);
        input().doubleClick (centre());
        knob->grabKeyboardFocus();
        // A disabled knob reports the key as unhandled.
        EXPECT_FALSE (input().key (key (juce::KeyPress::upKey)));
        EXPECT_EQ (knob->getValue(), before);
        EXPECT_EQ (knob->getTextEntry(), nullptr);
        EXPECT_EQ (parent.wheels, 1) << "the parent scrolls";
        // Destroys the knob while parent, a local, still exists. Otherwise the fixture would
        // destroy the knob only after parent has gone.
        knob.reset();
    }
} // namespace
} // namespace tamber
