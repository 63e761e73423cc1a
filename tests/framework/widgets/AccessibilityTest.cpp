// What screen readers get from each control: role, title, state, value and actions.
#include "editor/paint/Icons.h"
#include "editor/paint/Skins.h"
#include "widgets/GlassDropdown.h"
#include "widgets/IconButton.h"
#include "widgets/Knob.h"
#include "widgets/PearlKey.h"
#include "widgets/SegmentSwitch.h"
#include "widgets/ToggleChip.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    using Role = juce::AccessibilityRole;

    // Each test gets a new fixture. SetUp applies the black skin before any widget is built, and
    // the window gives the widgets a place on screen for their handlers.
    struct Accessibility : testing::Test
    {
        void SetUp() override { applySkin (Skin::black, defaultAccent()); }

        test::TestWindow window;
    };

    // Throws instead of returning null, so a widget with no handler fails its test at once rather
    // than crashing on a null reference.
    juce::AccessibilityHandler& handlerOf (juce::Component& c)
    {
        auto* handler = c.getAccessibilityHandler();
        if (handler == nullptr)
            throw std::runtime_error ("no accessibility handler");
        return *handler;
    }

    // Returns whether the widget offers a press action that was invoked. Callers that ignore the
    // result check the effect instead.
    bool press (juce::AccessibilityHandler& handler)
    {
        return handler.getActions().invoke (juce::AccessibilityActionType::press);
    }

    // True only when none of the listed flags is set. It is used to show that a key without isOn
    // is not even focusable.
    bool hasNoFlags (const juce::AccessibleState& s)
    {
        return ! (s.isCheckable() || s.isChecked() || s.isFocusable() || s.isFocused() || s.isSelectable() ||
                  s.isSelected() || s.isExpandable() || s.isIgnored());
    }

    TEST_F (Accessibility, BypassChipIsAToggleButtonCheckedWhileBypassed)
    {
        test::Compressor compressor;
        ToggleChip chip ("Bypass", &compressor.parameter ("bypass"), compressor.undo());
        window.add (chip, { 10, 10, 90, 26 });

        auto& handler = handlerOf (chip);
        EXPECT_EQ (handler.getRole(), Role::toggleButton);
        EXPECT_EQ (handler.getTitle(), "Bypass");
        EXPECT_TRUE (handler.getCurrentState().isCheckable());
        EXPECT_FALSE (handler.getCurrentState().isChecked());

        // Clearing undo first makes undoAll count only the steps this press made.
        compressor.clearUndo();
        EXPECT_TRUE (press (handler));
        EXPECT_EQ (compressor.plain ("bypass"), 1.0f);
        EXPECT_TRUE (handler.getCurrentState().isChecked());
        // undoAll returns how many steps it took back. The checked state goes off again after undo
        // because it is read from the parameter.
        EXPECT_EQ (compressor.undoAll(), 1) << "pressing is one undo step, like a click";
        EXPECT_FALSE (handler.getCurrentState().isChecked());
    }

    TEST_F (Accessibility, InactiveButtonAnnouncesItselfButItsPressDoesNothing)
    {
        IconButton undo (powerIcon(), "Undo: take back the last change");
        window.add (undo, { 10, 10, 28, 28 });
        int clicks = 0;
        undo.onClick = [&] { ++clicks; };
        undo.active = false;

        auto& handler = handlerOf (undo);
        EXPECT_EQ (handler.getRole(), Role::button);
        // The title is the help text up to its colon; the description keeps the whole text.
        EXPECT_EQ (handler.getTitle(), "Undo");
        EXPECT_EQ (handler.getDescription(), "Undo: take back the last change");
        EXPECT_TRUE (handler.getCurrentState().isFocusable()) << "the base state";
        // An inactive button still announces itself and stays focusable, but its press reaches no
        // onClick until it is active again.
        press (handler);
        EXPECT_EQ (clicks, 0);
        undo.active = true;
        press (handler);
        EXPECT_EQ (clicks, 1);
    }

    TEST_F (Accessibility, SwitchesAreComboBoxesOrToggleButtonsBySegmentCount)
    {
        vesk::SegmentSwitch three ({ "Peak", "RMS", "Hold" }, "Detection");
        vesk::SegmentSwitch two ({ "OFF", "ON" }, "External sidechain");
        vesk::SegmentSwitch one ({ "SOLO" }, "Solo");
        window.add (three, { 10, 10, 120, 24 });
        window.add (two, { 10, 50, 60, 24 });
        window.add (one, { 10, 90, 40, 24 });

        auto& h3 = handlerOf (three);
        // With three segments the switch is a read-only combo box whose value is the selected
        // label. Each press steps to the next segment.
        EXPECT_EQ (h3.getRole(), Role::comboBox);
        EXPECT_EQ (h3.getTitle(), "Detection");
        ASSERT_NE (h3.getValueInterface(), nullptr);
        EXPECT_TRUE (h3.getValueInterface()->isReadOnly());
        EXPECT_EQ (h3.getValueInterface()->getCurrentValueAsString(), "Peak");
        three.setSelected (2);
        EXPECT_EQ (h3.getValueInterface()->getCurrentValueAsString(), "Hold");
        press (h3);
        EXPECT_EQ (three.getSelected(), 0) << "press wraps from the last to the first";
        EXPECT_EQ (h3.getValueInterface()->getCurrentValueAsString(), "Peak");

        auto& h2 = handlerOf (two);
        // Two segments act as a toggle button with no value interface; it is checked while the
        // second segment is selected.
        EXPECT_EQ (h2.getRole(), Role::toggleButton);
        EXPECT_EQ (h2.getValueInterface(), nullptr);
        EXPECT_FALSE (h2.getCurrentState().isChecked());
        press (h2);
        EXPECT_EQ (two.getSelected(), 1);
        EXPECT_TRUE (h2.getCurrentState().isChecked());

        auto& h1 = handlerOf (one);
        // A single segment toggles between selected (0) and nothing selected (-1), and is checked
        // while selected.
        EXPECT_EQ (h1.getRole(), Role::toggleButton);
        press (h1);
        EXPECT_EQ (one.getSelected(), 0);
        EXPECT_TRUE (h1.getCurrentState().isChecked());
        press (h1);
        EXPECT_EQ (one.getSelected(), -1);
    }

    TEST_F (Accessibility, KeysReportTheirStateOnlyWithAnOnStateCallback)
    {
        vesk::PearlKey plain (powerIcon(), "Bypass band");
        vesk::PearlKey lit (powerIcon(), "Solo");
        bool soloed = true;
        lit.isOn = [&] { return soloed; };
        int presses = 0;
        plain.onClick = [&] { ++presses; };
        window.add (plain, { 10, 10, 30, 30 });
        window.add (lit, { 50, 10, 30, 30 });

        auto& hp = handlerOf (plain);
        EXPECT_EQ (hp.getRole(), Role::button);
        EXPECT_TRUE (hasNoFlags (hp.getCurrentState())) << "no flags at all, not even focusable";
        press (hp);
        EXPECT_EQ (presses, 1);

        auto& hl = handlerOf (lit);
        // With isOn set, the key becomes a checkable toggle. Its checked state is read from the
        // callback on each query, so changing `soloed` changes the report without any
        // notification.
        EXPECT_EQ (hl.getRole(), Role::toggleButton);
        EXPECT_EQ (hl.getTitle(), "Solo");
        EXPECT_TRUE (hl.getCurrentState().isCheckable());
        EXPECT_TRUE (hl.getCurrentState().isChecked());
        soloed = false;
        EXPECT_FALSE (hl.getCurrentState().isChecked());
    }

    TEST_F (Accessibility, DropdownIsAComboBoxShowingItsText)
    {
        vesk::GlassDropdown dropdown;
        dropdown.setTitle ("Phase Mode");
        window.add (dropdown, { 10, 10, 120, 24 });
        auto& handler = handlerOf (dropdown);
        EXPECT_EQ (handler.getRole(), Role::comboBox);
        ASSERT_NE (handler.getValueInterface(), nullptr);
        // The value interface calls the text callback each time it is read, so setting the
        // callback later changes the value at once.
        EXPECT_EQ (handler.getValueInterface()->getCurrentValueAsString(), "") << "no text callback";
        dropdown.text = [] { return juce::String ("Linear"); };
        EXPECT_EQ (handler.getValueInterface()->getCurrentValueAsString(), "Linear");
        // Setting the value is ignored, because the dropdown's text comes only from its callback.
        handler.getValueInterface()->setValueAsString ("Dynamic");
        EXPECT_EQ (dropdown.text(), "Linear") << "read-only";

        int filled = 0;
        dropdown.fillMenu = [&] (juce::PopupMenu& menu)
        {
            ++filled;
            menu.addItem ("Linear", [] {});
        };
        // Press fills the menu through fillMenu and opens it. Dismissing the menu and waiting for
        // it to close keeps the popup out of later tests.
        press (handler);
        EXPECT_EQ (filled, 1) << "press opens the popup";
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (test::menuClosed());
    }
    TEST_F (Accessibility, KnobIsASliderFromZeroToOneWithItsReadoutAndMenu)
    {
        test::Compressor compressor;
        Knob knob (compressor.parameter ("b1_threshold"), compressor.undo(), "Thresh", Knob::Style::unipolar);
        window.add (knob, { 10, 10, 64, 106 });

        auto& handler = handlerOf (knob);
        EXPECT_EQ (handler.getRole(), Role::slider);
        EXPECT_EQ (handler.getTitle(), "Thresh");
        auto* value = handler.getValueInterface();
        ASSERT_NE (value, nullptr);
        EXPECT_FALSE (value->isReadOnly());
        // The handler exposes the normalised value in steps of 0.01. The -20 dB default on a -60
        // to 0 range gives (-20 + 60) / 60 = 2/3.
        const auto range = value->getRange();
        EXPECT_TRUE (range.isValid());
        EXPECT_EQ (range.getMinimumValue(), 0.0);
        EXPECT_EQ (range.getMaximumValue(), 1.0);
        EXPECT_EQ (range.getInterval(), 0.01);
        EXPECT_NEAR (value->getCurrentValue(), 2.0 / 3.0, 1.0e-6);
        EXPECT_EQ (value->getCurrentValueAsString(), "-20.0 dB");

        compressor.clearUndo();
        // 1.5 is limited to 1, the 0 dB maximum. The NaN that follows changes nothing, so only two
        // undo steps exist: this one and the typed -33.
        value->setValue (1.5);
        EXPECT_EQ (compressor.plain ("b1_threshold"), 0.0f) << "limited to the maximum";
        value->setValue (std::nan (""));
        EXPECT_EQ (compressor.plain ("b1_threshold"), 0.0f) << "NaN sets nothing";
        value->setValueAsString ("-33");
        EXPECT_EQ (value->getCurrentValueAsString(), "-33.0 dB");
        EXPECT_EQ (compressor.undoAll(), 2) << "each setting is one undo step";

        // When valueText is set, its text replaces the parameter's text as the announced value.
        knob.valueText = [] { return juce::String ("custom"); };
        EXPECT_EQ (value->getCurrentValueAsString(), "custom") << "what the knob displays";

        // The knob offers its context menu through showMenu and has no press action. The test
        // pumps messages until a modal component appears.
        EXPECT_TRUE (handler.getActions().contains (juce::AccessibilityActionType::showMenu));
        EXPECT_FALSE (handler.getActions().contains (juce::AccessibilityActionType::press));
        handler.getActions().invoke (juce::AccessibilityActionType::showMenu);
        EXPECT_TRUE (test::pumpUntil ([] { return test::modalComponent() != nullptr; }))
            << "the knob's menu is open";
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (test::menuClosed());
    }

    TEST_F (Accessibility, KnobTextIsCheckedAsATypedEntryIs)
    {
        test::Compressor compressor;
        Knob knob (compressor.parameter ("b1_threshold"), compressor.undo(), "Thresh", Knob::Style::unipolar);
        window.add (knob, { 10, 10, 64, 106 });
        auto& value = *handlerOf (knob).getValueInterface();
        compressor.hostSets ("b1_threshold", -35.0f);
        compressor.clearUndo();

        // Empty, blank, non-numeric, a lone sign and "nan" are refused the way a typed entry would
        // be. The value stays at -35 and no undo step is recorded. "-inf" is accepted, and the
        // range limits it to -60.
        for (const auto* refused : { "", "   ", "abc", "-", "nan" })
        {
            value.setValueAsString (refused);
            EXPECT_EQ (compressor.plain ("b1_threshold"), -35.0f) << "\"" << refused << "\"";
        }
        EXPECT_EQ (compressor.undoAll(), 0);

        value.setValueAsString ("-12");
        EXPECT_EQ (compressor.plain ("b1_threshold"), -12.0f);
        value.setValueAsString ("-inf");
        EXPECT_EQ (compressor.plain ("b1_threshold"), -60.0f);
    }

    TEST_F (Accessibility, DisabledControlsRefuseEveryActionAndLeaveTheirKeys)
    {
        test::Compressor compressor;
        Knob knob (compressor.parameter ("b1_threshold"), compressor.undo(), "Thresh", Knob::Style::unipolar);
        ToggleChip bypass ("Bypass", &compressor.parameter ("bypass"), compressor.undo());
        vesk::PearlKey solo (powerIcon(), "Solo");
        vesk::SegmentSwitch bands ({ "1", "2", "3", "4" }, "Band");
        IconButton undo (powerIcon(), "Undo: take back the last change");
        int clicks = 0;
        solo.onClick = [&] { ++clicks; };
        undo.onClick = [&] { ++clicks; };
        bands.onSelect = [&] (int) { ++clicks; };
        window.add (knob, { 10, 10, 64, 106 });
        window.add (bypass, { 90, 10, 90, 26 });
        window.add (solo, { 90, 50, 30, 30 });
        window.add (bands, { 90, 90, 82, 24 });
        window.add (undo, { 190, 10, 28, 28 });
        // All five widgets are disabled before any action. Undo is cleared so that a change made
        // through any action would show in undoAll.
        for (auto* c : std::initializer_list<juce::Component*> { &knob, &bypass, &solo, &bands, &undo })
            c->setEnabled (false);
        compressor.clearUndo();

        auto& knobHandler = handlerOf (knob);
        knobHandler.getValueInterface()->setValue (0.1);
        knobHandler.getValueInterface()->setValueAsString ("-50");
        knobHandler.getActions().invoke (juce::AccessibilityActionType::showMenu);
        for (auto* c : std::initializer_list<juce::Component*> { &bypass, &solo, &bands, &undo })
            press (handlerOf (*c));
        // Pumping posted messages first lets anything an action queued run before the checks, so a
        // menu opened late would still be caught.
        ASSERT_TRUE (test::pumpPostedMessages()); // nothing may open or arrive
        EXPECT_EQ (test::modalComponent(), nullptr) << "no menu";
        EXPECT_EQ (compressor.plain ("b1_threshold"), -20.0f);
        EXPECT_EQ (compressor.plain ("bypass"), 0.0f);
        EXPECT_EQ (bands.getSelected(), 0);
        EXPECT_EQ (clicks, 0);
        EXPECT_EQ (compressor.undoAll(), 0);

        const auto key = [] (int code) { return juce::KeyPress (code); };
        // keyPressed returning false passes the key on to other components, so disabled controls
        // do not swallow Return or the arrow keys.
        for (const auto code :
             { juce::KeyPress::returnKey, juce::KeyPress::leftKey, juce::KeyPress::rightKey })
            EXPECT_FALSE (bands.keyPressed (key (code))) << "a disabled switch leaves its keys to others";
        EXPECT_FALSE (undo.keyPressed (key (juce::KeyPress::returnKey)));
        EXPECT_FALSE (solo.keyPressed (key (juce::KeyPress::returnKey)));
        EXPECT_FALSE (bypass.keyPressed (key (juce::KeyPress::returnKey)));
        EXPECT_FALSE (knob.keyPressed (key (juce::KeyPress::upKey)));
        EXPECT_EQ (clicks, 0);
    }
} // namespace
} // namespace tamber
