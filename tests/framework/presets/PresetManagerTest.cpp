/*
 * Exercises the preset manager built by the PresetTest fixture: browser rows, search, stepping,
 * loading with undo, the edited check, saving, reserved names and favourites. Each test starts
 * from a manager holding the 14 factory presets, or rebuilds one with makeManager from given
 * presets or from what is on disk. User files written into presetsFolder() appear only after
 * rescan(). Most checks read the processor's parameters, state tree and undo history after a
 * manager call, so they test what reaches the plug-in, not only the manager's own lists.
 */
#include "PresetTestFixture.h"

#include "presets/PresetName.h"

namespace tamber::test
{
namespace
{
    using PresetManagerTest = PresetTest;

    // Prefixes each header with "# " so an expected list can mark headers inline; otherwise a
    // header and an entry with the same text would compare equal.
    juce::StringArray rowTexts (const std::vector<BrowserRow>& rows)
    {
        juce::StringArray texts;

        for (const auto& row : rows)
            texts.add ((row.isHeader ? "# " : "") + row.text);

        return texts;
    }

} // namespace

//==============================================================================
TEST_F (PresetManagerTest, ListsTheFactoryPresetsByCategory)
{
    // Browser rows group presets under category headers in this order, which is not the order of
    // getEntries(): later tests find Vocal Mud Control at entry 9 and Kick Ducks Low End at 13.
    const juce::StringArray expected {
        "# Mastering", "Gentle Master Glue",   "Master Low-End Control",
        "# Guitar",    "Guitar Bus Glue",      "Acoustic Guitar Control",
        "# Vocals",    "Vocal Control",        "Vocal Mud Control",
        "# Drums",     "Drum Bus Punch",       "Overhead Harshness",
        "# Bass",      "Bass Low-Mid Control", "Bass Even Sub",
        "# Mix",       "Tame The Lows",        "Harshness Taming",
        "# Creative",  "Parallel Squash",      "Kick Ducks Low End",
    };

    // An empty query gives the full categorised listing, not search results.
    const auto rows = manager->getBrowserRows ({});
    EXPECT_EQ (rowTexts (rows), expected);

    for (const auto& row : rows)
    {
        // Headers point at no entry (-1). Every other row's index must lead back to an entry of
        // the same name, so a row can be loaded directly.
        if (row.isHeader)
            EXPECT_EQ (row.index, -1);
        else
            EXPECT_EQ (manager->getEntries()[(size_t) row.index].name, row.text);
    }

    // There are 14 factory entries and no user ones, since no user file has been written yet. The
    // last factory entry keeps its position as its factoryIndex.
    EXPECT_EQ (manager->getEntries().size(), 14u);
    EXPECT_TRUE (manager->getEntries()[0].isFactory);
    EXPECT_EQ (manager->getEntries()[13].factoryIndex, 13);
}

TEST_F (PresetManagerTest, NamesEmptyCategoriesFactoryAndKeepsLetterCase)
{
    // Empty categories are grouped under a "Factory" header, and "Bus" and "bus" stay two headers.
    // Groups follow the order in which a category first appears, so Four joins One instead of
    // starting a new group.
    makeManager ({ { "One", "", {}, {} },
                   { "Two", "Bus", {}, {} },
                   { "Three", "bus", {}, {} },
                   { "Four", "", {}, {} } });

    // A query of only spaces counts as empty and gives the full listing.
    EXPECT_EQ (rowTexts (manager->getBrowserRows ("  ")),
               (juce::StringArray { "# Factory", "One", "Four", "# Bus", "Two", "# bus", "Three" }));
}

TEST_F (PresetManagerTest, ListsUserPresetsAfterTheFactoryOnesAndFavouritesFirst)
{
    // Of the five items written, only the three preset-named files are listed: 14 + 3 = 17
    // entries. The file made broken through the fourth argument is listed anyway. The text file
    // and the directory carrying the preset extension are not.
    writePreset (presetFile ("b mine"), { { "b1_gain", "3" } }, "A careful one");
    writePreset (presetFile ("A Mine"), { { "b1_gain", "3" } });
    writePreset (presetFile ("broken"), {}, {}, "NOT_A_SNAPSHOT");
    presetsFolder().getChildFile ("notes.txt").replaceWithText ("not a preset");
    presetsFolder().getChildFile ("folder.tamberpreset").createDirectory();
    manager->rescan();

    const auto& entries = manager->getEntries();
    ASSERT_EQ (entries.size(), 17u);
    // User entries follow every factory entry and sort without regard to case, so "A Mine" comes
    // before "b mine" and "broken".
    EXPECT_EQ (names().joinIntoString ("|").fromFirstOccurrenceOf ("Kick Ducks Low End|", false, false),
               "A Mine|b mine|broken");
    // Index 15 is "b mine", because "A Mine" takes 14. A user entry has the "User" category, no
    // factory index, its file and its description, which is empty when none was written.
    EXPECT_EQ (entries[15].category, "User");
    EXPECT_FALSE (entries[15].isFactory);
    EXPECT_EQ (entries[15].factoryIndex, -1);
    EXPECT_EQ (entries[15].file, presetFile ("b mine"));
    EXPECT_EQ (entries[15].description, "A careful one");
    EXPECT_EQ (entries[16].description, "");

    // These are starred user first, then factory, yet the favourites group shows Tame The Lows
    // first. Favourites follow entry order, not the order in which they were starred.
    manager->setFavourite (indexOf ("b mine"), true);
    manager->setFavourite (indexOf ("Tame The Lows"), true);

    const auto texts = rowTexts (manager->getBrowserRows ({}));
    EXPECT_EQ (texts.joinIntoString ("|").upToFirstOccurrenceOf ("|# Mastering", false, false),
               "# Favourites|Tame The Lows|b mine");
    // A starred entry still appears under its own category; the favourites group repeats it.
    EXPECT_EQ (texts.joinIntoString ("|").fromFirstOccurrenceOf ("Kick Ducks Low End|", false, false),
               "# User|A Mine|b mine|broken");
}

//==============================================================================
TEST_F (PresetManagerTest, SearchesNameCategoryAndDescription)
{
    struct Case
    {
        const char* query;
        juce::StringArray expected;
    };

    // Search ignores case and needs every word, in any order and with any spacing. A quoted phrase
    // must appear as written, so "punch bus" finds nothing. Hits such as "creative" or "sidechain"
    // do not come from the names. An empty or blank query finds nothing here, unlike
    // getBrowserRows.
    const Case cases[] = {
        { "punch", { "Drum Bus Punch", "Parallel Squash" } },
        { "PUNCH", { "Drum Bus Punch", "Parallel Squash" } },
        { "bus punch", { "Drum Bus Punch" } },
        { "  glue   guitar ", { "Guitar Bus Glue" } },
        { "\"bus punch\"", { "Drum Bus Punch" } },
        { "\"punch bus\"", {} },
        { "\"low end\" kick", { "Kick Ducks Low End" } },
        { "sidechain", { "Kick Ducks Low End" } },
        { "creative", { "Parallel Squash", "Kick Ducks Low End" } },
        { "\"2:1 to\"", { "Acoustic Guitar Control" } },
        { "xyzzy", {} },
        { "", {} },
        { "   ", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.query);
        juce::StringArray found;

        // search() returns entry indices, which are mapped to names for comparison.
        for (const auto index : manager->search (c.query))
            found.add (manager->getEntries()[(size_t) index].name);

        EXPECT_EQ (found, c.expected);
    }
}

TEST_F (PresetManagerTest, SearchRowsCountTheMatchesAndPutFavouritesFirst)
{
    // While searching, category headers give way to a single count header. It reads "preset" for
    // one match, and "No presets match" when nothing matches.
    EXPECT_EQ (rowTexts (manager->getBrowserRows ("sidechain")),
               (juce::StringArray { "# 1 preset", "Kick Ducks Low End" }));
    EXPECT_EQ (rowTexts (manager->getBrowserRows ("xyzzy")), (juce::StringArray { "# No presets match" }));

    // A starred match sorts before unstarred ones under the count header, with no separate
    // favourites header.
    manager->setFavourite (indexOf ("Vocal Mud Control"), true);
    EXPECT_EQ (rowTexts (manager->getBrowserRows ("vocal")),
               (juce::StringArray { "# 2 presets", "Vocal Mud Control", "Vocal Control" }));
}

//==============================================================================
TEST_F (PresetManagerTest, SteppingWrapsBothWays)
{
    // Init has no entry (index -1), so stepping back wraps to the last entry, 13, and stepping
    // forward from 13 wraps to 0. A step of -2 from 13 lands on 11.
    manager->loadInit();
    EXPECT_TRUE (manager->stepPreset (-1));
    EXPECT_EQ (manager->getCurrentIndex(), 13);
    EXPECT_EQ (manager->getCurrentPresetName(), "Kick Ducks Low End");

    EXPECT_TRUE (manager->stepPreset (1));
    EXPECT_EQ (manager->getCurrentIndex(), 0);
    EXPECT_TRUE (manager->stepPreset (-1));
    EXPECT_EQ (manager->getCurrentIndex(), 13);
    EXPECT_TRUE (manager->stepPreset (-2));
    EXPECT_EQ (manager->getCurrentIndex(), 11);

    // The default preset also has no entry, so stepping forward from it starts at entry 0.
    manager->loadDefault();
    EXPECT_TRUE (manager->stepPreset (1));
    EXPECT_EQ (manager->getCurrentIndex(), 0);

    // With a single entry, a step wraps to that same entry and loads it again. The mix moved to 10
    // therefore returns to 50, and the call reports success.
    makeManager ({ { "Only", "", { { "mix", 50.0f } }, {} } });
    EXPECT_TRUE (manager->stepPreset (1));
    processor.setPlainValue ("mix", 10.0f);
    EXPECT_TRUE (manager->stepPreset (1));
    EXPECT_EQ (manager->getCurrentIndex(), 0);
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 50.0f);

