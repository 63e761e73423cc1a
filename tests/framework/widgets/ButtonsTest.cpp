// IconButton and ToggleChip through a window's peer, bound to the compressor's parameters.
#include "editor/paint/Icons.h"
#include "editor/paint/Skins.h"
#include "widgets/IconButton.h"
#include "widgets/ToggleChip.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // One Return key with no modifiers, shared by the tests. Shift+Return is a different KeyPress
    // and is not taken.
    const juce::KeyPress returnKey (juce::KeyPress::returnKey);

    struct Buttons : testing::Test
    {
        void SetUp() override { applySkin (Skin::black, defaultAccent()); }
    };

    TEST_F (Buttons, IconButtonClicksOnReleaseInsideAndOnlyWhileActive)
    {
        test::TestWindow window;
        IconButton button (powerIcon(), "Undo: take back the last change");
        window.add (button, { 20, 20, 28, 28 });
        int clicks = 0;
        button.onClick = [&] { ++clicks; };

        EXPECT_EQ (button.getTitle(), "Undo");
        EXPECT_EQ (button.getDescription(), "Undo: take back the last change");

        // A press inside followed by a release outside cancels the click; only a release over the
        // button fires onClick.
        auto& input = window.input();
        input.press (window.centreOf (button));
        EXPECT_TRUE (button.isPressed());
        input.release ({ 150, 150 });
        EXPECT_EQ (clicks, 0) << "released outside";
        EXPECT_FALSE (button.isPressed());

        input.click (window.centreOf (button));
        EXPECT_EQ (clicks, 1);

        button.grabKeyboardFocus();
        // Return on the focused button clicks it and is reported as handled. Shift+Return and
        // Space are reported as not handled.
        EXPECT_TRUE (input.key (returnKey));
        EXPECT_EQ (clicks, 2);
        EXPECT_FALSE (
            input.key (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)))
            << "Shift+Return is not the button's";
        EXPECT_FALSE (input.key (juce::KeyPress (juce::KeyPress::spaceKey)));

        // While inactive, the button still handles Return but clicks nothing. Disabling it instead
        // blocks both clicks and hover.
        button.active = false;
        input.click (window.centreOf (button));
        EXPECT_TRUE (input.key (returnKey)) << "an inactive button still takes Return";
        EXPECT_EQ (clicks, 2);

        button.active = true;
        button.setEnabled (false);
        input.click (window.centreOf (button));
        EXPECT_EQ (clicks, 2) << "disabled";
        EXPECT_FALSE (button.isHovered());
    }

    TEST_F (Buttons, ClickingTheButtonDoesNotTakeTheFocus)
    {
        test::TestWindow window;
        IconButton button (powerIcon(), "Redo");
        window.add (button, { 20, 20, 28, 28 });
        EXPECT_EQ (button.getTitle(), "Redo") << "no colon: the whole help text";

        // A mouse click leaves keyboard focus where it was, yet the button still wants focus, so
        // the keyboard can reach it.
        window.input().click (window.centreOf (button));
        EXPECT_FALSE (button.hasKeyboardFocus (false));
        EXPECT_TRUE (button.getWantsKeyboardFocus());
    }

    TEST_F (Buttons, BoundChipClickIsOneUndoStepAndFollowsTheHost)
    {
        test::Compressor compressor;
        test::TestWindow window;
        ToggleChip chip ("Bypass", &compressor.parameter ("bypass"), compressor.undo());
        window.add (chip, { 20, 20, 90, 26 });
        std::vector<bool> toggles;
        chip.onToggle = [&] (bool on) { toggles.push_back (on); };

        // The click wraps its change in exactly one begin and one end gesture, so it counts as a
        // single edit.
        test::GestureCounter gestures (compressor.parameter ("bypass"));
        compressor.clearUndo();
        window.input().click (window.centreOf (chip));
        EXPECT_EQ (compressor.plain ("bypass"), 1.0f);
        EXPECT_TRUE (chip.on);
        EXPECT_EQ (chip.onAnim.target, 1.0f);
        EXPECT_EQ (toggles, std::vector<bool> { true });
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);

        // A host change sets `on` and the animation target directly from the parameter.
        compressor.hostSets ("bypass", 0.0f);
        EXPECT_FALSE (chip.on);
        EXPECT_EQ (chip.onAnim.target, 0.0f);
        EXPECT_EQ (toggles.size(), 1u) << "the host's change calls no onToggle";

        // Starting from on, one click turns bypass off, and one undo step brings it back.
        compressor.hostSets ("bypass", 1.0f);
        compressor.clearUndo();
        window.input().click (window.centreOf (chip));
        EXPECT_EQ (compressor.plain ("bypass"), 0.0f);
        EXPECT_EQ (compressor.undoAll(), 1);
        EXPECT_EQ (compressor.plain ("bypass"), 1.0f) << "one undo step restores the value";
    }

    TEST_F (Buttons, UnboundChipKeepsItsOwnStateAndAltClickGoesElsewhere)
    {
        test::TestWindow window;
        ToggleChip chip ("Delta");
        window.add (chip, { 20, 20, 90, 26 });
        bool stateSeenByCallback = false;
        // The callback reads chip.on itself, which shows the state had already changed when
        // onToggle ran.
        chip.onToggle = [&] (bool on) { stateSeenByCallback = on && chip.on; };

        auto& input = window.input();
        input.click (window.centreOf (chip));
        EXPECT_TRUE (chip.on);
        EXPECT_TRUE (stateSeenByCallback) << "onToggle comes after the state changed";

        input.press (window.centreOf (chip));
        input.release ({ 300, 200 });
        EXPECT_TRUE (chip.on) << "released outside";

        int altClicks = 0;
        chip.onAltClick = [&] { ++altClicks; };
        // An Alt-click calls onAltClick instead of toggling the chip.
        input.click (window.centreOf (chip), juce::ModifierKeys::altModifier);
        EXPECT_EQ (altClicks, 1);
        EXPECT_TRUE (chip.on) << "an Alt-click does not toggle";

        chip.grabKeyboardFocus();
        EXPECT_TRUE (input.key (returnKey));
        EXPECT_FALSE (chip.on);

        // Once disabled, the chip neither handles Return nor toggles on a click.
        chip.setEnabled (false);
        EXPECT_FALSE (input.key (returnKey));
        input.click (window.centreOf (chip));
        EXPECT_FALSE (chip.on) << "disabled";
    }

    TEST_F (Buttons, ChipBoundToAnOnParameterStartsOnWithoutAnimating)
    {
        test::Compressor compressor;
        compressor.hostSets ("b2_solo", 1.0f);
        ToggleChip chip ("Solo", &compressor.parameter ("b2_solo"), compressor.undo());
        EXPECT_TRUE (chip.on);
        // The animation starts at its target, so advanceFrame reports no repaint.
        EXPECT_EQ (chip.onAnim.current, 1.0f);
        EXPECT_FALSE (chip.advanceFrame (10.0)) << "nothing moves";
    }

    TEST_F (Buttons, ChipToggleAnimatesFor39FramesThenStops)
    {
        ToggleChip chip ("Match");
        chip.setSize (90, 26);
        chip.toggle();

        int repaints = 0;
        auto t = 100.0;
        // Frames are 1/60 s apart, starting at t = 100. advanceFrame returns true on each frame
        // that needs a repaint: 39 frames, about 0.65 s, after which the animation rests at
        // exactly 1.
        for (int frame = 0; frame < 100; ++frame, t += 1.0 / 60.0)
            repaints += chip.advanceFrame (t) ? 1 : 0;
        EXPECT_EQ (repaints, 39);
        EXPECT_EQ (chip.onAnim.current, 1.0f);
    }
} // namespace
} // namespace tamber
