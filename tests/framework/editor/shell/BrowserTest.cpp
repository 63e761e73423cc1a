// The preset browser end to end, as a user works it from the header, with the files checked on
// disk: search, keys, loading, favourites, saving, renaming, deleting, the default preset, and
// when it closes.
#include "ShellTestSupport.h"
#include "TestImages.h"

#include "editor/paint/Skins.h"
#include "editor/shell/DesktopServices.h"
#include "processor/StateIds.h"

#include <sys/stat.h>

namespace tamber::test
{
namespace
{
    using Rect = juce::Rectangle<int>;

    // Fixture for the preset browser tests. Each test starts with a trash folder and an empty,
    // freshly scanned user folder, and ends by removing both.
    class Browser : public ShellTest
    {
    protected:
        void SetUp() override
        {
            ShellTest::SetUp();
            createTrashFolder();
            // The user folder is deleted before the rescan, so no user preset or favourite from an
            // earlier test remains in the list.
            presets().getUserFolder().deleteRecursively();
            presets().rescan();
        }

        void TearDown() override
        {
            // The path is read before the base teardown, so the folder can still be removed
            // afterwards without going through the processor again.
            const auto folder = userFolder();
            ShellTest::TearDown();
            folder.deleteRecursively();
            // Removes the whole Trash folder, the parent of files, so presets moved there don't
            // pile up between tests.
            trashFolder().getParentDirectory().deleteRecursively();
        }

        PresetManager& presets() { return processor->presetManager; }
        juce::File userFolder() { return presets().getUserFolder(); }
        juce::File presetFile (const juce::String& name)
        {
            // A preset's file in the presets folder: its name plus the .tamberpreset extension.
            return presets().getPresetsFolder().getChildFile (name + ".tamberpreset");
        }
        // The favourites file sits in the user folder. Factory presets are stored on lines of the
        // form F:name and user presets as U:name, each line ending in CRLF.
        juce::File favouritesFile() { return userFolder().getChildFile ("Favourites.txt"); }
        static juce::File trashFolder()
        {
            // The freedesktop trash under the home folder, where a deleted preset is expected to
            // end up.
            return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                .getChildFile (".local/share/Trash/files");
        }

        // Null whenever no browser is shown.
        PresetBrowser* browser() { return editor->header.getBrowser(); }

        // Focuses the window so the click reaches the field, then waits in case the browser
        // appears only after the click returns.
        PresetBrowser& openBrowser()
        {
            focusWindow();
            input->click (centreOf (editor->header.presetField));
            EXPECT_TRUE (pumpUntil ([this] { return browser() != nullptr; }));
            return *browser();
        }

        /** Waits for the browser's posted destruction. */
        bool closed()
        {
            return pumpUntil ([this] { return browser() == nullptr; });
        }

        /** Types into the focused text editor. */
        void type (const juce::String& text)
        {
            // Sends each character as its own key press, with the character as both key code and
            // text.
            for (auto c : text)
                input->key (juce::KeyPress (c, {}, c));
        }

        /** Types into the search box; its change reaches the browser by message. */
        void typeQuery (PresetBrowser& b, const juce::String& text)
        {
            focus (b.searchBox);
            type (text);
            // The typing is done once the rows match what the preset manager gives for the box's
            // text.
            EXPECT_TRUE (pumpUntil ([&] { return showsItsQuery (b); })) << b.searchBox.getText();
        }

        bool showsItsQuery (PresetBrowser& b)
        {
            // Compares the header flag, text and entry index row by row. The sizes are checked
            // first because std::equal with three iterators reads only as many elements as the
            // first range holds.
            const auto expected = presets().getBrowserRows (b.searchBox.getText());
            const auto& rows = b.getRows();
            return rows.size() == expected.size() &&
                   std::equal (rows.begin(), rows.end(), expected.begin(),
                               [] (const BrowserRow& x, const BrowserRow& y) {
                                   return x.isHeader == y.isHeader && x.text == y.text && x.index == y.index;
                               });
        }

        bool key (int code) { return input->key (juce::KeyPress (code)); }

