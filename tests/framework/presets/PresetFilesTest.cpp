/*
 * Tests PresetManager's file operations on user presets and the default preset, using the
 * PresetTest fixture's processor, manager, user folder and helpers such as presetFile, indexOf,
 * names and filesUnder. Refused operations are checked by comparing whole-tree file listings taken
 * before and after, plus the current name and entries. Renames and deletions are checked through
 * the favourites file, whose entries must follow the preset. Deleting moves files into the trash
 * under ~/.local/share/Trash, which PresetFilesTest creates before each test; other tests remove
 * the trash, block the folder or take away write permission, and each operation must then fail and
 * change nothing.
 */
#include "PresetTestFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

namespace tamber::test
{
namespace
{
    class PresetFilesTest : public PresetTest
    {
    protected:
        void SetUp() override
        {
            // The delete tests expect the trash to exist, and some tests below remove it.
            createTrashFolder();
            PresetTest::SetUp();
        }

        // The folder where a deleted file ends up inside the trash.
        juce::File trash() const { return juce::File ("~/.local/share/Trash/files"); }
    };

    class PresetFileBytesTest : public PresetTest
    {
    protected:
        // Built on createConventionLayout() rather than the default fixture layout, so the saved
        // bytes are those of that layout's parameters.
        PresetFileBytesTest()
            : PresetTest (createConventionLayout())
        {
        }
    };
} // namespace

TEST_F (PresetFileBytesTest, ASavedPresetHoldsExactlyTheseBytes)
{
    processor.setPlainValue ("gain", -6.0f);
    processor.setPlainValue ("release", 250.0f);
    processor.setPlainValue ("autoGain", 1.0f);
    // Bypass is switched on, but it does not appear in the expected text.
    processor.setPlainValue (kBypassId, 1.0f);

    ASSERT_TRUE (manager->saveUserPreset ("Bytes"));
    ASSERT_TRUE (manager->saveDefault());

    // Parameters left alone are still written, at 0.0, and each value has one decimal place.
    const char* expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "\r\n"
                           "<SNAPSHOT plugin=\"Ostrel\" formatVersion=\"1\" savedBy=\"1.0.12\">\r\n"
                           "  <PARAM id=\"gain\" value=\"-6.0\"/>\r\n"
                           "  <PARAM id=\"release\" value=\"250.0\"/>\r\n"
                           "  <PARAM id=\"autoRelease\" value=\"0.0\"/>\r\n"
                           "  <PARAM id=\"autoGain\" value=\"1.0\"/>\r\n"
                           "  <PARAM id=\"levelMatch\" value=\"0.0\"/>\r\n"
                           "</SNAPSHOT>\r\n";

    juce::MemoryBlock saved, savedDefault;
    presetFile ("Bytes").loadFileAsData (saved);
    defaultFile().loadFileAsData (savedDefault);
    EXPECT_EQ (saved.toString(), expected);
    EXPECT_EQ (saved, juce::MemoryBlock (expected, std::strlen (expected)));
    // The default preset is written byte for byte like a user preset.
    EXPECT_EQ (savedDefault, saved);
}

TEST_F (PresetFilesTest, SaveTrimsTheNameAndMakesThePresetCurrent)
{
    // The spaces are trimmed and the colon dropped, so "  Drums: 2  " becomes "Drums 2".
    ASSERT_TRUE (manager->saveUserPreset ("  Drums: 2  "));

    EXPECT_TRUE (presetFile ("Drums 2").existsAsFile());
    EXPECT_EQ (presetName(), "Drums 2");
    EXPECT_EQ (manager->getCurrentIndex(), indexOf ("Drums 2"));
    // The new preset comes last in the entries.
    EXPECT_EQ (manager->getEntries().back().name, "Drums 2");
    // A preset that was just saved is not marked as edited.
    EXPECT_FALSE (manager->isEdited());
}

TEST_F (PresetFilesTest, SaveUnderAnExistingNameReplacesTheFile)
{
    processor.setPlainValue ("mix", 10.0f);
    ASSERT_TRUE (manager->saveUserPreset ("Mine"));
    processor.setPlainValue ("mix", 60.0f);
    ASSERT_TRUE (manager->saveUserPreset ("Mine"));

    // Only one "Mine" follows the Kick Ducks Low End entry, so the second save replaced the file
    // instead of adding an entry.
    EXPECT_EQ (names().joinIntoString ("|").fromFirstOccurrenceOf ("Kick Ducks Low End|", false, false),
               "Mine");
    processor.setPlainValue ("mix", 10.0f);
    ASSERT_TRUE (manager->loadPreset (indexOf ("Mine")));
    // Loading gives 60, the value from the second save.
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 60.0f);
}