    // With no entries there is nothing to step to, and stepPreset returns false.
    makeManager ({});
    EXPECT_FALSE (manager->stepPreset (1));
}

TEST_F (PresetManagerTest, SteppingAfterAStateRestoreStartsFromTheRestoredPreset)
{
    // Entry 2 is loaded first to show that the current index follows the name in the state tree,
    // not the entry loaded last.
    manager->loadPreset (2);

    // What a host's state restore does to the tree: "presetName" comes from the project.
    auto restored = processor.apvts.copyState();
    restored.setProperty (StateIds::presetName, "Vocal Mud Control", nullptr);
    // After replaceState, restored and the live state are the same shared ValueTree. The later
    // setProperty on restored therefore changes the live state as well.
    processor.apvts.replaceState (restored);

    // Vocal Mud Control is entry 9, so one step forward loads entry 10, Bass Even Sub.
    EXPECT_EQ (manager->getCurrentIndex(), 9);
    EXPECT_TRUE (manager->stepPreset (1));
    EXPECT_EQ (manager->getCurrentPresetName(), "Bass Even Sub");

    restored.setProperty (StateIds::presetName, "Init", nullptr);
    // Init names no entry, so the index drops to -1 and a step back wraps to the last entry.
    EXPECT_EQ (manager->getCurrentIndex(), -1);
    EXPECT_TRUE (manager->stepPreset (-1));
    EXPECT_EQ (manager->getCurrentIndex(), 13);
}

