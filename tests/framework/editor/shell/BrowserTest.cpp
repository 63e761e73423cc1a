// The preset browser end to end, as a user works it from the header, with the files checked on
// disk: search, keys, loading, favourites, saving, renaming, deleting, the default preset, and
// when it closes.
#include "ShellTestSupport.h"
#include "TestImages.h"

#include "editor/Skins.h"
#include "processor/StateIds.h"

namespace tamber::test
{
namespace
{
    using Rect = juce::Rectangle<int>;

    class Browser : public ShellTest
    {
    protected:
        void SetUp() override
        {
            ShellTest::SetUp();
            createTrashFolder();
            presets().getUserFolder().deleteRecursively();
            presets().rescan();
        }

        void TearDown() override
        {
            const auto folder = userFolder();
            ShellTest::TearDown();
            folder.deleteRecursively();
            trashFolder().deleteRecursively();
        }

        PresetManager& presets() { return processor->presetManager; }
        juce::File userFolder() { return presets().getUserFolder(); }
        juce::File presetFile (const juce::String& name)
        {
            return presets().getPresetsFolder().getChildFile (name + ".tamberpreset");
        }
        juce::File favouritesFile() { return userFolder().getChildFile ("Favourites.txt"); }
        static juce::File trashFolder()
        {
            return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                .getChildFile (".local/share/Trash/files");
        }

        PresetBrowser* browser() { return editor->header.getBrowser(); }

        PresetBrowser& openBrowser()
        {
            input->click (centreOf (editor->header.presetField));
            pump (30);
            EXPECT_NE (browser(), nullptr);
            return *browser();
        }

        /** Types into the focused text editor; its change reaches its listeners by message. */
        void type (const juce::String& text)
        {
            for (auto c : text)
                input->key (juce::KeyPress (c, {}, c));
            pump (30);
        }

        bool key (int code) { return input->key (juce::KeyPress (code)); }

        int indexOf (const juce::String& name)
        {
            const auto& entries = presets().getEntries();
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].name == name)
                    return (int) i;
            return -1;
        }

        /** The screen point of a preset's row, at x from the row's left (or from its right when
            negative). */
        juce::Point<float> rowPoint (PresetBrowser& b, int entryIndex, float x)
        {
            const auto& rows = b.getRows();
            for (size_t r = 0; r < rows.size(); ++r)
            {
                if (! rows[r].isHeader && rows[r].index == entryIndex)
                {
                    b.list.scrollToEnsureRowIsOnscreen ((int) r);
                    const auto area = b.list.getRowPosition ((int) r, true).toFloat();
                    const auto px = x >= 0.0f ? area.getX() + x : area.getRight() + x;
                    return at (b.list, { px, area.getCentreY() });
                }
            }
            ADD_FAILURE() << "no row for entry " << entryIndex;
            return {};
        }

        bool isOnScreen (PresetBrowser& b, int entryIndex)
        {
            const auto& rows = b.getRows();
            for (size_t r = 0; r < rows.size(); ++r)
                if (! rows[r].isHeader && rows[r].index == entryIndex)
                    return b.list.getLocalBounds().contains (b.list.getRowPosition ((int) r, true));
            return false;
        }

        juce::String rowText (PresetBrowser& b, int row) { return b.getRows()[(size_t) row].text; }

        /** Opens the More... menu; its items by title. */
        void openActions (PresetBrowser& b)
        {
            frame->getPeer()->grabFocus();
            input->click (centreOf (b.moreKey));
            pump (100);
            ASSERT_FALSE (menuWindows().isEmpty());
            ASSERT_TRUE (b.isMenuOpen());
        }

        juce::StringArray actionTitles()
        {
            const auto windows = menuWindows();
            return windows.isEmpty() ? juce::StringArray() : menuTitles (*windows.getLast());
        }

        /** Types into the open prompt (its text is selected, so typing replaces it) and confirms. */
        void answerPrompt (const juce::String& text)
        {
            auto* prompt = editor->header.getPrompt();
            ASSERT_NE (prompt, nullptr);
            type (text);
            key (juce::KeyPress::returnKey);
            pump (50);
        }