TEST_F (PresetFilesTest, HostileNamesAreRefusedAndNothingIsWritten)
{
    ASSERT_TRUE (manager->saveUserPreset ("Mine"));
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // The names hold path separators, line breaks, nothing but blanks or punctuation, dot names,
    // the reserved device names CON and aux, and 300 characters.
    const juce::String hostile[] = {
        "../x",    "../../../../tmp/x",
        "a/b",     "a\\b",
        "a\nb",    "a\r\nb",
        "",        "  ",
        "#:?",     ".",
        "..",      "CON",
        "aux.txt", juce::String::repeatedString ("y", 300),
    };

    for (const auto& name : hostile)
    {
        SCOPED_TRACE (name.replace ("\n", "\\n").replace ("\r", "\\r"));
        // A listing of the whole home folder, so a file written anywhere under it would show up.
        const auto before = filesUnder (home);

        EXPECT_FALSE (manager->saveUserPreset (name));
        // The same names are refused as a new name for an existing preset.
        EXPECT_FALSE (manager->renameUserPreset (indexOf ("Mine"), name));

        EXPECT_EQ (filesUnder (home), before);
        EXPECT_EQ (presetName(), "Mine");
        EXPECT_NE (indexOf ("Mine"), -1);
    }
}

TEST_F (PresetFilesTest, RenameMovesTheFileTheFavouriteAndTheCurrentName)
{
    ASSERT_TRUE (manager->saveUserPreset ("First"));
    ASSERT_TRUE (manager->saveUserPreset ("Second"));
    manager->setFavourite (indexOf ("Vocal Control"), true);
    manager->setFavourite (indexOf ("First"), true);
    manager->setFavourite (indexOf ("Tame The Lows"), true);
    ASSERT_TRUE (manager->loadPreset (indexOf ("First")));

    // The same trimming applies: " Lead: Vox " becomes "Lead Vox".
    ASSERT_TRUE (manager->renameUserPreset (indexOf ("First"), " Lead: Vox "));

    EXPECT_FALSE (presetFile ("First").exists());
    EXPECT_TRUE (presetFile ("Lead Vox").existsAsFile());
    EXPECT_EQ (presetName(), "Lead Vox");
    EXPECT_EQ (manager->getCurrentIndex(), indexOf ("Lead Vox"));
    EXPECT_TRUE (manager->isFavourite (indexOf ("Lead Vox")));
    // The favourite keeps its place between the factory entries, which carry F:, while the user
    // preset carries U:.
    EXPECT_EQ (favouritesFile().loadFileAsString(), "F:Vocal Control\r\nU:Lead Vox\r\nF:Tame The Lows\r\n");

    // A preset that is not current keeps the current name alone.
    ASSERT_TRUE (manager->renameUserPreset (indexOf ("Second"), "Third"));
    EXPECT_EQ (presetName(), "Lead Vox");
}