TEST_F (PresetManagerTest, SteppingPassesOverAFileThatCannotBeRead)
{
    writePreset (presetFile ("A"), { { "mix", "10" } });
    writeText ("B", "<PARAM><?"
                    "?>t");
    writePreset (presetFile ("C"), { { "mix", "30" } });
    manager->rescan();

    // Stepping passes over the unreadable B in both directions and still returns true.
    ASSERT_TRUE (manager->loadPreset (indexOf ("A")));
    EXPECT_TRUE (manager->stepPreset (1));
    EXPECT_EQ (manager->getCurrentPresetName(), "C");
    EXPECT_TRUE (manager->stepPreset (-1));
    EXPECT_EQ (manager->getCurrentPresetName(), "A");
}

//==============================================================================
TEST_F (PresetManagerTest, EachLoadIsOneUndoStepUnderItsName)
{
    // Each of the three loads below must add exactly one undo step named after its kind. Undoing
    // them in turn must restore the full snapshot at each earlier point.
    processor.undoManager.clearUndoHistory();
    const auto before = captureSnapshot (processor.apvts);

    ASSERT_TRUE (manager->loadPreset (indexOf ("Parallel Squash")));
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray { "Load preset" });
    const auto squashed = captureSnapshot (processor.apvts);

    manager->loadInit();
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load init");

    // A default file is written so that loadDefault really changes the state and leaves a step.
    writePreset (defaultFile(), { { "b3_ratio", "4" } });
    manager->loadDefault();
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load default");
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 3);

    ASSERT_TRUE (processor.undoManager.undo());
    ASSERT_TRUE (processor.undoManager.undo());
    // Two undos go back past the default and init loads to the state right after Parallel Squash.
    EXPECT_TRUE (captureSnapshot (processor.apvts).isEquivalentTo (squashed));
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_TRUE (captureSnapshot (processor.apvts).isEquivalentTo (before));

    // A load that changes nothing leaves no step.
    processor.undoManager.clearUndoHistory();
    manager->loadInit();
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (PresetManagerTest, ALoadMovesEachParameterOnceStraightToItsValue)
{
    // The state already holds phaseMode 2, the value the preset stores, and b2_gain 5, which the
    // preset leaves out. The load must never touch phaseMode, not even through another value on
    // the way back to 2. It must move b1_gain and b2_gain once each, straight to their targets.
    writePreset (presetFile ("Linear"), { { "phaseMode", "2" }, { "b1_gain", "4" } });
    manager->rescan();
    processor.setPlainValue ("phaseMode", 2.0f);
    processor.setPlainValue ("b2_gain", 5.0f);

    ValueRecorder recorder (processor);
    ASSERT_TRUE (manager->loadPreset (indexOf ("Linear")));

    std::map<juce::String, int> counts;

    for (const auto& change : recorder.changes)
    {
        ++counts[change.id];
        EXPECT_NE (change.id, "phaseMode") << "a Linear preset passed through mode " << change.plain;
    }

    // b2_gain changes because the preset omits it, and a load returns omitted parameters to their
    // defaults.
    EXPECT_EQ (counts, (std::map<juce::String, int> { { "b1_gain", 1 }, { "b2_gain", 1 } }));
    EXPECT_FLOAT_EQ (processor.plainValue ("phaseMode"), 2.0f);
}