        // A position in the preset manager's entries, not in the rows, which also hold headers; -1
        // if no entry has that name.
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
                    // Scrolls first, so the row's position is measured where it is actually shown.
                    b.list.scrollToEnsureRowIsOnscreen ((int) r);
                    const auto area = b.list.getRowPosition ((int) r, true).toFloat();
                    // With x = -12 the point lies 12 units in from the row's right edge, where a
                    // click toggles the star; with x = 40 it lies on the name, where a click
                    // loads.
                    const auto px = x >= 0.0f ? area.getX() + x : area.getRight() + x;
                    return at (b.list, { px, area.getCentreY() });
                }
            }
            // Fails the test but still returns a point, so the caller can go on.
            ADD_FAILURE() << "no row for entry " << entryIndex;
            return {};
        }

        bool isOnScreen (PresetBrowser& b, int entryIndex)
        {
            const auto& rows = b.getRows();
            // The whole row must lie inside the list's bounds; a row that is only partly shown
            // counts as off screen.
            for (size_t r = 0; r < rows.size(); ++r)
                if (! rows[r].isHeader && rows[r].index == entryIndex)
                    return b.list.getLocalBounds().contains (b.list.getRowPosition ((int) r, true));
            return false;
        }

        juce::String rowText (PresetBrowser& b, int row) { return b.getRows()[(size_t) row].text; }

        /** Opens the More... menu; its items by title. */
        void openActions (PresetBrowser& b)
        {
            focusWindow();
            input->click (centreOf (b.moreKey));
            // The menu shows in its own window; the test waits for that window, then checks the
            // browser knows the menu is open.
            ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().isEmpty(); }));
            ASSERT_TRUE (b.isMenuOpen());
        }

        juce::StringArray actionTitles()
        {
            const auto windows = menuWindows();
            // Titles of the newest menu window, the last one in the list, or an empty array when
            // no menu is open.
            return windows.isEmpty() ? juce::StringArray() : menuTitles (*windows.getLast());
        }

        /** Types into the open prompt (its text is selected, so typing replaces it) and confirms;
            waits until the prompt has gone and its answer has been acted on. */
        void answerPrompt (const juce::String& text)
        {
            auto* prompt = editor->header.getPrompt();
            ASSERT_NE (prompt, nullptr);

            // Its text editor takes the proposed name by a posted message, as it opens.
            ASSERT_TRUE (pumpPostedMessages());
            focus (*prompt->getTextEditor ("text"));
            type (text);
            key (juce::KeyPress::returnKey);
            ASSERT_TRUE (pumpUntil ([this] { return editor->header.getPrompt() == nullptr; }));
        }

        juce::String noticeTitle()
        {
            auto* notice = editor->header.getNotice();
            // Empty unless the notice is showing modally, so a notice that is going away reads as
            // no notice.
            return notice != nullptr && notice->isCurrentlyModal() ? notice->getName() : juce::String();
        }

        /** What the notice says, as a screen reader reads it: its title, then its text. */
        juce::String noticeText()
        {
            auto* notice = editor->header.getNotice();
            return notice != nullptr ? notice->getDescription() : juce::String();
        }

        /** Answers the notice with a key and waits until it has gone. */
        void closeNotice (int keyCode = juce::KeyPress::returnKey)
        {
            ASSERT_NE (editor->header.getNotice(), nullptr);
            key (keyCode);
            ASSERT_TRUE (pumpUntil ([this] { return editor->header.getNotice() == nullptr; }));
        }

        /** The user preset files on disk, by name with their contents. */
        juce::StringArray presetFiles()
        {
            // Each entry is name:contents, so comparing two lists checks both which files exist
            // and what they hold. The list is sorted so the order on disk does not matter.
            juce::StringArray contents;
            for (const auto& f : presets().getPresetsFolder().findChildFiles (
                     juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
                contents.add (f.getFileName() + ":" + f.loadFileAsString());
            contents.sort (false);
            return contents;
        }

        /** The header has caught up with the preset manager: the field shows the current name and,
            after the next 4 Hz poll, the edited state. */
        bool headerShows (const juce::String& name, bool edited)
        {
            auto& field = editor->header.presetField;
            return pumpUntil ([&] { return field.name == name && field.edited == edited; });
        }
    };

    TEST_F (Browser, OpensBelowTheFieldWithTheSearchBoxFocusedAndClosesOnASecondClick)
    {
        open();
        auto& b = openBrowser();
        // Positions are in the editor content's coordinates: the browser is 400 by 430 at 280, 48,
        // and its children are inset by 10.
        EXPECT_EQ (b.getBounds(), Rect (280, 48, 400, 430));
        EXPECT_EQ (b.searchBox.getBounds(), Rect (10, 10, 380, 32));
        EXPECT_EQ (b.list.getBounds(), Rect (10, 50, 380, 334));
        // Five keys, each 71 wide, at a pitch of 77 (6 apart), all on the row at y = 392.
        for (auto [key, x] : { std::pair { &b.defaultKey, 10 },
                               { &b.initKey, 87 },
                               { &b.revertKey, 164 },
                               { &b.saveKey, 241 },
                               { &b.moreKey, 318 } })
            EXPECT_EQ (key->getBounds(), Rect (x, 392, 71, 28)) << key->label;
        EXPECT_TRUE (b.searchBox.hasKeyboardFocus (false));
        EXPECT_EQ (b.getParentComponent(), &editor->content);

        // Waits until the editor has settled, then saves a picture of it for looking at by eye.
        ASSERT_TRUE (settle (*editor));
        savePng (snapshot (*editor, 1.0f), "browser-black.png");

        // A second click on the field closes the browser at once, with no pumping needed.
        input->click (centreOf (editor->header.presetField));
        EXPECT_EQ (browser(), nullptr);
        openBrowser();
        EXPECT_NE (browser(), nullptr);
    }

    TEST_F (Browser, TheSearchHintShowsWhileTheFocusedBoxIsEmpty)
    {
        open();
        auto& b = openBrowser();
        ASSERT_TRUE (b.searchBox.hasKeyboardFocus (false));
        EXPECT_EQ (b.searchBox.getTextToShowWhenEmpty(), "Search presets...");

        // The hint's ink: what the box shows beyond its caret, against the box without a hint.
        ASSERT_TRUE (settle (b.searchBox));
        const auto withHint = snapshot (b.searchBox, 2.0f);
        savePng (withHint, "browser-search-hint-black.png");
        // The hint is taken away only for the second picture, then restored in the palette's
        // tertiary text colour.
        b.searchBox.setTextToShowWhenEmpty ({}, juce::Colours::transparentBlack);
        const auto withoutHint = snapshot (b.searchBox, 2.0f);
        b.searchBox.setTextToShowWhenEmpty ("Search presets...", currentPalette().textTertiary);

        // The 2x snapshot's left 40 pixels hold the caret and are left out. Some pixel beyond them
        // must differ by more than 40 between the two pictures.
        const auto pastTheCaret =
            juce::Rectangle<int> (40, 0, withHint.getWidth() - 40, withHint.getHeight());
        EXPECT_GT (largestColourDifference (withHint.getClippedImage (pastTheCaret),
                                            withoutHint.getClippedImage (pastTheCaret)),
                   40);

        // Typed text takes its place.
        typeQuery (b, "harsh");
        const auto typed = snapshot (b.searchBox, 2.0f);
        b.searchBox.setTextToShowWhenEmpty ({}, juce::Colours::transparentBlack);
        // Once text is typed, removing the hint changes nothing on screen.
        EXPECT_TRUE (samePixels (typed, snapshot (b.searchBox, 2.0f)));
    }

    TEST_F (Browser, PicturesPerSkin)
    {
        for (const auto skin : { Skin::instrument, Skin::studio, Skin::black })
        {
            open (skin);
            // A mix of 40 edits the settings, so each picture shows the edited state.
            processor->setPlainValue ("mix", 40.0f);
            auto& b = openBrowser();
            typeQuery (b, "drum");
            ASSERT_TRUE (settle (b));
            savePng (snapshot (b, 2.0f), "browser-skin" + juce::String (static_cast<int> (skin)) + ".png");

            key (juce::KeyPress::escapeKey);
            ASSERT_TRUE (closed());
            input->click (centreOf (editor->header.saveButton));
            ASSERT_NE (editor->header.getPrompt(), nullptr);
            ASSERT_TRUE (settle (*frame));
            savePng (snapshot (*frame, 1.0f),
                     "prompt-skin" + juce::String (static_cast<int> (skin)) + ".png");
            // The prompt is closed without an answer before the editor closes for the next skin.
            editor->header.getPrompt()->exitModalState (0);
            close();
        }
    }

    TEST_F (Browser, TypeToFilterThenDownAndEnterLoadOnePresetAsOneStepAndClose)
    {
        open();
        auto& b = openBrowser();
        // Cleared first, so the only undo step afterwards is the load.
        processor->undoManager.clearUndoHistory();

        typeQuery (b, "harsh");
        // One header row followed by the two matches.
        ASSERT_EQ (b.getRows().size(), 3u);
        EXPECT_TRUE (b.getRows()[0].isHeader);
        EXPECT_EQ (rowText (b, 0), "2 presets");
        EXPECT_EQ (b.getSelectedIndex(), b.getRows()[1].index) << "the first match is selected";

        EXPECT_TRUE (key (juce::KeyPress::downKey));
        EXPECT_EQ (b.getSelectedIndex(), indexOf ("Overhead Harshness"));
        // Page Down from the last match keeps it selected.
        EXPECT_TRUE (key (juce::KeyPress::pageDownKey)) << "stops on the last row";
        EXPECT_EQ (b.getSelectedIndex(), indexOf ("Overhead Harshness"));
        EXPECT_EQ (presets().getCurrentPresetName(), "Default") << "moving loads nothing";

        EXPECT_TRUE (key (juce::KeyPress::returnKey));
        EXPECT_EQ (presets().getCurrentPresetName(), "Overhead Harshness");
        EXPECT_EQ (processor->undoManager.getUndoDescription(), "Load preset");
        // After a single undo there is nothing left to undo, so the load was one step.
        processor->undoManager.undo();
        EXPECT_FALSE (processor->undoManager.canUndo()) << "one step";
        EXPECT_TRUE (closed());
    }

    TEST_F (Browser, NoMatchLeavesOneHeaderAndEnterOnlyCloses)
    {
        open();
        auto& b = openBrowser();
        typeQuery (b, "zzzq");
        ASSERT_EQ (b.getRows().size(), 1u);
        EXPECT_EQ (rowText (b, 0), "No presets match");
        // -1: the only row is a header, and headers can't be selected.
        EXPECT_EQ (b.getSelectedIndex(), -1);
        // Keys are still taken with nothing selected, and Enter just closes the browser.
        EXPECT_TRUE (key (juce::KeyPress::upKey));
        EXPECT_TRUE (key (juce::KeyPress::returnKey));
        EXPECT_TRUE (closed());
        EXPECT_EQ (presets().getCurrentPresetName(), "Default");
    }

    TEST_F (Browser, OpeningSelectsTheCurrentPresetUpAndDownFromNothingSelectedEscapeCloses)
    {
        open();
        presets().loadPreset (indexOf ("Overhead Harshness"));
        auto& b = openBrowser();
        EXPECT_EQ (b.getSelectedIndex(), indexOf ("Overhead Harshness"));
        EXPECT_TRUE (isOnScreen (b, indexOf ("Overhead Harshness")));
        // The list has scrolled down to bring the current preset's row into view.
        EXPECT_GT (b.list.getViewport()->getViewPositionY(), 0);
        key (juce::KeyPress::escapeKey);
        ASSERT_TRUE (closed());

        // With no current preset the first preset row is selected; Up from it stays there.
        presets().loadInit();
        // After Init, no entry in the list is current.
        auto& again = openBrowser();
        // Row 0 is a header, so row 1 holds the first preset.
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

        // A click 12 units in from the row's right edge lands on the star.
        input->click (rowPoint (b, harsh, -12.0f));
        EXPECT_TRUE (presets().isFavourite (harsh));
        EXPECT_EQ (presets().getCurrentPresetName(), "Default") << "a star click loads nothing";
        // A factory preset's favourite is written as an F: line ending in CRLF.
        EXPECT_TRUE (favouritesFile().loadFileAsString().contains ("F:Overhead Harshness\r\n"));
        // The Favourites section appears at the top once the rows have been rebuilt.
        ASSERT_TRUE (pumpUntil ([&] { return rowText (b, 0) == "Favourites"; }));
        ASSERT_TRUE (settle (b));
        savePng (snapshot (b, 2.0f), "browser-favourite-black.png");

        input->click (rowPoint (b, harsh, 40.0f));
        EXPECT_EQ (presets().getCurrentPresetName(), "Overhead Harshness");
        // Posted messages are run, so any closing the click posted would already have happened.
        pumpPostedMessages();
        ASSERT_NE (browser(), nullptr) << "a click keeps the browser open";

        input->click (rowPoint (b, harsh, -12.0f));
        EXPECT_FALSE (presets().isFavourite (harsh));
        EXPECT_FALSE (favouritesFile().loadFileAsString().contains ("Overhead Harshness"));
    }

    // Every instance of a project shares the favourites file.
    TEST_F (Browser, OpeningShowsTheFavouritesAnotherInstanceStored)
    {
        open();
        openBrowser();
        input->click (centreOf (editor->header.presetField));
        ASSERT_TRUE (closed());

        // A second processor working on the same user folder, and so on the same favourites file.
        TestProcessor otherInstance; // on the same user folder
        auto& others = otherInstance.presetManager;
        ASSERT_TRUE (others.setFavourite (indexOf ("Parallel Squash"), true));

        // The browser reads the favourites as it opens, so the other instance's star already
        // shows.
        auto& b = openBrowser();
        EXPECT_EQ (rowText (b, 0), "Favourites");
        EXPECT_EQ (rowText (b, 1), "Parallel Squash");

        input->click (rowPoint (b, indexOf ("Guitar Bus Glue"), -12.0f));
        // The new favourite is appended after the one the other instance stored, and both lines
        // are kept.
        EXPECT_EQ (favouritesFile().loadFileAsString(), "F:Parallel Squash\r\nF:Guitar Bus Glue\r\n");
    }

    TEST_F (Browser, APresetThatCannotBeLoadedSaysWhy)
    {
        ASSERT_TRUE (presets().getPresetsFolder().createDirectory());
        // Unclosed XML: a .tamberpreset file that can't be parsed.
        ASSERT_TRUE (presetFile ("Broken").replaceWithText ("<SNAPSHOT><PARAM id=\"mix\" value=\"5\"/>"));
        presets().rescan();
        processor->setPlainValue ("mix", 40.0f);
        open();
        auto& b = openBrowser();

        input->click (rowPoint (b, indexOf ("Broken"), 40.0f));

        EXPECT_EQ (noticeTitle(), "Preset not loaded");
        EXPECT_TRUE (
            noticeText().contains (presetFile ("Broken").getFullPathName() + " is not a preset file."))
            << noticeText();
        // A failed load leaves both the settings and the current name as they were.
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 40.0f);
        EXPECT_EQ (presets().getCurrentPresetName(), "Default");
        ASSERT_TRUE (settle (*editor->getTopLevelComponent()));
        savePng (snapshot (*editor->getTopLevelComponent(), 1.0f), "notice-not-loaded-black.png");
        closeNotice();
        EXPECT_NE (browser(), nullptr);

        // Enter on it: the notice stays while the browser closes.
        ASSERT_TRUE (presetFile ("Broken").deleteFile());
        // The file was deleted after the scan, so its row still shows while the file is gone.
        typeQuery (b, "Broken");
        EXPECT_TRUE (key (juce::KeyPress::returnKey));
        EXPECT_EQ (noticeTitle(), "Preset not loaded");
        EXPECT_TRUE (noticeText().contains (presetFile ("Broken").getFullPathName() + " does not exist."))
            << noticeText();
        EXPECT_TRUE (closed());
        closeNotice();
    }

    TEST_F (Browser, AStarThatCannotBeStoredIsNotShownAndTheNoticeSaysSo)
    {
        open();
        auto& b = openBrowser();
        const auto harsh = indexOf ("Overhead Harshness");
        // Creating a file inside a folder of the favourites file's name leaves that name a folder,
        // so the favourites can't be written.
        ASSERT_TRUE (favouritesFile().getChildFile ("x").create()); // a folder where the file belongs

        input->click (rowPoint (b, harsh, -12.0f));

        EXPECT_EQ (noticeTitle(), "Favourite not saved");
        EXPECT_FALSE (presets().isFavourite (harsh));
        pumpPostedMessages();
        // Even after posted messages run, no Favourites header has appeared.
        EXPECT_NE (rowText (b, 0), "Favourites");
        closeNotice();

        // The same from the actions menu.
        presets().loadPreset (harsh);
        // Loaded first, so the actions menu offers this preset's favourite item.
        openActions (b);
        ASSERT_TRUE (clickMenuItem ("Add \"Overhead Harshness\" to favourites"));
        EXPECT_EQ (noticeTitle(), "Favourite not saved");
        EXPECT_FALSE (presets().isFavourite (harsh));
        closeNotice();
        // Removes the blocking folder so teardown finds a normal user folder.
        ASSERT_TRUE (favouritesFile().deleteRecursively());
    }

    TEST_F (Browser, RevertIsInactiveUntilTheSettingsAreEditedAndFollowsThemWhileOpen)
    {
        open();
        presets().loadPreset (indexOf ("Overhead Harshness"));
        processor->undoManager.clearUndoHistory();
        auto& first = openBrowser();
        EXPECT_FALSE (first.revertKey.isActive());
        input->click (centreOf (first.revertKey));
        // A click on an inactive key adds no undo step.
        EXPECT_FALSE (processor->undoManager.canUndo()) << "an inactive key ignores the click";
        input->click (centreOf (editor->header.presetField));
        ASSERT_EQ (browser(), nullptr);

        processor->setPlainValue ("mix", 40.0f);
        auto& b = openBrowser();
        EXPECT_TRUE (b.revertKey.isActive());
        input->click (centreOf (b.revertKey));
        EXPECT_FALSE (presets().isEdited());
        EXPECT_TRUE (pumpUntil ([&] { return ! b.revertKey.isActive(); }));

        // Host automation, with no preset broadcast: the key follows the settings.
        auto& mix = processor->parameter ("mix");
        const auto reverted = mix.getValue();
        // Moves mix to 0.2 or 0.8, whichever is further from its reverted value, through the
        // host's route rather than the preset manager's.
        mix.setValueNotifyingHost (reverted > 0.5f ? 0.2f : 0.8f);
        EXPECT_TRUE (pumpUntil ([&] { return b.revertKey.isActive(); }));
        mix.setValueNotifyingHost (reverted);
        EXPECT_TRUE (pumpUntil ([&] { return ! b.revertKey.isActive(); }));

        input->click (centreOf (b.initKey));
        EXPECT_EQ (presets().getCurrentPresetName(), "Init");
        input->click (centreOf (b.defaultKey));
        EXPECT_EQ (presets().getCurrentPresetName(), "Default");
        // Posted messages are run so that any closing caused by Init or Default would have
        // happened.
        pumpPostedMessages();
        EXPECT_NE (browser(), nullptr);
    }

    TEST_F (Browser, SaveWritesTheFileListedUnderUserAsTheCurrentPreset)
    {
        open();
        processor->setPlainValue ("mix", 40.0f);
        auto& b = openBrowser();
        input->click (centreOf (b.saveKey));
        // Save closes the browser and opens the name prompt in its place.
        EXPECT_TRUE (closed());

        auto* prompt = editor->header.getPrompt();
        ASSERT_NE (prompt, nullptr);
        EXPECT_EQ (prompt->getName(), "Save preset");
        answerPrompt ("Crunchy Bus");

        ASSERT_TRUE (presetFile ("Crunchy Bus").existsAsFile());
        EXPECT_TRUE (presetFile ("Crunchy Bus").loadFileAsString().contains ("id=\"mix\" value=\"40"));
        EXPECT_EQ (presets().getCurrentPresetName(), "Crunchy Bus");
        // No notice, so the save succeeded.
        EXPECT_EQ (noticeTitle(), juce::String());

        auto& again = openBrowser();
        const auto& rows = again.getRows();
        // User presets are listed under a header whose text is User.
        const auto userHeader = std::find_if (
            rows.begin(), rows.end(), [] (const BrowserRow& r) { return r.isHeader && r.text == "User"; });
        ASSERT_NE (userHeader, rows.end());
        ASSERT_NE (userHeader + 1, rows.end());
        EXPECT_EQ ((userHeader + 1)->text, "Crunchy Bus");
        EXPECT_EQ (again.getSelectedIndex(), indexOf ("Crunchy Bus"));
        EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Crunchy Bus"));
    }

    TEST_F (Browser, WhatWasSavedIsWhatRevertBringsBackUnderAFactoryOrAUserPresetsName)
    {
        const auto factory = indexOf ("Overhead Harshness");
        // The saved copy must come after the factory entry, which is why the factory index is
        // checked to be low; after the save there are 15 entries, and the saved one is last.
        ASSERT_LT (factory, 13);
        open();
        auto& field = editor->header.presetField;
        presets().loadPreset (factory);
        processor->setPlainValue ("mix", 20.0f);
        // headerShows waits until the field shows this name with the edited mark set.
        ASSERT_TRUE (headerShows ("Overhead Harshness", true));

        // Saved under the factory preset's name, as the prompt proposes it.
        input->click (centreOf (editor->header.saveButton));
        ASSERT_NE (editor->header.getPrompt(), nullptr);
        // The prompt proposes the current preset's name, so Return alone saves under it.
        EXPECT_EQ (editor->header.getPrompt()->getTextEditorContents ("text"), "Overhead Harshness");
        key (juce::KeyPress::returnKey);
        ASSERT_TRUE (pumpUntil ([this] { return editor->header.getPrompt() == nullptr; }));

        // The newly saved user preset is the last entry.
        const auto saved = (int) presets().getEntries().size() - 1;
        // There is exactly one file in the presets folder, named after the factory preset.
        EXPECT_EQ (presetFiles(), juce::StringArray ("Overhead Harshness.tamberpreset:" +
                                                     presetFile ("Overhead Harshness").loadFileAsString()));
        EXPECT_TRUE (presetFile ("Overhead Harshness").loadFileAsString().contains ("id=\"mix\" value=\"20"));
        EXPECT_EQ (presets().getCurrentIndex(), saved);
        EXPECT_EQ (presets().getEntries()[(size_t) saved].file, presetFile ("Overhead Harshness"));
        ASSERT_TRUE (pumpPostedMessages());
        // Waits one poll interval, so the field's edited mark has been refreshed since the save.
        ASSERT_TRUE (pumpUntilTimersHaveRun (HeaderBar::pollIntervalMs)) << "a poll of the edited mark";
        EXPECT_FALSE (field.edited);

        // Edits mix, reverts from the browser, closes the browser with the field, and returns the
        // value that revert restored.
        const auto revertBrings = [&] (float edit)
        {
            processor->setPlainValue ("mix", edit);
            EXPECT_TRUE (headerShows (field.name, true));
            auto& b = openBrowser();
            EXPECT_TRUE (b.revertKey.isActive());
            input->click (centreOf (b.revertKey));
            input->click (centreOf (editor->header.presetField));
            EXPECT_TRUE (headerShows (field.name, false));
            return processor->plainValue ("mix");
        };
        EXPECT_FLOAT_EQ (revertBrings (70.0f), 20.0f);
        EXPECT_EQ (presets().getCurrentIndex(), saved);

        // Previous and next step from the saved file.
        input->click (centreOf (editor->header.nextButton));
        // Next from the last entry wraps round to entry 0.
        EXPECT_EQ (presets().getCurrentIndex(), 0) << "the user preset is the last entry";
        input->click (centreOf (editor->header.previousButton));
        EXPECT_EQ (presets().getCurrentIndex(), saved);
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 20.0f);
        input->click (centreOf (editor->header.previousButton));
        EXPECT_EQ (presets().getCurrentIndex(), saved - 1);
        presets().loadPreset (factory);
        input->click (centreOf (editor->header.nextButton));
        // Stepping from the factory entry is unaffected by a user preset of the same name.
        EXPECT_EQ (presets().getCurrentIndex(), factory + 1) << "the factory preset steps as before";

        // Saved over the user preset: one file, the new settings, still the current entry.
        presets().loadPreset (saved);
        // Starting from the user preset, this save replaces its file instead of adding a new
        // entry.
        processor->setPlainValue ("mix", 60.0f);
        input->click (centreOf (editor->header.saveButton));
        answerPrompt ("Overhead Harshness");
        // Saving under the same name replaces the file, and the entry count stays at 15.
        EXPECT_EQ (presetFiles().size(), 1);
        EXPECT_TRUE (presetFile ("Overhead Harshness").loadFileAsString().contains ("id=\"mix\" value=\"60"));
        EXPECT_EQ (presets().getCurrentIndex(), saved);
        EXPECT_EQ (presets().getEntries().size(), 15u);
        EXPECT_TRUE (headerShows ("Overhead Harshness", false));
        EXPECT_FLOAT_EQ (revertBrings (10.0f), 60.0f);
        input->click (centreOf (editor->header.nextButton));
        EXPECT_EQ (presets().getCurrentIndex(), 0);
        input->click (centreOf (editor->header.previousButton));
        EXPECT_EQ (presets().getCurrentIndex(), saved);
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 60.0f);
        EXPECT_TRUE (headerShows ("Overhead Harshness", false));
    }

    TEST_F (Browser, DefaultAndInitAreRefusedAsNamesAndTheNoticeSaysWhy)
    {
        ASSERT_TRUE (presets().saveUserPreset ("Mine"));
        open();
        processor->setPlainValue ("mix", 30.0f);
        const auto mine = indexOf ("Mine");
        const auto before = presetFiles();

        // A padded name is refused as well.
        for (const juce::String name : { "Init", "Default", " Default " })
        {
            SCOPED_TRACE (name);
            input->click (centreOf (editor->header.saveButton));
            answerPrompt (name);

            EXPECT_EQ (noticeTitle(), "Preset not saved");
            EXPECT_TRUE (noticeText().contains ("\"Default\" and \"Init\"")) << noticeText();
            closeNotice();
            EXPECT_EQ (presetFiles(), before);
            // The default lives in the user folder as Default.tamberpreset, and no such file may
            // appear.
            EXPECT_FALSE (presets().getUserFolder().getChildFile ("Default.tamberpreset").exists());
            EXPECT_EQ (presets().getCurrentIndex(), mine);
            EXPECT_TRUE (headerShows ("Mine", true)) << "still the edited preset it was";
        }

        // Nor may a preset be renamed so.
        auto& b = openBrowser();
        // The actions menu opens from the same browser, which still shows Mine as current.
        openActions (b);
        ASSERT_TRUE (clickMenuItem ("Rename \"Mine\"..."));
        ASSERT_TRUE (closed());
        answerPrompt ("Init");
        EXPECT_EQ (noticeTitle(), "Preset not renamed");
        EXPECT_TRUE (noticeText().contains ("\"Default\" and \"Init\""));
        closeNotice();
        EXPECT_EQ (presetFiles(), before);

        // Revert and stepping still go by the preset that was current.
        auto& again = openBrowser();
        input->click (centreOf (again.revertKey));
        // Revert brings back Mine's saved mix of 100, not the 30 set above.
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 100.0f);
        input->click (centreOf (editor->header.presetField));
        input->click (centreOf (editor->header.previousButton));
        // Previous steps from Mine, so Mine is still the current preset.
        EXPECT_EQ (presets().getCurrentIndex(), mine - 1);
    }

    TEST_F (Browser, RenameMovesTheFileAndItsFavouriteDeleteMovesItToTheTrash)
    {
        ASSERT_TRUE (presets().saveUserPreset ("Mine"));
        presets().setFavourite (indexOf ("Mine"), true);
        open();

        auto& b = openBrowser();
        openActions (b);
        // The empty title between items is the menu's separator.
        EXPECT_EQ (actionTitles().joinIntoString ("|"),
                   "Remove \"Mine\" from favourites|Rename \"Mine\"...|Delete \"Mine\" (to Recycle Bin)||"
                   "Use current settings as Default|Show presets folder");
        ASSERT_TRUE (clickMenuItem ("Rename \"Mine\"..."));
        EXPECT_TRUE (closed());

        auto* prompt = editor->header.getPrompt();
        ASSERT_NE (prompt, nullptr);
        EXPECT_EQ (prompt->getName(), "Rename preset");
        EXPECT_EQ (prompt->getTextEditorContents ("text"), "Mine");
        answerPrompt ("Yours");

        EXPECT_FALSE (presetFile ("Mine").exists());
        EXPECT_TRUE (presetFile ("Yours").existsAsFile());
        // User favourites are written as U: lines; the renamed preset's line replaces Mine's.
        EXPECT_EQ (favouritesFile().loadFileAsString(), "U:Yours\r\n");
        EXPECT_EQ (presets().getCurrentPresetName(), "Yours");

        // Its own name again: nothing to do, and nothing said.
        auto& same = openBrowser();
        openActions (same);
        ASSERT_TRUE (clickMenuItem ("Rename \"Yours\"..."));
        // Renaming to the same name raises no notice and leaves the file in place.
        answerPrompt ("Yours");
        EXPECT_EQ (noticeTitle(), juce::String());
        EXPECT_TRUE (presetFile ("Yours").existsAsFile());

        auto& again = openBrowser();
        openActions (again);
        ASSERT_TRUE (clickMenuItem ("Delete \"Yours\" (to Recycle Bin)"));
        EXPECT_FALSE (presetFile ("Yours").exists());
        // The deleted file is found in the trash under its own file name.
        EXPECT_TRUE (trashFolder().getChildFile ("Yours.tamberpreset").existsAsFile());
        EXPECT_FALSE (favouritesFile().loadFileAsString().contains ("Yours"));
        EXPECT_EQ (indexOf ("Yours"), -1);
        EXPECT_EQ (noticeTitle(), juce::String());
    }

    TEST_F (Browser, WithoutAUsableTrashNothingIsDeletedAndTheNoticeSaysSo)
    {
        ASSERT_TRUE (presets().saveUserPreset ("Kept"));
        // A default is saved, so Reset Default to Init has something to remove.
        ASSERT_TRUE (presets().saveDefault());
        // The trash folder is replaced by a plain file, so nothing can be moved into it.
        const auto trash = trashFolder().getParentDirectory();
        trash.deleteRecursively();
        ASSERT_TRUE (trash.replaceWithText ("not a folder"));
        open();
        presets().loadPreset (indexOf ("Kept"));

        auto& b = openBrowser();
        openActions (b);
        ASSERT_TRUE (clickMenuItem ("Delete \"Kept\" (to Recycle Bin)"));
        EXPECT_EQ (noticeTitle(), "Preset not deleted");
        EXPECT_TRUE (presetFile ("Kept").existsAsFile());
        EXPECT_NE (indexOf ("Kept"), -1);
        ASSERT_TRUE (settle (*editor->getTopLevelComponent()));
        savePng (snapshot (*editor->getTopLevelComponent(), 1.0f), "notice-not-deleted-black.png");
        closeNotice();

        openActions (b);
        // With the trash unusable, resetting the default fails as well and the default is kept.
        ASSERT_TRUE (clickMenuItem ("Reset Default to Init"));
        EXPECT_EQ (noticeTitle(), "Default not reset");
        EXPECT_TRUE (presets().hasDefault());
        // Escape also closes the notice, and the browser stays open.
        closeNotice (juce::KeyPress::escapeKey);
        EXPECT_NE (browser(), nullptr);

        // Removes the plain file that stood in for the trash folder.
        trash.deleteFile();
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
        // The presets folder, which SetUp removed, exists once it has been shown.
        EXPECT_TRUE (presets().getPresetsFolder().isDirectory());
        EXPECT_FALSE (b.isMenuOpen());

        processor->setPlainValue ("mix", 40.0f);
        openActions (b);
        // Saves the edited settings as the default and makes Default the current preset, keeping
        // mix at 40.
        ASSERT_TRUE (clickMenuItem ("Use current settings as Default"));
        EXPECT_TRUE (presets().hasDefault());
        EXPECT_EQ (presets().getCurrentPresetName(), "Default");
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 40.0f);

        openActions (b);
        EXPECT_TRUE (actionTitles().contains ("Reset Default to Init"));
        ASSERT_TRUE (clickMenuItem ("Reset Default to Init"));
        EXPECT_FALSE (presets().hasDefault());
    }

    TEST_F (Browser, AProgramWhereThePresetsFolderShouldBeIsNeverRun)
    {
        // The file browser as the desktop starts it, pointed at a program that notes what it opened.
        const ScopedFolder scratch;
        // Path of the file where the launcher records the argument it was called with.
        const auto launcherCalls = scratch.folder.getChildFile ("launcher-called");
        const auto launcher = scratch.folder.getChildFile ("launcher");
        const auto part = launcherCalls.getFullPathName() + ".part";
        // The launcher writes its first argument to a .part file and then renames it, so the test
        // never reads a half-written file.
        ASSERT_TRUE (writeScript (launcher, "printf '%s' \"$1\" > '" + part + "' && mv '" + part + "' '" +
                                                launcherCalls.getFullPathName() + "'"));
        DesktopServices::restoreDefaults();
        DesktopServices::fileBrowserProgram = launcher.getFullPathName();

        const auto marker = scratch.folder.getChildFile ("marker");
        // A runnable script is placed where the presets folder should be.
        const auto program = presets().getPresetsFolder();
        ASSERT_TRUE (program.getParentDirectory().createDirectory());
        ASSERT_TRUE (writeScript (program, "touch '" + marker.getFullPathName() + "'", true));
        // The marker exists only if the script has run, and it is removed so that a later run
        // would make it again.
        ASSERT_TRUE (marker.deleteFile()) << "the program works when run";

        open();
        auto& b = openBrowser();
        openActions (b);
        ASSERT_TRUE (clickMenuItem ("Show presets folder"));

        EXPECT_EQ (noticeTitle(), "Presets folder not opened");
        EXPECT_TRUE (noticeText().contains ("is not a folder")) << noticeText();
        // A real folder opened after it: once that has reached the file browser, a program started
        // before it has had its turn too.
        DesktopServices::showFolder (scratch.folder, {});
        // Waits until the launcher has recorded the scratch folder's path.
        ASSERT_TRUE (
            pumpUntil ([&] { return launcherCalls.loadFileAsString() == scratch.folder.getFullPathName(); }))
            << "the folder opened afterwards reached the file browser";
        // No marker means the script at the presets folder's path was never run.
        EXPECT_FALSE (marker.exists()) << "the file was run";
        EXPECT_TRUE (program.existsAsFile());
        closeNotice();
        program.deleteFile();
    }

    TEST_F (Browser, AFileBrowserThatCannotOpenThePresetsFolderSaysSo)
    {
        const ScopedFolder scratch;
        const auto exits127 = scratch.folder.getChildFile ("exits-127");
        ASSERT_TRUE (writeScript (exits127, "exit 127"));
        const auto notExecutable = scratch.folder.getChildFile ("not-executable");
        ASSERT_TRUE (notExecutable.replaceWithText ("#!/bin/sh\n"));
        DesktopServices::restoreDefaults();

        open();
        auto& b = openBrowser();

        // Three ways the file browser can fail: the program is missing, the file is not
        // executable, or it exits at once with code 127.
        const std::pair<juce::String, juce::String> cases[] = {
            { scratch.folder.getChildFile ("xdg-open").getFullPathName(),
              " could not be started: No such file or directory." },
            { notExecutable.getFullPathName(), " could not be started: Permission denied." },
            { exits127.getFullPathName(), " ended at once with exit code 127." },
        };

        for (const auto& [program, why] : cases)
        {
            SCOPED_TRACE (program);
            DesktopServices::fileBrowserProgram = program;
            openActions (b);
            ASSERT_TRUE (clickMenuItem ("Show presets folder"));

            // The notice may arrive after the click returns, so the test waits for it.
            ASSERT_TRUE (pumpUntil ([this] { return noticeTitle() == "Presets folder not opened"; }));
            EXPECT_TRUE (noticeText().contains (program + why)) << noticeText();
            closeNotice();
        }
    }

    // Saving replaces a file by renaming another over it, which needs only the folder's permission.
    TEST_F (Browser, APresetFileTheUserMayNotWriteIsNotSavedOverAndTheNoticeSaysWhy)
    {
        ASSERT_TRUE (presets().saveUserPreset ("Locked"));
        ASSERT_TRUE (presets().saveDefault());
        // Both files are made read-only while the folder stays writable.
        for (const auto& file : { presetFile ("Locked"), userFolder().getChildFile ("Default.tamberpreset") })
            ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
        const auto before = presetFiles();
        open();
        processor->setPlainValue ("mix", 40.0f);

        {
            const ScopedFilePermissions permissions; // as for a user who is not root
            ASSERT_TRUE (permissions.isActive());

            input->click (centreOf (editor->header.saveButton));
            answerPrompt ("Locked");
            EXPECT_EQ (noticeTitle(), "Preset not saved");
            EXPECT_TRUE (noticeText().contains (presetFile ("Locked").getFullPathName() +
                                                " cannot be replaced: Permission denied."))
                << noticeText();
            closeNotice();

            auto& b = openBrowser();
            openActions (b);
            ASSERT_TRUE (clickMenuItem ("Use current settings as Default"));
            EXPECT_EQ (noticeTitle(), "Preset not saved");
            EXPECT_TRUE (noticeText().contains (" cannot be replaced: Permission denied.")) << noticeText();
            closeNotice();
        }

        EXPECT_EQ (presetFiles(), before);
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 40.0f);
        // Write permission is given back so teardown can delete the files.
        for (const auto& file : { presetFile ("Locked"), userFolder().getChildFile ("Default.tamberpreset") })
            ::chmod (file.getFullPathName().toRawUTF8(), 0644);
    }

    TEST_F (Browser, RefusedSavesAndRenamesShowTheMessageAndChangeNothing)
    {
        ASSERT_TRUE (presets().saveUserPreset ("Mine"));
        ASSERT_TRUE (presets().saveUserPreset ("Taken"));
        presets().loadPreset (indexOf ("Mine"));
        open();
        const auto before = presetFiles();

        // A name that must not become a file name.
        input->click (centreOf (editor->header.saveButton));
        // A name containing a path part.
        answerPrompt ("../evil");
        EXPECT_EQ (noticeTitle(), "Preset not saved");
        // The notice is a child of the top-level window, not of the editor.
        EXPECT_EQ (editor->header.getNotice()->getParentComponent(), editor->getTopLevelComponent());
        EXPECT_FALSE (presets().getUserFolder().getChildFile ("evil.tamberpreset").exists());
        ASSERT_TRUE (settle (*editor->getTopLevelComponent()));
        savePng (snapshot (*editor->getTopLevelComponent(), 1.0f), "prompt-notice-black.png");
        closeNotice();
        EXPECT_EQ (presetFiles(), before);

        // A name another preset has.
        auto& b = openBrowser();
        // Rename is tried onto the name of the other user preset.
        openActions (b);
        ASSERT_TRUE (clickMenuItem ("Rename \"Mine\"..."));
        answerPrompt ("Taken");
        EXPECT_EQ (noticeTitle(), "Preset not renamed");
        EXPECT_EQ (presetFiles(), before);
        EXPECT_EQ (presets().getCurrentPresetName(), "Mine");
        closeNotice (juce::KeyPress::escapeKey);

        // A folder that cannot be written: the user folder is a file.
        presets().getPresetsFolder().deleteRecursively();
        userFolder().deleteRecursively();
        // Both folders are removed and the user folder's path is taken by a file, so no preset can
        // be written there.
        ASSERT_TRUE (userFolder().replaceWithText ("not a folder"));
        processor->setPlainValue ("mix", 40.0f);

        input->click (centreOf (editor->header.saveButton));
        answerPrompt ("Anything");
        EXPECT_EQ (noticeTitle(), "Preset not saved");
        closeNotice();

        // Saving the default fails too, and the live settings stay.
        auto& again = openBrowser();
        openActions (again);
        ASSERT_TRUE (clickMenuItem ("Use current settings as Default"));
        EXPECT_EQ (noticeTitle(), "Preset not saved");
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 40.0f);
        EXPECT_NE (presets().getCurrentPresetName(), "Default");

        // Its OK button closes the message and leaves the browser open.
        auto* notice = editor->header.getNotice();
        // The notice's OK button is found among its children; the last Button child is taken.
        ASSERT_NE (notice, nullptr);
        juce::Button* ok = nullptr;
        for (auto* child : notice->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                ok = button;
        ASSERT_NE (ok, nullptr);
        input->click (centreOf (*ok));
        EXPECT_TRUE (pumpUntil ([this] { return editor->header.getNotice() == nullptr; }));
        EXPECT_NE (browser(), nullptr);
        // Removes the file that took the user folder's place.
        userFolder().deleteFile();
    }

    TEST_F (Browser, AnEntryThatChangedBehindTheOpenMenuIsLeftAlone)
    {
        ASSERT_TRUE (presets().saveUserPreset ("Mine"));
        open();

        // The preset is renamed on disk while the menu is open: Delete finds no such entry.
        auto& b = openBrowser();
        openActions (b);
        // The file is renamed on disk and another preset is saved while the menu is open, so the
        // menu's entry no longer exists.
        ASSERT_TRUE (presetFile ("Mine").moveFileTo (presetFile ("Moved")));
        ASSERT_TRUE (presets().saveUserPreset ("Another"));
        ASSERT_TRUE (clickMenuItem ("Delete \"Mine\" (to Recycle Bin)"));
        EXPECT_TRUE (presetFile ("Moved").existsAsFile());
        EXPECT_TRUE (presetFile ("Another").existsAsFile());

        // A rescan shifts the list while the menu is open: the favourite goes to the preset the
        // menu was opened for.
        presets().loadPreset (indexOf ("Moved"));
        openActions (b);
        // A new preset is saved and Moved is loaded again while the menu is open, so Moved's index
        // can shift.
        ASSERT_TRUE (presets().saveUserPreset ("Aaa"));
        presets().loadPreset (indexOf ("Moved"));
        ASSERT_TRUE (clickMenuItem ("Add \"Moved\" to favourites"));
        // Only Moved's line is written: the favourite goes to the preset the menu was opened for.
        EXPECT_EQ (favouritesFile().loadFileAsString(), "U:Moved\r\n");

        // The rename prompt's preset is deleted before the name arrives: nothing is renamed.
        openActions (b);
        ASSERT_TRUE (clickMenuItem ("Rename \"Moved\"..."));
        ASSERT_NE (editor->header.getPrompt(), nullptr);
        // The preset is deleted while the prompt is open, so the answer finds nothing to rename.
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

        // A point 5 units below the browser's top edge, above the search box.
        input->click (at (b, { 200.0f, 5.0f }));
        input->click (centreOf (b.list));
        // A closing would be posted, so posted messages are run before the check.
        ASSERT_TRUE (pumpPostedMessages()) << "a closing would have been posted";
        ASSERT_EQ (browser(), &b) << "clicks inside keep it";

        openActions (b);
        // A point on the editor that lies outside the browser.
        const auto outside = at (editor->product, { 60.0f, 300.0f });
        input->click (outside);
        EXPECT_TRUE (pumpUntil ([] { return menuWindows().isEmpty(); }));
        EXPECT_TRUE (pumpUntil ([&] { return ! b.isMenuOpen(); }));
        ASSERT_TRUE (pumpPostedMessages());
        ASSERT_NE (browser(), nullptr) << "the click that closes the menu keeps the browser";

        input->click (outside);
        EXPECT_TRUE (closed());

        // The anchor's click is the field's own: it closes, and the next one opens again.
        openBrowser();
        // The field's own click closes the browser at once.
        input->click (centreOf (editor->header.presetField));
        EXPECT_EQ (browser(), nullptr);
    }

    TEST_F (Browser, AClosingThatArrivesLateLeavesABrowserOpenedSince)
    {
        open();
        openBrowser();
        key (juce::KeyPress::escapeKey); // posts the closing
        // Called while the browser is open, this closes it at once; called again, it opens a new
        // browser with the query as its search text.
        editor->header.showPresetBrowser ({});
        EXPECT_EQ (browser(), nullptr);
        editor->header.showPresetBrowser ("drum");
        auto* reopened = browser();
        ASSERT_NE (reopened, nullptr);
        // The closing posted by Escape runs here and must leave the newer browser in place.
        pumpPostedMessages();
        EXPECT_EQ (browser(), reopened);
        EXPECT_EQ (reopened->searchBox.getText(), "drum");
    }
} // namespace
} // namespace tamber::test