        juce::String noticeTitle()
        {
            auto* notice = editor->header.getNotice();
            return notice != nullptr && notice->isCurrentlyModal() ? notice->getName() : juce::String();
        }
    };

    TEST_F (Browser, OpensBelowTheFieldWithTheSearchBoxFocusedAndClosesOnASecondClick)
    {
        open();
        auto& b = openBrowser();
        EXPECT_EQ (b.getBounds(), Rect (280, 48, 400, 430));
        EXPECT_EQ (b.searchBox.getBounds(), Rect (10, 10, 380, 32));
        EXPECT_EQ (b.list.getBounds(), Rect (10, 50, 380, 334));
        for (auto [key, x] : { std::pair { &b.defaultKey, 10 },
                               { &b.initKey, 87 },
                               { &b.revertKey, 164 },
                               { &b.saveKey, 241 },
                               { &b.moreKey, 318 } })
            EXPECT_EQ (key->getBounds(), Rect (x, 392, 71, 28)) << key->label;
        EXPECT_TRUE (b.searchBox.hasKeyboardFocus (false));
        EXPECT_EQ (b.getParentComponent(), &editor->content);

        savePng (snapshot (*editor, 1.0f), "browser-black.png");

        input->click (centreOf (editor->header.presetField));
        pump (30);
        EXPECT_EQ (browser(), nullptr);
        openBrowser();
        EXPECT_NE (browser(), nullptr);
    }

    TEST_F (Browser, PicturesPerSkin)
    {
        for (const auto skin : { Skin::instrument, Skin::studio, Skin::black })
        {
            open (skin);
            processor->setPlainValue ("mix", 40.0f);
            auto& b = openBrowser();
            type ("drum");
            pump (30);
            savePng (snapshot (b, 2.0f), "browser-skin" + juce::String (static_cast<int> (skin)) + ".png");
            close();
        }
    }

    TEST_F (Browser, TypeToFilterThenDownAndEnterLoadOnePresetAsOneStepAndClose)
    {
        open();
        auto& b = openBrowser();
        processor->undoManager.clearUndoHistory();

        type ("harsh");
        ASSERT_EQ (b.getRows().size(), 3u);
        EXPECT_TRUE (b.getRows()[0].isHeader);
        EXPECT_EQ (rowText (b, 0), "2 presets");
        EXPECT_EQ (b.getSelectedIndex(), b.getRows()[1].index) << "the first match is selected";

        EXPECT_TRUE (key (juce::KeyPress::downKey));
        EXPECT_EQ (b.getSelectedIndex(), indexOf ("Overhead Harshness"));
        EXPECT_TRUE (key (juce::KeyPress::pageDownKey)) << "stops on the last row";
        EXPECT_EQ (b.getSelectedIndex(), indexOf ("Overhead Harshness"));
        EXPECT_EQ (presets().getCurrentPresetName(), "Default") << "moving loads nothing";

        EXPECT_TRUE (key (juce::KeyPress::returnKey));
        pump (30);
        EXPECT_EQ (presets().getCurrentPresetName(), "Overhead Harshness");
        EXPECT_EQ (processor->undoManager.getUndoDescription(), "Load preset");
        processor->undoManager.undo();
        EXPECT_FALSE (processor->undoManager.canUndo()) << "one step";
        EXPECT_EQ (browser(), nullptr);
    }

    TEST_F (Browser, NoMatchLeavesOneHeaderAndEnterOnlyCloses)
    {
        open();
        auto& b = openBrowser();
        type ("zzzq");
        ASSERT_EQ (b.getRows().size(), 1u);
        EXPECT_EQ (rowText (b, 0), "No presets match");
        EXPECT_EQ (b.getSelectedIndex(), -1);
        EXPECT_TRUE (key (juce::KeyPress::upKey));
        EXPECT_TRUE (key (juce::KeyPress::returnKey));
        pump (30);
        EXPECT_EQ (browser(), nullptr);
        EXPECT_EQ (presets().getCurrentPresetName(), "Default");
    }

    TEST_F (Browser, OpeningSelectsTheCurrentPresetUpAndDownFromNothingSelectedEscapeCloses)
    {
        open();
        presets().loadPreset (indexOf ("Overhead Harshness"));
        auto& b = openBrowser();
        EXPECT_EQ (b.getSelectedIndex(), indexOf ("Overhead Harshness"));
        EXPECT_TRUE (isOnScreen (b, indexOf ("Overhead Harshness")));
        EXPECT_GT (b.list.getViewport()->getViewPositionY(), 0);
        key (juce::KeyPress::escapeKey);
        pump (30);
        ASSERT_EQ (browser(), nullptr);

        // With no current preset the first preset row is selected; Up from it stays there.
        presets().loadInit();
        auto& again = openBrowser();
        EXPECT_EQ (again.getSelectedIndex(), again.getRows()[1].index);
        EXPECT_EQ (again.list.getViewport()->getViewPositionY(), 0) << "the first header stays in view";
        key (juce::KeyPress::upKey);
        EXPECT_EQ (again.getSelectedIndex(), again.getRows()[1].index);
    }

    TEST_F (Browser, AClickLoadsAndStaysOpenAndAStarClickTogglesTheFavouriteOnly)
    {
        open();
        auto& b = openBrowser();
        const auto harsh = indexOf ("Overhead Harshness");

        input->click (rowPoint (b, harsh, -12.0f));
        pump (30);
        EXPECT_TRUE (presets().isFavourite (harsh));
        EXPECT_EQ (presets().getCurrentPresetName(), "Default") << "a star click loads nothing";
        EXPECT_TRUE (favouritesFile().loadFileAsString().contains ("F:Overhead Harshness\r\n"));
        EXPECT_EQ (rowText (b, 0), "Favourites");
        savePng (snapshot (b, 2.0f), "browser-favourite-black.png");

        input->click (rowPoint (b, harsh, 40.0f));
        pump (30);
        EXPECT_EQ (presets().getCurrentPresetName(), "Overhead Harshness");
        ASSERT_NE (browser(), nullptr) << "a click keeps the browser open";

        input->click (rowPoint (b, harsh, -12.0f));
        pump (30);
        EXPECT_FALSE (presets().isFavourite (harsh));
        EXPECT_FALSE (favouritesFile().loadFileAsString().contains ("Overhead Harshness"));
    }

    TEST_F (Browser, RevertIsInactiveUntilTheSettingsAreEdited)
    {
        open();
        presets().loadPreset (indexOf ("Overhead Harshness"));
        processor->undoManager.clearUndoHistory();
        auto& first = openBrowser();
        EXPECT_FALSE (first.revertKey.isActive());
        input->click (centreOf (first.revertKey));
        pump (30);
        EXPECT_FALSE (processor->undoManager.canUndo()) << "an inactive key ignores the click";
        input->click (centreOf (editor->header.presetField));
        pump (30);
        ASSERT_EQ (browser(), nullptr);

        processor->setPlainValue ("mix", 40.0f);
        auto& b = openBrowser();
        EXPECT_TRUE (b.revertKey.isActive());
        input->click (centreOf (b.revertKey));
        pump (30);
        EXPECT_FALSE (presets().isEdited());
        EXPECT_FALSE (b.revertKey.isActive());

        input->click (centreOf (b.initKey));
        pump (30);
        EXPECT_EQ (presets().getCurrentPresetName(), "Init");
        input->click (centreOf (b.defaultKey));
        pump (30);
        EXPECT_EQ (presets().getCurrentPresetName(), "Default");
        EXPECT_NE (browser(), nullptr);
    }

    TEST_F (Browser, SaveWritesTheFileListedUnderUserAsTheCurrentPreset)
    {
        open();
        processor->setPlainValue ("mix", 40.0f);
        auto& b = openBrowser();
        input->click (centreOf (b.saveKey));
        pump (30);
        EXPECT_EQ (browser(), nullptr);

        auto* prompt = editor->header.getPrompt();
        ASSERT_NE (prompt, nullptr);
        EXPECT_EQ (prompt->getName(), "Save preset");
        answerPrompt ("Crunchy Bus");

        ASSERT_TRUE (presetFile ("Crunchy Bus").existsAsFile());
        EXPECT_TRUE (presetFile ("Crunchy Bus").loadFileAsString().contains ("id=\"mix\" value=\"40"));
        EXPECT_EQ (presets().getCurrentPresetName(), "Crunchy Bus");
        EXPECT_EQ (noticeTitle(), juce::String());

        auto& again = openBrowser();
        const auto& rows = again.getRows();
        const auto userHeader = std::find_if (
            rows.begin(), rows.end(), [] (const BrowserRow& r) { return r.isHeader && r.text == "User"; });
        ASSERT_NE (userHeader, rows.end());
        ASSERT_NE (userHeader + 1, rows.end());
        EXPECT_EQ ((userHeader + 1)->text, "Crunchy Bus");
        EXPECT_EQ (again.getSelectedIndex(), indexOf ("Crunchy Bus"));
        EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Crunchy Bus"));
    }

    TEST_F (Browser, RenameMovesTheFileAndItsFavouriteDeleteMovesItToTheTrash)
    {
        ASSERT_TRUE (presets().saveUserPreset ("Mine"));
        presets().setFavourite (indexOf ("Mine"), true);
        open();

        auto& b = openBrowser();
        openActions (b);
        EXPECT_EQ (actionTitles().joinIntoString ("|"),
                   "Remove \"Mine\" from favourites|Rename \"Mine\"...|Delete \"Mine\" (to Recycle Bin)||"
                   "Use current settings as Default|Show presets folder");
        ASSERT_TRUE (clickMenuItem ("Rename \"Mine\"..."));
        pump (30);
        EXPECT_EQ (browser(), nullptr);

        auto* prompt = editor->header.getPrompt();
        ASSERT_NE (prompt, nullptr);
        EXPECT_EQ (prompt->getName(), "Rename preset");
        EXPECT_EQ (prompt->getTextEditorContents ("text"), "Mine");
        answerPrompt ("Yours");

        EXPECT_FALSE (presetFile ("Mine").exists());
        EXPECT_TRUE (presetFile ("Yours").existsAsFile());
        EXPECT_EQ (favouritesFile().loadFileAsString(), "U:Yours\r\n");
        EXPECT_EQ (presets().getCurrentPresetName(), "Yours");

        auto& again = openBrowser();
        openActions (again);
        ASSERT_TRUE (clickMenuItem ("Delete \"Yours\" (to Recycle Bin)"));
        pump (30);
        EXPECT_FALSE (presetFile ("Yours").exists());
        EXPECT_TRUE (trashFolder().getChildFile ("Yours.tamberpreset").existsAsFile());
        EXPECT_FALSE (favouritesFile().loadFileAsString().contains ("Yours"));
        EXPECT_EQ (indexOf ("Yours"), -1);
    }

    TEST_F (Browser, FactoryPresetsOfferOnlyTheFavouriteTheDefaultsAndTheFolder)
    {
        open();
        presets().loadPreset (indexOf ("Overhead Harshness"));
        auto& b = openBrowser();
        openActions (b);
        EXPECT_EQ (
            actionTitles().joinIntoString ("|"),
            "Add \"Overhead Harshness\" to favourites||Use current settings as Default|Show presets folder");

        ASSERT_TRUE (clickMenuItem ("Show presets folder"));
        ASSERT_EQ (foldersShown.size(), 1);
        EXPECT_EQ (foldersShown[0], presets().getPresetsFolder());
        EXPECT_TRUE (presets().getPresetsFolder().isDirectory());
        EXPECT_FALSE (b.isMenuOpen());

        processor->setPlainValue ("mix", 40.0f);
        openActions (b);
        ASSERT_TRUE (clickMenuItem ("Use current settings as Default"));
        EXPECT_TRUE (presets().hasDefault());
        EXPECT_EQ (presets().getCurrentPresetName(), "Default");
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 40.0f);

        openActions (b);
        EXPECT_TRUE (actionTitles().contains ("Reset Default to Init"));
        ASSERT_TRUE (clickMenuItem ("Reset Default to Init"));
        EXPECT_FALSE (presets().hasDefault());
    }

    TEST_F (Browser, RefusedSavesAndRenamesShowTheMessageAndChangeNothing)
    {
        ASSERT_TRUE (presets().saveUserPreset ("Mine"));
        ASSERT_TRUE (presets().saveUserPreset ("Taken"));
        presets().loadPreset (indexOf ("Mine"));
        open();
        const auto before = presets().getPresetsFolder().findChildFiles (juce::File::findFiles, false).size();

        // A name that must not become a file name.
        input->click (centreOf (editor->header.saveButton));
        pump (30);
        answerPrompt ("../evil");
        EXPECT_EQ (noticeTitle(), "Preset not saved");
        EXPECT_EQ (editor->header.getNotice()->getParentComponent(), editor->getTopLevelComponent());
        EXPECT_FALSE (presets().getUserFolder().getChildFile ("evil.tamberpreset").exists());
        savePng (snapshot (*editor->getTopLevelComponent(), 1.0f), "prompt-notice-black.png");
        key (juce::KeyPress::returnKey);
        pump (50);
        EXPECT_EQ (editor->header.getNotice(), nullptr);

        // A name another preset has.
        auto& b = openBrowser();
        openActions (b);
        ASSERT_TRUE (clickMenuItem ("Rename \"Mine\"..."));
        pump (30);
        answerPrompt ("Taken");
        EXPECT_EQ (noticeTitle(), "Preset not renamed");
        EXPECT_TRUE (presetFile ("Mine").existsAsFile());
        key (juce::KeyPress::escapeKey);
        pump (50);

        // A folder that cannot be written: the user folder is a file.
        presets().getPresetsFolder().deleteRecursively();
        userFolder().deleteRecursively();
        ASSERT_TRUE (userFolder().replaceWithText ("not a folder"));
        processor->setPlainValue ("mix", 40.0f);

        input->click (centreOf (editor->header.saveButton));
        pump (30);
        answerPrompt ("Anything");
        EXPECT_EQ (noticeTitle(), "Preset not saved");
        key (juce::KeyPress::returnKey);
        pump (50);

        // Saving the default fails too, and the live settings stay.
        auto& again = openBrowser();
        openActions (again);
        ASSERT_TRUE (clickMenuItem ("Use current settings as Default"));
        pump (30);
        EXPECT_EQ (noticeTitle(), "Preset not saved");
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 40.0f);
        EXPECT_NE (presets().getCurrentPresetName(), "Default");
        userFolder().deleteFile();
        juce::ignoreUnused (before);
    }

    TEST_F (Browser, AnEntryThatChangedBehindTheOpenMenuIsLeftAlone)
    {
        ASSERT_TRUE (presets().saveUserPreset ("Mine"));
        open();

        // The preset is renamed on disk while the menu is open: Delete finds no such entry.
        auto& b = openBrowser();
        openActions (b);
        ASSERT_TRUE (presetFile ("Mine").moveFileTo (presetFile ("Moved")));
        ASSERT_TRUE (presets().saveUserPreset ("Another"));
        ASSERT_TRUE (clickMenuItem ("Delete \"Mine\" (to Recycle Bin)"));
        EXPECT_TRUE (presetFile ("Moved").existsAsFile());
        EXPECT_TRUE (presetFile ("Another").existsAsFile());

        // A rescan shifts the list while the menu is open: the favourite goes to the preset the
        // menu was opened for.
        presets().loadPreset (indexOf ("Moved"));
        openActions (b);
        ASSERT_TRUE (presets().saveUserPreset ("Aaa"));
        presets().loadPreset (indexOf ("Moved"));
        ASSERT_TRUE (clickMenuItem ("Add \"Moved\" to favourites"));
        EXPECT_EQ (favouritesFile().loadFileAsString(), "U:Moved\r\n");

        // The rename prompt's preset is deleted before the name arrives: nothing is renamed.
        openActions (b);
        ASSERT_TRUE (clickMenuItem ("Rename \"Moved\"..."));
        pump (30);
        ASSERT_NE (editor->header.getPrompt(), nullptr);
        EXPECT_TRUE (presets().deleteUserPreset (indexOf ("Moved")));
        answerPrompt ("Renamed");
        EXPECT_FALSE (presetFile ("Renamed").exists());
        EXPECT_TRUE (presetFile ("Aaa").existsAsFile());
        EXPECT_TRUE (presetFile ("Another").existsAsFile());
        EXPECT_EQ (noticeTitle(), juce::String());
    }

    TEST_F (Browser, OutsideClicksDismissInsideTheAnchorAndAnOpenMenuDoNot)
    {
        open();
        auto& b = openBrowser();

        input->click (at (b, { 200.0f, 5.0f }));
        input->click (centreOf (b.list));
        pump (50);
        ASSERT_EQ (browser(), &b) << "clicks inside keep it";

        openActions (b);
        const auto outside = at (editor->product, { 60.0f, 300.0f });
        input->click (outside);
        pump (100);
        EXPECT_TRUE (menuWindows().isEmpty());
        ASSERT_NE (browser(), nullptr) << "the click that closes the menu keeps the browser";

        input->click (outside);
        pump (50);
        EXPECT_EQ (browser(), nullptr);

        // The anchor's click is the field's own: it closes, and the next one opens again.
        openBrowser();
        input->click (centreOf (editor->header.presetField));
        pump (50);
        EXPECT_EQ (browser(), nullptr);
    }

    TEST_F (Browser, AClosingThatArrivesLateLeavesABrowserOpenedSince)
    {
        open();
        openBrowser();
        key (juce::KeyPress::escapeKey); // posts the closing
        editor->header.showPresetBrowser ({});
        EXPECT_EQ (browser(), nullptr);
        editor->header.showPresetBrowser ("drum");
        auto* reopened = browser();
        ASSERT_NE (reopened, nullptr);
        pump (50);
        EXPECT_EQ (browser(), reopened);
        EXPECT_EQ (reopened->searchBox.getText(), "drum");
    }
} // namespace
} // namespace tamber::test