TEST_F (PresetManagerTest, LoadingAFileThatCannotBeReadChangesNothingAndFails)
{
    // The file is listed by its name but cannot be read. A good preset is loaded first and mix is
    // moved so the state is edited, then undo is cleared. Any change the failed load made would
    // therefore show.
    writeText ("Broken", "<SNAPSHOT><PARAM id=\"mix\" value=\"5\"/>"); // cut short
    manager->rescan();
    ASSERT_NE (indexOf ("Broken"), -1);
    ASSERT_TRUE (manager->loadPreset (indexOf ("Tame The Lows")));
    processor.setPlainValue ("mix", 70.0f);
    processor.undoManager.clearUndoHistory();
    const auto before = captureSnapshot (processor.apvts);
    const auto currentBefore = manager->getCurrentIndex();
    // Change messages still queued from the load above are delivered first, so the counter sees
    // only those from the failed load.
    dispatchMessages();
    ChangeCounter changes (*manager);

    const auto loaded = manager->loadPreset (indexOf ("Broken"));
    EXPECT_FALSE (loaded);
    // The error message is built from the file's full path.
    EXPECT_EQ (loaded.getErrorMessage(), presetFile ("Broken").getFullPathName() + " is not a preset file.");

    // A failed load changes nothing: not the parameters, the current name and index, the edited
    // flag, the undo history or the change listeners.
    EXPECT_TRUE (captureSnapshot (processor.apvts).isEquivalentTo (before));
    EXPECT_EQ (manager->getCurrentPresetName(), "Tame The Lows");
    EXPECT_EQ (manager->getCurrentIndex(), currentBefore);
    EXPECT_TRUE (manager->isEdited());
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (changes.take(), 0);

    // Indices outside the entry list fail too.
    EXPECT_FALSE (manager->loadPreset (-1));
    EXPECT_FALSE (manager->loadPreset (99));
}

TEST_F (PresetManagerTest, LoadsSetUnnamedParametersToDefaultsAndSkipBadValues)
{
    // xover1, b4_gain and bypass are moved away from their defaults first. The preset then holds a
    // NaN, an overflowing value (1e999 reads as infinity), an id with no parameter and a bypass of
    // 0. A PARAM for mix without a value attribute is spliced in afterwards.
    processor.setPlainValue ("xover1", 900.0f);
    processor.setPlainValue ("b4_gain", 6.0f);
    processor.setPlainValue (kBypassId, 1.0f);
    writePreset (presetFile ("Odd"), { { "b1_gain", "nan" },
                                       { "b2_gain", "1e999" },
                                       { "b3_gain", "7" },
                                       { "b9_gain", "7" },
                                       { kBypassId, "0" } });
    juce::String noValue (
        presetFile ("Odd").loadFileAsString().replace ("</SNAPSHOT>", "<PARAM id=\"mix\"/></SNAPSHOT>"));
    presetFile ("Odd").replaceWithText (noValue);
    manager->rescan();

    ASSERT_TRUE (manager->loadPreset (indexOf ("Odd")));

    // Unusable values are skipped, and those parameters end at their defaults like any unnamed
    // one. b3_gain takes its 7, while b4_gain, mix and xover1 return to their defaults.
    EXPECT_FLOAT_EQ (processor.plainValue ("b1_gain"), 0.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("b2_gain"), 0.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("b3_gain"), 7.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("b4_gain"), 0.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 100.0f);
    EXPECT_NEAR (processor.plainValue ("xover1"), 120.0f, 1.0e-3f);
    // Bypass stays on although the preset stores 0, so loads leave bypass alone.
    EXPECT_TRUE (processor.isBypassOn());
}

TEST_F (PresetManagerTest, LoadDefaultWithoutAFileEqualsInit)
{
    // b2_ratio is moved before each load so that both loads have something to reset. With no
    // default file, loadDefault must give the Init snapshot, but under the name "Default" and with
    // no entry index.
    processor.setPlainValue ("b2_ratio", 8.0f);
    manager->loadInit();
    const auto init = captureSnapshot (processor.apvts);

    processor.setPlainValue ("b2_ratio", 8.0f);
    manager->loadDefault();

    EXPECT_TRUE (captureSnapshot (processor.apvts).isEquivalentTo (init));
    EXPECT_EQ (presetName(), "Default");
    EXPECT_EQ (manager->getCurrentIndex(), -1);
}

