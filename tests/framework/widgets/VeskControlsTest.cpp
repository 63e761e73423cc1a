// The vesk controls, their finish and their parameter bindings, through a window's peer.
#include "editor/paint/Icons.h"
#include "editor/paint/Skins.h"
#include "widgets/ChoiceAttachment.h"
#include "widgets/FinishChoice.h"
#include "widgets/GlassDropdown.h"
#include "widgets/PearlKey.h"
#include "widgets/SegmentSwitch.h"
#include "widgets/SwitchAttachment.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    using vesk::Finish;
    using vesk::GlassDropdown;
    using vesk::PearlKey;
    using vesk::SegmentSwitch;

    const juce::KeyPress returnKey (juce::KeyPress::returnKey), leftKey (juce::KeyPress::leftKey),
        rightKey (juce::KeyPress::rightKey), upKey (juce::KeyPress::upKey), downKey (juce::KeyPress::downKey);

    struct Vesk : testing::Test
    {
        void SetUp() override { applySkin (Skin::black, defaultAccent()); }
    };

    /** The items of a menu (and of its submenus) by text. */
    const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
    {
        // The iterator also walks submenus, and the first item whose text matches exactly is
        // returned; the pointer stays valid only while the menu lives.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().text == text)
                return &it.getItem();
        return nullptr;
    }

    TEST_F (Vesk, SegmentSwitchPicksBySegmentOrToggles)
    {
        test::TestWindow window;
        SegmentSwitch bands ({ "1", "2", "3", "4" }, "Band");
        SegmentSwitch sidechain ({ "OFF", "ON" }, "External sidechain");
        SegmentSwitch single ({ "LINK" }, "Link");
        window.add (bands, { 10, 10, 82, 24 });
        window.add (sidechain, { 10, 50, 60, 24 });
        window.add (single, { 10, 90, 40, 24 });

        std::vector<int> picks;
        bands.onSelect = [&] (int i) { picks.push_back (i); };
        auto& input = window.input();

        // Four segments over 82 units are 20.5 each, so x 30 falls in segment 1 and x 81.4 falls
        // in segment 3.
        input.click (window.at (bands, { 30.0f, 12.0f }));
        EXPECT_EQ (bands.getSelected(), 1) << "30 / 82 of four segments";
        input.click (window.at (bands, { 81.4f, 12.0f }));
        EXPECT_EQ (bands.getSelected(), 3);
        EXPECT_EQ (picks, (std::vector<int> { 1, 3 }));

        bands.grabKeyboardFocus();
        // Right at the last segment keeps the selection but still calls onSelect, so picks grows
        // to three.
        EXPECT_TRUE (input.key (rightKey));
        EXPECT_EQ (bands.getSelected(), 3);
        EXPECT_EQ (picks.back(), 3) << "Right at the last segment still reports it";
        EXPECT_EQ (picks.size(), 3u);
        EXPECT_TRUE (input.key (returnKey));
        EXPECT_EQ (bands.getSelected(), 0) << "Return wraps";
        EXPECT_TRUE (input.key (leftKey));
        EXPECT_EQ (picks.back(), 0);
        // Up is not handled, so the key is passed on.
        EXPECT_FALSE (input.key (upKey));

        // setSelected changes the selection without calling onSelect, and out-of-range indices are
        // clamped to the last segment.
        bands.setSelected (2);
        EXPECT_EQ (bands.getSelected(), 2);
        EXPECT_EQ (picks.size(), 5u) << "setSelected reports nothing";
        bands.setSelected (9);
        EXPECT_EQ (bands.getSelected(), 3) << "limited";

        // With the two segments OFF and ON, a click anywhere toggles, so a click on the OFF side
        // still turns it on.
        input.click (window.at (sidechain, { 5.0f, 12.0f }));
        EXPECT_EQ (sidechain.getSelected(), 1) << "OFF / ON toggles wherever it is clicked";
        input.click (window.at (sidechain, { 55.0f, 12.0f }));
        EXPECT_EQ (sidechain.getSelected(), 0);

        // A single segment toggles between -1 (nothing picked) and 0.
        EXPECT_EQ (single.getSelected(), -1) << "a single segment starts off";
        input.click (window.centreOf (single));
        EXPECT_EQ (single.getSelected(), 0);
        input.click (window.centreOf (single));
        EXPECT_EQ (single.getSelected(), -1);

        bands.setEnabled (false);
        // A disabled switch ignores the click and keeps segment 3.
        input.click (window.at (bands, { 5.0f, 12.0f }));
        EXPECT_EQ (bands.getSelected(), 3) << "disabled";
    }

    TEST_F (Vesk, DropdownSplitsNumberAndUnitAndStepsWithinItsItems)
    {
        test::TestWindow window;
        GlassDropdown dropdown;
        window.add (dropdown, { 10, 10, 100, 24 });

        dropdown.text = [] { return juce::String ("24 dB/oct"); };
        // A leading number before a blank is split from the rest, and both parts are upper case;
        // text with no leading number goes all into the first part, upper case.
        EXPECT_EQ (dropdown.shownNumberAndUnit(), std::pair (juce::String ("24"), juce::String ("DB/OCT")));
        dropdown.text = [] { return juce::String ("Crossover"); };
        EXPECT_EQ (dropdown.shownNumberAndUnit(), std::pair (juce::String ("CROSSOVER"), juce::String()));
        dropdown.text = [] { return juce::String ("Low Mid"); };
        EXPECT_EQ (dropdown.shownNumberAndUnit().second, "") << "no number before the blank";
        dropdown.text = nullptr;
        EXPECT_EQ (dropdown.shownNumberAndUnit().first, "");

        dropdown.grabKeyboardFocus();
        auto& input = window.input();
        // Keys are not taken until all three of index, count and select are set.
        EXPECT_FALSE (input.key (downKey)) << "no stepping without index, count and select";

        int current = 0;
        std::vector<int> selected;
        dropdown.index = [&] { return current; };
        dropdown.count = [] { return 3; };
        dropdown.select = [&] (int i) { selected.push_back (current = i); };

        // Up at item 0 is taken but does not call select. Right and Down each step forward (to 1,
        // then 2), and Down at item 2 does nothing.
        EXPECT_TRUE (input.key (upKey));
        EXPECT_TRUE (selected.empty()) << "Up at the first item";
        EXPECT_TRUE (input.key (rightKey));
        EXPECT_TRUE (input.key (downKey));
        EXPECT_TRUE (input.key (downKey));
        EXPECT_EQ (selected, (std::vector<int> { 1, 2 })) << "Down at the last item does nothing";
        // Left steps back from 2 to 1.
        EXPECT_TRUE (input.key (leftKey));
        EXPECT_EQ (current, 1);
    }

    TEST_F (Vesk, PearlKeyActsOnPress)
    {
        test::TestWindow window;
        PearlKey key (powerIcon(), "Bypass band");
        window.add (key, { 10, 10, 30, 30 });
        int clicks = 0;
        key.onClick = [&] { ++clicks; };

        auto& input = window.input();
        // The key fires on the press; the release far outside does not fire it again.
        input.press (window.centreOf (key));
        EXPECT_EQ (clicks, 1) << "on press";
        input.release ({ 200, 200 });
        EXPECT_EQ (clicks, 1);

        key.grabKeyboardFocus();
        EXPECT_TRUE (input.key (returnKey));
        // Return fires it, Return with Ctrl is not taken.
        EXPECT_FALSE (
            input.key (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
        EXPECT_EQ (clicks, 2);

        // Disabled, a click does not fire it.
        key.setEnabled (false);
        input.click (window.centreOf (key));
        EXPECT_EQ (clicks, 2) << "disabled";
    }

    TEST_F (Vesk, FinishIsPurpleUntilBlackIsChosen)
    {
        juce::ValueTree state ("TAMBER_STATE");
        // A state without the finish property reads as purple.
        EXPECT_EQ (vesk::getFinish (state), Finish::purple);

        int changes = 0;
        juce::PopupMenu menu;
        vesk::addFinishMenu (menu, state, [&] { ++changes; });
        const auto* colour = findItem (menu, "Colour");
        ASSERT_NE (colour, nullptr);
        // Purple and Black sit in the Colour submenu; findItem reaches them there.
        EXPECT_NE (colour->subMenu, nullptr);
        const auto* purple = findItem (menu, "Purple");
        const auto* black = findItem (menu, "Black");
        ASSERT_TRUE (purple != nullptr && black != nullptr);
        EXPECT_TRUE (purple->isTicked);
        EXPECT_FALSE (black->isTicked);

        // Choosing Black writes the property as false and calls the change callback once.
        black->action();
        EXPECT_TRUE (state.hasProperty (vesk::veskFinish));
        EXPECT_FALSE ((bool) state[vesk::veskFinish]) << "black is stored as false";
        EXPECT_EQ (vesk::getFinish (state), Finish::black);
        EXPECT_EQ (changes, 1);

        juce::PopupMenu again;
        // Built again from the updated state, the menu ticks Black, and a null callback is
        // accepted.
        vesk::addFinishMenu (again, state, nullptr);
        EXPECT_TRUE (findItem (again, "Black")->isTicked);
        findItem (again, "Purple")->action();
        EXPECT_EQ (vesk::getFinish (state), Finish::purple) << "no change callback is fine";
    }

    TEST_F (Vesk, ChoiceAttachmentShowsListsAndChoosesInOneUndoStepEach)
    {
        test::Compressor compressor;
        test::TestWindow window;
        GlassDropdown dropdown;
        window.add (dropdown, { 10, 10, 120, 24 });
        // The parameter has three choices but only two help texts are given.
        vesk::ChoiceAttachment attachment (dropdown, compressor.choice ("phaseMode"), compressor.undo(),
                                           { "Dynamic: no split", "Crossover: minimum phase" });

        EXPECT_EQ (dropdown.getTitle(), "Phase Mode");
        EXPECT_EQ (dropdown.text(), "Dynamic");
        EXPECT_EQ (dropdown.getDescription(), "Dynamic: no split");
        // The count comes from the parameter's choices, not from the help texts.
        EXPECT_EQ (dropdown.count(), 3);

        juce::PopupMenu menu;
        dropdown.fillMenu (menu);
        EXPECT_EQ (menu.getNumItems(), 3);
        EXPECT_TRUE (findItem (menu, "Dynamic")->isTicked);

        compressor.clearUndo();
        // The menu item's action writes the parameter and the dropdown's text and description
        // follow.
        findItem (menu, "Crossover")->action();
        EXPECT_EQ (compressor.choice ("phaseMode").getIndex(), 1);
        EXPECT_EQ (dropdown.text(), "Crossover");
        EXPECT_EQ (dropdown.getDescription(), "Crossover: minimum phase");

        dropdown.grabKeyboardFocus();
        EXPECT_TRUE (window.input().key (downKey));
        EXPECT_EQ (compressor.choice ("phaseMode").getIndex(), 2);
        // With no help text for index 2, the description keeps the previous one.
        EXPECT_EQ (dropdown.getDescription(), "Crossover: minimum phase")
            << "no help text for the third choice";

        compressor.hostSets ("phaseMode", 0.0f);
        EXPECT_EQ (dropdown.text(), "Dynamic") << "follows automation";
        EXPECT_EQ (dropdown.getDescription(), "Dynamic: no split");

        compressor.hostSets ("phaseMode", 2.0f);
        compressor.clearUndo();
        // Two selections after clearing: undoing both steps returns to index 2.
        dropdown.select (1);
        dropdown.select (0);
        EXPECT_EQ (compressor.undoAll(), 2) << "one undo step per choice";
        EXPECT_EQ (compressor.choice ("phaseMode").getIndex(), 2);

        window.input().click (window.centreOf (dropdown));
        // A click opens the menu; Down, Down, Return chooses index 1 there, as one undo step.
        ASSERT_TRUE (test::chooseInMenu ({ juce::KeyPress (juce::KeyPress::downKey),
                                           juce::KeyPress (juce::KeyPress::downKey),
                                           juce::KeyPress (juce::KeyPress::returnKey) }))
            << "a click opens the menu";
        EXPECT_EQ (compressor.choice ("phaseMode").getIndex(), 1) << "chosen in the menu";
        EXPECT_EQ (compressor.undoAll(), 1);

        dropdown.setEnabled (false);
        window.input().click (window.centreOf (dropdown));
        // No modal opens and Down is not taken by a disabled dropdown.
        EXPECT_EQ (test::modalComponent(), nullptr) << "a disabled dropdown opens nothing";
        EXPECT_FALSE (window.input().key (downKey));
    }

    TEST_F (Vesk, ADeletedControlIsLeftAloneByItsMenuItsBindingAndTheHost)
    {
        test::Compressor compressor;
        auto dropdown = std::make_unique<GlassDropdown>();
        auto sidechain =
            std::make_unique<SegmentSwitch> (juce::StringArray { "OFF", "ON" }, "External sidechain");
        {
            vesk::ChoiceAttachment attachment (*dropdown, compressor.choice ("detection"), compressor.undo());
            vesk::SwitchAttachment switchAttachment (*sidechain, compressor.parameter ("externalSc"),
                                                     compressor.undo());
            juce::PopupMenu menu;
            dropdown->fillMenu (menu);
            // The controls are deleted while the attachments and the menu still exist.
            dropdown.reset();
            sidechain.reset();

            // The menu's action still writes the parameter without its dropdown.
            findItem (menu, "RMS")->action();
            EXPECT_EQ (compressor.choice ("detection").getIndex(), 0);

            // The host still moves the parameters; the bindings then go (AddressSanitizer builds
            // catch a binding that reaches its deleted control).
            compressor.hostSets ("detection", 1.0f);
            // The attachments go at the end of this block, after these host changes.
            compressor.hostSets ("externalSc", 1.0f);
        }
        EXPECT_EQ (compressor.choice ("detection").getIndex(), 1);
    }

    TEST_F (Vesk, SwitchAttachmentShowsAndWritesTheParameter)
    {
        test::Compressor compressor;
        test::TestWindow window;
        SegmentSwitch sidechain ({ "OFF", "ON" }, "External sidechain");
        SegmentSwitch single ({ "SOLO" }, "Solo");
        window.add (sidechain, { 10, 10, 60, 24 });
        window.add (single, { 10, 50, 40, 24 });
        vesk::SwitchAttachment sidechainAttachment (sidechain, compressor.parameter ("externalSc"),
                                                    compressor.undo());
        vesk::SwitchAttachment singleAttachment (single, compressor.parameter ("b3_solo"), compressor.undo());

        EXPECT_EQ (sidechain.getSelected(), 0);
        EXPECT_EQ (single.getSelected(), -1);

        compressor.clearUndo();
        window.input().click (window.centreOf (sidechain));
        // A click on the two-segment switch writes 1 and selects ON; undoing that one step shows
        // OFF again.
        EXPECT_EQ (compressor.plain ("externalSc"), 1.0f);
        EXPECT_EQ (sidechain.getSelected(), 1);
        EXPECT_EQ (compressor.undoAll(), 1);
        EXPECT_EQ (sidechain.getSelected(), 0) << "undo shows in the switch";

        window.input().click (window.centreOf (single));
        // The single segment writes 1 when picked and goes back to -1 when the host sets 0.
        EXPECT_EQ (compressor.plain ("b3_solo"), 1.0f) << "picking the single segment writes 1";
        compressor.hostSets ("b3_solo", 0.0f);
        EXPECT_EQ (single.getSelected(), -1);
    }

    TEST_F (Vesk, OneSegmentSwitchIsOnFromHalfway)
    {
        juce::AudioParameterFloat amount (juce::ParameterID { "amount", 1 }, "Amount", 0.0f, 1.0f, 0.0f);
        SegmentSwitch single ({ "ON" }, "Amount");
        int reported = 0;
        vesk::SwitchAttachment attachment (single, amount, nullptr);
        // The attachment's own onSelect is wrapped, so the test counts calls while still passing
        // each one on.
        const auto onSelect = single.onSelect;
        single.onSelect = [&] (int i)
        {
            ++reported;
            onSelect (i);
        };

        // With a range of 0 to 1, normalised and plain values are the same: 0.5 shows the segment
        // on, 0.49 shows it off.
        amount.setValueNotifyingHost (0.5f);
        EXPECT_EQ (single.getSelected(), 0);
        amount.setValueNotifyingHost (0.49f);
        EXPECT_EQ (single.getSelected(), -1);
        EXPECT_EQ (reported, 0) << "the parameter's changes are not reported as picks";
    }
} // namespace
} // namespace tamber