TEST_F (PresetFilesTest, RenameRefusesATakenNameAndFactoryPresets)
{
    ASSERT_TRUE (manager->saveUserPreset ("First"));
    processor.setPlainValue ("mix", 30.0f);
    ASSERT_TRUE (manager->saveUserPreset ("Second"));
    const auto before = filesUnder (user.folder);

    EXPECT_FALSE (manager->renameUserPreset (indexOf ("First"), "Second"));
    EXPECT_FALSE (manager->renameUserPreset (indexOf ("First"), "Default"));
    // Refused after trimming as well.
    EXPECT_FALSE (manager->renameUserPreset (indexOf ("First"), " Init "));
    // A factory preset cannot be renamed, and indices -1 and 99 are out of range.
    EXPECT_FALSE (manager->renameUserPreset (indexOf ("Vocal Control"), "Mine"));
    EXPECT_FALSE (manager->renameUserPreset (-1, "Mine"));
    EXPECT_FALSE (manager->renameUserPreset (99, "Mine"));

    EXPECT_EQ (filesUnder (user.folder), before);
    EXPECT_EQ (presetName(), "Second");
}

TEST_F (PresetFilesTest, RenameToItsOwnNameDoesNothingAndSucceeds)
{
    ASSERT_TRUE (manager->saveUserPreset ("Mine"));
    manager->setFavourite (indexOf ("Mine"), true);
    const auto before = filesUnder (user.folder);
    // Pending messages are handled first, so the counter sees only notifications from the renames.
    dispatchMessages();
    ChangeCounter changes (*manager);

    EXPECT_TRUE (manager->renameUserPreset (indexOf ("Mine"), "Mine"));
    EXPECT_TRUE (manager->renameUserPreset (indexOf ("Mine"), "  Mine "));

    EXPECT_EQ (filesUnder (user.folder), before);
    EXPECT_EQ (presetName(), "Mine");
    EXPECT_EQ (manager->getCurrentIndex(), indexOf ("Mine"));
    // A rename that changes nothing sends no change notification.
    EXPECT_EQ (changes.take(), 0);
}

TEST_F (PresetFilesTest, RenameToAnotherLetterCaseOnACaseSensitiveFileSystem)
{
    ASSERT_TRUE (manager->saveUserPreset ("punch"));
    manager->setFavourite (indexOf ("punch"), true);

    // "punch" and "Punch" are different files here, yet this counts as the same preset, not a
    // taken name, and only one entry remains.
    ASSERT_TRUE (manager->renameUserPreset (indexOf ("punch"), "Punch"));

    EXPECT_EQ (names().joinIntoString ("|").fromFirstOccurrenceOf ("Kick Ducks Low End|", false, false),
               "Punch");
    EXPECT_EQ (presetName(), "Punch");
    EXPECT_EQ (favouritesFile().loadFileAsString(), "U:Punch\r\n");
}

TEST_F (PresetFilesTest, DeleteMovesTheFileToTheTrashAndDropsItsFavourite)
{
    ASSERT_TRUE (manager->saveUserPreset ("Gone"));
    manager->setFavourite (indexOf ("Gone"), true);
    manager->setFavourite (indexOf ("Vocal Control"), true);

    ASSERT_TRUE (manager->deleteUserPreset (indexOf ("Gone")));

    EXPECT_FALSE (presetFile ("Gone").exists());
    EXPECT_TRUE (trash().getChildFile ("Gone.tamberpreset").existsAsFile());
    EXPECT_EQ (indexOf ("Gone"), -1);
    EXPECT_EQ (favouritesFile().loadFileAsString(), "F:Vocal Control\r\n");
    // The current name stays that of the deleted preset, while the index drops to -1 because it is
    // no longer listed.
    EXPECT_EQ (presetName(), "Gone");
    EXPECT_EQ (manager->getCurrentIndex(), -1);

    EXPECT_FALSE (manager->deleteUserPreset (indexOf ("Vocal Control")));
    EXPECT_FALSE (manager->deleteUserPreset (99));
}

TEST_F (PresetFilesTest, DeleteAndResetMakeTheTrashWhenThereIsNone)
{
    ASSERT_TRUE (manager->saveUserPreset ("Gone"));
    ASSERT_TRUE (manager->saveDefault());
    // Removes the whole trash tree, so the delete must create it again, including the info folder
    // and its .trashinfo file.
    juce::File ("~/.local/share/Trash").deleteRecursively();

    ASSERT_TRUE (manager->deleteUserPreset (indexOf ("Gone")));
    ASSERT_TRUE (manager->deleteDefault());

    EXPECT_TRUE (trash().getChildFile ("Gone.tamberpreset").existsAsFile());
    EXPECT_TRUE (trash().getChildFile ("Default.tamberpreset").existsAsFile());
    EXPECT_TRUE (juce::File ("~/.local/share/Trash/info/Gone.tamberpreset.trashinfo").existsAsFile());
    EXPECT_FALSE (presetFile ("Gone").exists());
    EXPECT_FALSE (manager->hasDefault());
}