TEST_F (PresetManagerTest, ReloadCurrentLoadsWhatTheNameSays)
{
    // reloadCurrent loads whatever the state's name refers to. Vocal Control brings back its ratio
    // of 3 and Init brings back 1. A name that matches nothing falls back to the default file and
    // renames the state "Default".
    ASSERT_TRUE (manager->loadPreset (indexOf ("Vocal Control")));
    processor.setPlainValue ("b1_ratio", 9.0f);
    manager->reloadCurrent();
    EXPECT_FLOAT_EQ (processor.plainValue ("b1_ratio"), 3.0f);

    manager->loadInit();
    processor.setPlainValue ("b1_ratio", 9.0f);
    manager->reloadCurrent();
    EXPECT_FLOAT_EQ (processor.plainValue ("b1_ratio"), 1.0f);
    EXPECT_EQ (presetName(), "Init");

    processor.apvts.state.setProperty (StateIds::presetName, "Gone", nullptr);
    writePreset (defaultFile(), { { "b1_ratio", "2" } });
    manager->reloadCurrent();
    EXPECT_FLOAT_EQ (processor.plainValue ("b1_ratio"), 2.0f);
    EXPECT_EQ (presetName(), "Default");
}

//==============================================================================
TEST_F (PresetManagerTest, EditedWhenAParameterMovesBeyondTheTolerance)
{
    // The edited check compares normalised values with a tolerance between 0.0004 and 0.0006. The
    // smaller nudge above the default does not count; the larger one does.
    manager->loadInit();
    EXPECT_FALSE (manager->isEdited());

    auto& gain = processor.parameter ("b1_gain");
    gain.setValueNotifyingHost (gain.getDefaultValue() + 0.0004f);
    EXPECT_FALSE (manager->isEdited());
    gain.setValueNotifyingHost (gain.getDefaultValue() + 0.0006f);
    EXPECT_TRUE (manager->isEdited());

    manager->loadInit();
    // Bypass is left out of the comparison, so switching it does not mark the preset edited.
    processor.setPlainValue (kBypassId, 1.0f);
    EXPECT_FALSE (manager->isEdited());

    ASSERT_TRUE (manager->loadPreset (indexOf ("Harshness Taming")));
    EXPECT_FALSE (manager->isEdited());
    processor.setPlainValue ("b3_release", 75.0f);
    EXPECT_TRUE (manager->isEdited());

    // A name with no matching entry leaves nothing to compare against, so the state counts as
    // unedited.
    processor.apvts.state.setProperty (StateIds::presetName, "No Such Preset", nullptr);
    EXPECT_FALSE (manager->isEdited());
}

TEST_F (PresetManagerTest, EditedAgainstTheDefaultPresetAndUserFiles)
{
    // The edited check reads the default file as it is now on disk. A newer default written
    // elsewhere therefore marks the state edited until it is saved over or reloaded.
    manager->loadDefault();
    EXPECT_FALSE (manager->isEdited());

    // Another instance or a text editor saved a new default: Revert would load that.
    writePreset (defaultFile(), { { "mix", "40" } });
    EXPECT_TRUE (manager->isEdited());
    ASSERT_TRUE (manager->saveDefault());
    EXPECT_FALSE (manager->isEdited());
    manager->loadDefault();
    EXPECT_FALSE (manager->isEdited());

    // A saved user preset becomes the reference, so moving mix afterwards counts as an edit.
    ASSERT_TRUE (manager->saveUserPreset ("Mine"));
    processor.setPlainValue ("mix", 20.0f);
    EXPECT_TRUE (manager->isEdited());
}

TEST_F (PresetManagerTest, EditedCheckFollowsTheFileAsRevertWouldReadIt)
{
    ASSERT_TRUE (manager->saveUserPreset ("Mine"));
    // Without a rescan, the entry stays listed but its file is gone. The edited check and Revert
    // both find nothing to read, so the state is not edited and mix stays at 100.
    ASSERT_TRUE (presetFile ("Mine").deleteFile()); // gone behind the list's back

    EXPECT_FALSE (manager->isEdited());
    manager->reloadCurrent();
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 100.0f) << "Revert finds nothing to load either";

    // A file that turns up later, or changes while the list stays, is what Revert loads.
    for (const auto* mix : { "5", "6" })
    {
        SCOPED_TRACE (mix);
        // Each pass writes a different mix, so the second pass shows that a changed file is read
        // again, not a copy kept from the first.
        writePreset (presetFile ("Mine"), { { "mix", mix } });
        EXPECT_TRUE (manager->isEdited());
        manager->reloadCurrent();
        EXPECT_FLOAT_EQ (processor.plainValue ("mix"), juce::String (mix).getFloatValue());
        EXPECT_FALSE (manager->isEdited());
    }
}