TEST_F (PresetFilesTest, WithoutAUsableTrashNothingIsDeletedAndItSaysSo)
{
    ASSERT_TRUE (manager->saveUserPreset ("Kept"));
    manager->setFavourite (indexOf ("Kept"), true);
    processor.setPlainValue ("mix", 30.0f);
    ASSERT_TRUE (manager->saveDefault());
    const juce::File trashFolder ("~/.local/share/Trash");
    trashFolder.deleteRecursively();
    // A file where the trash folder should be, so the trash cannot be made.
    ASSERT_TRUE (trashFolder.replaceWithText ("not a folder"));

    EXPECT_FALSE (manager->deleteUserPreset (indexOf ("Kept")));
    EXPECT_FALSE (manager->deleteDefault());

    EXPECT_TRUE (presetFile ("Kept").existsAsFile());
    EXPECT_NE (indexOf ("Kept"), -1);
    EXPECT_EQ (favouritesFile().loadFileAsString(), "U:Kept\r\n");
    EXPECT_TRUE (manager->hasDefault());
    processor.setPlainValue ("mix", 100.0f);
    manager->loadDefault();
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 30.0f) << "the default stays in force";

    // Removes the blocker and makes the trash again for the tests that follow.
    trashFolder.deleteFile();
    createTrashFolder();
}

TEST_F (PresetFilesTest, AReadOnlyPresetsFolderRefusesEveryChange)
{
    ASSERT_TRUE (manager->saveUserPreset ("Mine"));
    manager->setFavourite (indexOf ("Mine"), true);
    // The presets folder is made read-only after the first save.
    ASSERT_TRUE (presetsFolder().setReadOnly (true));
    const auto before = filesUnder (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    const auto entriesBefore = names();

    {
        const ScopedFilePermissions permissions;

        // If a file can still be created, permissions are not enforced; the probe is removed and
        // the folder made writable before the test is skipped.
        if (presetsFolder().getChildFile ("probe").create())
        {
            presetsFolder().getChildFile ("probe").deleteFile();
            presetsFolder().setReadOnly (false);
            GTEST_SKIP() << "file permissions are not enforced here";
        }

        processor.setPlainValue ("mix", 10.0f);
        EXPECT_FALSE (manager->saveUserPreset ("Mine"));
        EXPECT_FALSE (manager->saveUserPreset ("Other"));
        EXPECT_FALSE (manager->renameUserPreset (indexOf ("Mine"), "Renamed"));
        EXPECT_FALSE (manager->deleteUserPreset (indexOf ("Mine")));
    }

    presetsFolder().setReadOnly (false);
    // Nothing under home changed, and the entries, the name and the favourite are as before.
    EXPECT_EQ (filesUnder (juce::File::getSpecialLocation (juce::File::userHomeDirectory)), before);
    EXPECT_EQ (names(), entriesBefore);
    EXPECT_EQ (presetName(), "Mine");
    EXPECT_TRUE (manager->isFavourite (indexOf ("Mine")));
}

// Replacing a file by renaming another over it needs only the folder's permission: a preset file
// the user may not write is kept as cp would keep it, and one that is replaced keeps its mode.
TEST_F (PresetFilesTest, APresetFileTheUserMayNotWriteIsKept)
{
    processor.setPlainValue ("mix", 10.0f);
    ASSERT_TRUE (manager->saveUserPreset ("Locked"));
    ASSERT_TRUE (manager->saveDefault());
    // Returns the permission bits, including setuid, setgid and sticky, of the file a path names.
    const auto modeOf = [] (const juce::File& f)
    {
        struct stat s
        {
        };
        ::stat (f.getFullPathName().toRawUTF8(), &s);
        return s.st_mode & 07777;
    };

    for (const auto& file : { presetFile ("Locked"), defaultFile() })
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);

    const auto before = filesUnder (user.folder);
    processor.setPlainValue ("mix", 60.0f);

    {
        const ScopedFilePermissions permissions;
        ASSERT_TRUE (permissions.isActive());

        // Both saves run while the permissions are in force; each must fail with the path and the
        // system's reason.
        for (const auto& [what, result, file] :
             { std::tuple { "a user preset", manager->saveUserPreset ("Locked"), presetFile ("Locked") },
               std::tuple { "the default preset", manager->saveDefault(), defaultFile() } })
        {
            SCOPED_TRACE (what);
            EXPECT_FALSE (result);
            EXPECT_EQ (result.getErrorMessage(),
                       file.getFullPathName() + " cannot be replaced: Permission denied.");
        }
    }

    EXPECT_EQ (filesUnder (user.folder), before);
    // The locked file keeps its mode, and the default still holds the first value of 10.
    EXPECT_EQ (modeOf (presetFile ("Locked")), 0444u);
    manager->loadDefault();
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 10.0f);

    // Root may write any file, as cp may: the file is replaced and stays read-only.
    if (::geteuid() == 0)
    {
        processor.setPlainValue ("mix", 60.0f);
        ASSERT_TRUE (manager->saveUserPreset ("Locked"));
        EXPECT_EQ (modeOf (presetFile ("Locked")), 0444u);
        processor.setPlainValue ("mix", 10.0f);
        // Reloading reads the replaced file back, so its new value of 60 is in force.
        manager->reloadCurrent();
        EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 60.0f);
    }

    // Makes both files writable again.
    for (const auto& file : { presetFile ("Locked"), defaultFile() })
        ::chmod (file.getFullPathName().toRawUTF8(), 0644);
}

TEST_F (PresetFilesTest, NothingIsSavedWhereTheFolderCannotBeMade)
{
    // A file where the presets folder should be, so it cannot be created.
    presetsFolder().replaceWithText ("a file where the folder should be");

    EXPECT_FALSE (manager->saveUserPreset ("Mine"));
    EXPECT_TRUE (presetsFolder().existsAsFile());
    // No preset name is set on the state, because the save failed.
    EXPECT_FALSE (processor.apvts.state.hasProperty (StateIds::presetName));
}

TEST_F (PresetFilesTest, TheDefaultPresetIsSavedAppliedAndDeleted)
{
    EXPECT_FALSE (manager->hasDefault());
    // Deleting a default that does not exist counts as success.
    EXPECT_TRUE (manager->deleteDefault());

    processor.setPlainValue ("b2_attack", 33.0f);
    dispatchMessages();
    ChangeCounter changes (*manager);
    ASSERT_TRUE (manager->saveDefault());
    EXPECT_TRUE (manager->hasDefault());
    // Saving the default sends no change notification and does not set a preset name.
    EXPECT_EQ (changes.take(), 0);
    EXPECT_FALSE (processor.apvts.state.hasProperty (StateIds::presetName));
    EXPECT_EQ (manager->getEntries().size(), 14u);

    processor.setPlainValue ("b2_attack", 10.0f);
    manager->loadDefault();
    EXPECT_FLOAT_EQ (processor.plainValue ("b2_attack"), 33.0f);

    TestProcessor fresh;
    // A new manager on the same folder applies the saved default as it is built.
    const PresetManager freshManager (fresh.apvts, "Ostrel", createTestFactoryPresets(), user.folder);
    EXPECT_FLOAT_EQ (fresh.plainValue ("b2_attack"), 33.0f);

    ASSERT_TRUE (manager->deleteDefault());
    EXPECT_FALSE (manager->hasDefault());
    // Deleting the default moves it to the trash too.
    EXPECT_TRUE (trash().getChildFile ("Default.tamberpreset").existsAsFile());
}
} // namespace tamber::test