TEST_F (PresetManagerTest, TheLoadedEntryIsCurrentWhateverElseHasItsName)
{
    // A user file named like a factory preset sorts to the end; the two entries share a name but
    // stay distinct.
    writePreset (presetFile ("Vocal Control"), { { "mix", "33" } });
    manager->rescan();
    const auto factory = indexOf ("Vocal Control");
    const auto userEntry = (int) manager->getEntries().size() - 1;
    ASSERT_EQ (manager->getEntries()[(size_t) userEntry].name, "Vocal Control");

    // The factory entry: the edited check, Revert and stepping go by it, also after a rescan.
    ASSERT_TRUE (manager->loadPreset (factory));
    // Rescanning keeps the factory entry current instead of moving to the user file of the same
    // name.
    manager->rescan();
    EXPECT_EQ (manager->getCurrentIndex(), factory);
    EXPECT_FALSE (manager->isEdited());
    processor.setPlainValue ("b1_ratio", 9.0f);
    EXPECT_TRUE (manager->isEdited());
    manager->reloadCurrent();
    // Revert loads the factory settings: the ratio returns to 3, and mix stays at 100 instead of
    // the user file's 33.
    EXPECT_FLOAT_EQ (processor.plainValue ("b1_ratio"), 3.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 100.0f);
    EXPECT_TRUE (manager->stepPreset (1));
    EXPECT_EQ (manager->getCurrentIndex(), factory + 1);

    // The user entry of the same name.
    ASSERT_TRUE (manager->loadPreset (userEntry));
    EXPECT_EQ (manager->getCurrentIndex(), userEntry);
    EXPECT_FALSE (manager->isEdited());
    processor.setPlainValue ("mix", 50.0f);
    EXPECT_TRUE (manager->isEdited());
    manager->reloadCurrent();
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 33.0f);
    EXPECT_EQ (manager->getCurrentIndex(), userEntry);

    // An instance that finds the name in its state, with nothing else to go by: the last entry
    // of that name.
    ASSERT_TRUE (manager->loadPreset (factory));
    // A new manager has only the name in the state to go by. It resolves to the last entry of that
    // name, the user file, even though the factory entry was loaded.
    makeManager();
    EXPECT_EQ (manager->getCurrentIndex(), userEntry);
    manager->reloadCurrent();
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 33.0f);
}

TEST_F (PresetManagerTest, SavingUnderAnyNameMakesTheSavedFileCurrentAndUnedited)
{
    const auto factory = indexOf ("Overhead Harshness");
    ASSERT_TRUE (manager->loadPreset (factory));
    processor.setPlainValue ("mix", 20.0f);

    // Under the factory preset's own name.
    ASSERT_TRUE (manager->saveUserPreset ("Overhead Harshness"));
    // Saving under a factory name writes a user file with a new entry past the 14 factory ones,
    // and that entry becomes current and unedited. Revert then reads the file, so mix returns to
    // the saved 20.
    const auto saved = manager->getCurrentIndex();
    ASSERT_GE (saved, 14);
    EXPECT_EQ (manager->getEntries()[(size_t) saved].file, presetFile ("Overhead Harshness"));
    EXPECT_FALSE (manager->isEdited());
    processor.setPlainValue ("mix", 70.0f);
    manager->reloadCurrent();
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 20.0f) << "what was saved, not the factory value";

    // Over it again: one entry, still current, the new settings on disk.
    processor.setPlainValue ("mix", 60.0f);
    // Saving again under the same name overwrites the file: the count stays 15 and the index does
    // not move.
    ASSERT_TRUE (manager->saveUserPreset ("Overhead Harshness"));
    EXPECT_EQ (manager->getCurrentIndex(), saved);
    EXPECT_EQ (manager->getEntries().size(), 15u);
    EXPECT_FALSE (manager->isEdited());
    processor.setPlainValue ("mix", 70.0f);
    manager->reloadCurrent();
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 60.0f);
}

TEST_F (PresetManagerTest, DefaultAndInitAreRefusedAsNamesButFilesOfTheseNamesStillLoad)
{
    processor.setPlainValue ("mix", 20.0f);
    // " Init " and "Def:ault" are refused as well. The check is case-sensitive and matches whole
    // names, so "default" and "Initial" are allowed. Refused saves write nothing, not even the
    // presets folder.
    for (const juce::String name : { "Default", "Init", " Init ", "Def:ault" })
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (isReservedPresetName (name));
        EXPECT_FALSE (manager->saveUserPreset (name));
    }
    EXPECT_FALSE (presetsFolder().exists());
    EXPECT_FALSE (isReservedPresetName ("Initial"));
    EXPECT_FALSE (isReservedPresetName ("default"));

    // Made before the names were refused: the file loads and is the current entry.
    writePreset (presetFile ("Default"), { { "mix", "25" } });
    manager->rescan();
    ASSERT_TRUE (manager->loadPreset (indexOf ("Default")));
    // A file named Default is an ordinary user entry: it becomes current, and the edited check and
    // Revert use it.
    EXPECT_EQ (manager->getCurrentIndex(), indexOf ("Default"));
    EXPECT_FALSE (manager->isEdited());
    processor.setPlainValue ("mix", 90.0f);
    EXPECT_TRUE (manager->isEdited());
    manager->reloadCurrent();
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 25.0f);

    // A restored "Default" is the user default preset.
    manager->loadInit();
    // A restored "Default" means the default preset, not the user file named Default. The index is
    // -1, and Revert gives 100 from the Init values, because no default file exists, instead of
    // 25.
    processor.apvts.state.setProperty (StateIds::presetName, "Default", nullptr);
    EXPECT_EQ (manager->getCurrentIndex(), -1);
    manager->reloadCurrent();
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 100.0f);
}

TEST_F (PresetManagerTest, ARestoredNameIsNoLongerThanAPresetNameMayBe)
{
    // A 16000-character restored name is cut to maxPresetNameLength when read. It matches no
    // entry, so the index is -1 and nothing counts as edited.
    processor.apvts.state.setProperty (StateIds::presetName, juce::String::repeatedString ("x", 16000),
                                       nullptr);
    EXPECT_EQ (manager->getCurrentPresetName(), juce::String::repeatedString ("x", maxPresetNameLength));
    EXPECT_EQ (manager->getCurrentIndex(), -1);
    EXPECT_FALSE (manager->isEdited());
}

//==============================================================================
TEST_F (PresetManagerTest, FavouritesAreKeptByKey)
{
    writePreset (presetFile ("Mine"), {});
    manager->rescan();
    const auto mine = indexOf ("Mine");
    const auto glue = indexOf ("Guitar Bus Glue");

    // Keys put "F:" before factory names and "U:" before user names, so a user file named like a
    // factory preset gets its own key. Out-of-range indices give an empty key.
    EXPECT_EQ (manager->favouriteKey (glue), "F:Guitar Bus Glue");
    EXPECT_EQ (manager->favouriteKey (mine), "U:Mine");
    EXPECT_EQ (manager->favouriteKey (-1), "");
    EXPECT_EQ (manager->favouriteKey (99), "");

    // Two stars in a row produce one change message. A repeated star and an out-of-range index
    // produce none.
    dispatchMessages();
    {
        ChangeCounter changes (*manager);
        manager->setFavourite (mine, true);
        manager->setFavourite (glue, true);
        EXPECT_EQ (changes.take(), 1);
        manager->setFavourite (mine, true);
        manager->setFavourite (99, true);
        EXPECT_EQ (changes.take(), 0);

        EXPECT_TRUE (manager->isFavourite (mine));
        // The favourites file holds one key per CRLF-ended line, in the order the stars were set.
        EXPECT_EQ (favouritesFile().loadFileAsString(), "U:Mine\r\nF:Guitar Bus Glue\r\n");

        manager->setFavourite (mine, false);
        EXPECT_FALSE (manager->isFavourite (mine));
        EXPECT_EQ (favouritesFile().loadFileAsString(), "F:Guitar Bus Glue\r\n");
    }

    // Read back by a new instance.
    makeManager();
    EXPECT_TRUE (manager->isFavourite (glue));
    EXPECT_FALSE (manager->isFavourite (indexOf ("Mine")));
}

TEST_F (PresetManagerTest, AFavouriteThatCannotBeStoredIsNotKept)
{
    const auto glue = indexOf ("Guitar Bus Glue");
    const auto squash = indexOf ("Parallel Squash");
    // A folder in place of the favourites file makes every later write fail.
    ASSERT_TRUE (manager->setFavourite (glue, true));
    ASSERT_TRUE (favouritesFile().deleteFile());
    ASSERT_TRUE (favouritesFile().getChildFile ("x").create()); // a folder in its place: not writable
    dispatchMessages();
    ChangeCounter changes (*manager);

    // Neither the new star nor the unstar is kept in memory, and no listener is told.
    EXPECT_FALSE (manager->setFavourite (squash, true));
    EXPECT_FALSE (manager->setFavourite (glue, false));

    EXPECT_FALSE (manager->isFavourite (squash));
    EXPECT_TRUE (manager->isFavourite (glue));
    EXPECT_EQ (changes.take(), 0);
    // Row 0 is the favourites header and row 1 its one favourite; row 2 is already the next
    // category header.
    EXPECT_EQ (manager->getBrowserRows ({})[1].text, "Guitar Bus Glue");
    EXPECT_EQ (manager->getBrowserRows ({})[2].isHeader, true) << "one favourite, as stored before";
}

// A name from outside: another program made this file, whose name a saved preset cannot have.
TEST_F (PresetManagerTest, AFileWithALineBreakInItsNameIsNeverStarredAsAnother)
{
    writePreset (presetFile ("Lead"), {});
    // A key with a line break would split across lines of the favourites file. For example,
    // "U:Lead\nPad" would be read back as "U:Lead" and "Pad", which would star Lead.
    writePreset (presetFile ("Lead\nPad"), {});
    writePreset (presetFile ("Lead\rPad"), {});
    manager->rescan();
    ASSERT_TRUE (manager->setFavourite (indexOf ("Parallel Squash"), true));
    dispatchMessages();
    ChangeCounter changes (*manager);

    for (const juce::String name : { "Lead\nPad", "Lead\rPad" })
    {
        SCOPED_TRACE (name.replace ("\n", "\\n").replace ("\r", "\\r"));
        ASSERT_NE (indexOf (name), -1) << "listed";
        // setFavourite refuses these names with an error that mentions a line break. It leaves the
        // file and listeners untouched.
        const auto starred = manager->setFavourite (indexOf (name), true);
        EXPECT_FALSE (starred);
        EXPECT_TRUE (starred.getErrorMessage().contains ("line break")) << starred.getErrorMessage();
        EXPECT_FALSE (manager->isFavourite (indexOf (name)));
    }

    EXPECT_EQ (changes.take(), 0);
    EXPECT_EQ (favouritesFile().loadFileAsString(), "F:Parallel Squash\r\n");

    makeManager();
    EXPECT_FALSE (manager->isFavourite (indexOf ("Lead")));
    EXPECT_FALSE (manager->isFavourite (indexOf ("Lead\nPad")));
    EXPECT_TRUE (manager->isFavourite (indexOf ("Parallel Squash")));
}

// Windows Notepad starts the UTF-8 files it saves with a byte-order mark.
TEST_F (PresetManagerTest, FilesSavedWithAByteOrderMarkAreRead)
{
    const std::string bom = "\xef\xbb\xbf";
    // Prepends the mark to the file's current bytes, so the same content is tested with it.
    const auto withMark = [&bom] (const juce::File& file)
    {
        const auto text = bom + file.loadFileAsString().toStdString();
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
    };

    writePreset (presetFile ("Notepad"), { { "mix", "40" } });
    withMark (presetFile ("Notepad"));
    writePreset (defaultFile(), { { "mix", "70" } });
    withMark (defaultFile());
    ASSERT_TRUE (favouritesFile().replaceWithText ("F:Gentle Master Glue\r\nF:Guitar Bus Glue\r\n"));
    withMark (favouritesFile());

    // A new manager must apply the marked default on start and be unedited against it. It must
    // also read both favourites, including the first line, which follows the mark.
    makeManager(); // a new instance
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 70.0f) << "the default preset is applied";
    EXPECT_FALSE (manager->isEdited());
    EXPECT_TRUE (manager->isFavourite (indexOf ("Gentle Master Glue")));
    EXPECT_TRUE (manager->isFavourite (indexOf ("Guitar Bus Glue")));

    ASSERT_TRUE (manager->loadPreset (indexOf ("Notepad")));
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 40.0f);
    EXPECT_FALSE (manager->isEdited());

    // Adding a star rewrites the list, and the first key must come through the rewrite unchanged.
    ASSERT_TRUE (manager->setFavourite (indexOf ("Parallel Squash"), true));
    EXPECT_EQ (favouritesFile().loadFileAsString(),
               "F:Gentle Master Glue\r\nF:Guitar Bus Glue\r\nF:Parallel Squash\r\n")
        << "the first star kept";
}

//==============================================================================
TEST_F (PresetManagerTest, ANewInstanceAppliesTheUserDefaultAndLeavesNoUndo)
{
    // The processor's own preset manager, in the user's documents folder (a temporary home).
    const auto folder = PresetManager::defaultUserFolder ("Ostrel");
    // The default preset goes straight into that folder so that the processor's own manager finds
    // it, not the fixture's.
    EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
    writePreset (folder.getChildFile ("Default.tamberpreset"),
                 { { "b2_threshold", "-33" }, { "phaseMode", "0" } });

    // Constructing the processor applies the user default without setting a preset name or leaving
    // an undo step.
    TestProcessor fresh;

    EXPECT_FLOAT_EQ (fresh.plainValue ("b2_threshold"), -33.0f);
    EXPECT_FLOAT_EQ (fresh.plainValue ("phaseMode"), 0.0f);
    EXPECT_FALSE (fresh.apvts.state.hasProperty (StateIds::presetName));
    EXPECT_FALSE (fresh.undoManager.canUndo());

    // The check repeats after the tree's timer has run. This shows that syncing parameters into
    // the state tree adds no undo step either, and that the tree then holds -33 for b2_threshold.
    dispatchMessages (700); // the parameter tree's timer has run
    EXPECT_FALSE (fresh.undoManager.canUndo());
    EXPECT_FLOAT_EQ (
        (float) fresh.apvts.state.getChildWithProperty (StateIds::id, "b2_threshold")[StateIds::value],
        -33.0f);
    folder.deleteRecursively();
}
} // namespace tamber::test
