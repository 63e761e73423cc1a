// Moving a file to the user's trash the way freedesktop.org desktops keep it: the trash
// made when missing, where the file came from written beside it, a free name, and the file kept
// whenever the move cannot be made.
#include "presets/Trash.h"
#include "fixture/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

namespace tamber::test
{
namespace
{
    // Points XDG_DATA_HOME at a scratch folder for each test, so moveToTrash works under
    // data.folder/Trash. The variable is put back afterwards.
    class TrashTest : public ::testing::Test
    {
    protected:
        // The earlier value is saved before it is overwritten, so TearDown can restore it.
        void SetUp() override
        {
            if (const auto* value = std::getenv ("XDG_DATA_HOME"))
                savedDataHome = value;
            setDataHome (data.folder.getFullPathName());
        }

        void TearDown() override
        {
            // If the variable was unset before, it is unset again rather than left set to the
            // test's path.
            if (savedDataHome.has_value())
                setDataHome (*savedDataHome);
            else
                ::unsetenv ("XDG_DATA_HOME");
        }

        // The final 1 lets setenv overwrite an existing value.
        static void setDataHome (const juce::String& path)
        {
            ::setenv ("XDG_DATA_HOME", path.toRawUTF8(), 1);
        }

        // The trash expected under the data home: a "files" folder for contents and an "info"
        // folder for .trashinfo records.
        juce::File trash() const { return data.folder.getChildFile ("Trash"); }

        juce::File makeFile (const juce::String& name, const juce::String& content = "kept") const
        {
            const auto file = work.folder.getChildFile (name);
            EXPECT_TRUE (file.replaceWithText (content));
            return file;
        }

        // The 0777 mask keeps only the permission bits and drops the file-type bits, so a private
        // folder gives 0700. A failed stat gives -1.
        static int modeOf (const juce::File& file)
        {
            struct stat info;
            return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
        }

        ScopedFolder data, work;
        std::optional<std::string> savedDataHome;
    };

    TEST_F (TrashTest, MakesTheTrashAndWritesWhereTheFileCameFromAndWhen)
    {
        // A percent sign, spaces, an ampersand and two escaped bytes make sure the Path line is
        // percent-encoded.
        const auto file = makeFile (juce::String::fromUTF8 ("50% Mix & \xc3\x84.tamberpreset"));
        const auto path = file.getFullPathName();
        const auto before = juce::Time::getCurrentTime();

        ASSERT_TRUE (moveToTrash (file));

        EXPECT_FALSE (file.exists());
        EXPECT_EQ (trash().getChildFile ("files").getChildFile (file.getFileName()).loadFileAsString(),
                   "kept");
        // The trash folder and both subfolders must be readable by their owner only.
        for (const auto& folder : { trash(), trash().getChildFile ("files"), trash().getChildFile ("info") })
            EXPECT_EQ (modeOf (folder), 0700) << folder.getFullPathName();

        juce::StringArray lines;
        lines.addLines (trash()
                            .getChildFile ("info")
                            .getChildFile (file.getFileName() + ".trashinfo")
                            .loadFileAsString());
        lines.removeEmptyStrings();
        ASSERT_EQ (lines.size(), 3) << lines.joinIntoString ("|");
        EXPECT_EQ (lines[0], "[Trash Info]");
        // '%' becomes %25, a space %20, '&' %26, and each escaped byte its own %XX.
        EXPECT_TRUE (lines[1].endsWith ("/50%25%20Mix%20%26%20%C3%84.tamberpreset")) << lines[1];
        // Decoding the whole Path value must give back the absolute path the file had.
        EXPECT_EQ (juce::URL::removeEscapeChars (lines[1].fromFirstOccurrenceOf ("Path=", false, false)),
                   path);

        // Local time to the second: "2024-03-01T09:05:07".
        const auto date = lines[2].fromFirstOccurrenceOf ("DeletionDate=", false, false);
        // 19 is the length of YYYY-MM-DDTHH:MM:SS.
        ASSERT_EQ (date.length(), 19) << lines[2];
        // The month is reduced by one because juce::Time counts months from 0.
        const auto parsed =
            juce::Time (date.substring (0, 4).getIntValue(), date.substring (5, 7).getIntValue() - 1,
                        date.substring (8, 10).getIntValue(), date.substring (11, 13).getIntValue(),
                        date.substring (14, 16).getIntValue(), date.substring (17, 19).getIntValue());
        // Formatting the parsed time again must reproduce the text, which also checks zero padding
        // and separators.
        EXPECT_EQ (date, parsed.formatted ("%Y-%m-%dT%H:%M:%S"));
        // The juce::Time constructor used here reads local time, so this also checks the date is
        // local and within a minute of the move.
        EXPECT_LE (std::abs ((parsed - before).inSeconds()), 60.0);
    }

    TEST_F (TrashTest, ANameTakenInTheTrashGivesTheNextFreeOne)
    {
        // A file without its info and an info without its file both hold their names.
        ASSERT_TRUE (trash().getChildFile ("files/Mine.tamberpreset").create());
        // "Mine" is taken by a bare file and "Mine 2" by a bare info record, so the two moves
        // below get "Mine 3" and "Mine 4".
        ASSERT_TRUE (trash().getChildFile ("info/Mine 2.tamberpreset.trashinfo").create());

        ASSERT_TRUE (moveToTrash (makeFile ("Mine.tamberpreset", "third")));
        ASSERT_TRUE (moveToTrash (makeFile ("Mine.tamberpreset", "fourth")));

        const auto files = trash().getChildFile ("files");
        // The bare file already in the trash stays empty and untouched, and no info is written for
        // it.
        EXPECT_EQ (files.getChildFile ("Mine.tamberpreset").getSize(), 0);
        EXPECT_FALSE (files.getChildFile ("Mine 2.tamberpreset").exists());
        EXPECT_EQ (files.getChildFile ("Mine 3.tamberpreset").loadFileAsString(), "third");
        EXPECT_EQ (files.getChildFile ("Mine 4.tamberpreset").loadFileAsString(), "fourth");
        EXPECT_TRUE (trash().getChildFile ("info/Mine 3.tamberpreset.trashinfo").existsAsFile());
        EXPECT_TRUE (trash().getChildFile ("info/Mine 4.tamberpreset.trashinfo").existsAsFile());
        EXPECT_FALSE (trash().getChildFile ("info/Mine.tamberpreset.trashinfo").exists());
    }

    // A missing file counts as moved, and the trash is not even created.
    TEST_F (TrashTest, AFileThatIsGoneCountsAsMovedAndTouchesNothing)
    {
        EXPECT_TRUE (moveToTrash (work.folder.getChildFile ("never there")));
        EXPECT_FALSE (trash().exists());
    }

    TEST_F (TrashTest, WhereTheTrashCannotBeUsedTheFileStays)
    {
        // Something other than a folder where a folder of the trash belongs.
        for (const juce::String blocked : { "Trash", "Trash/files", "Trash/info" })
        {
            SCOPED_TRACE (blocked);
            // Each pass starts with no trash, so only this pass's blocker is in place.
            trash().deleteRecursively();
            const auto blocker = data.folder.getChildFile (blocked);
            ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
            ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
            const auto file = makeFile ("Kept.tamberpreset");

            EXPECT_FALSE (moveToTrash (file));

            EXPECT_EQ (file.loadFileAsString(), "kept");
            // A failed move must not leave an info record that points at nothing.
            EXPECT_EQ (trash().findChildFiles (juce::File::findFiles, true, "*.trashinfo").size(), 0)
                << "no info is left for a file that is not there";
        }
    }

    // A relative XDG_DATA_HOME falls back to the trash under the home folder's .local/share.
    TEST_F (TrashTest, ARelativeDataHomeIsIgnored)
    {
        setDataHome ("relative/share");
        const auto homeTrash = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                   .getChildFile (".local/share/Trash");
        const auto file = makeFile ("Relative.tamberpreset");

        ASSERT_TRUE (moveToTrash (file));

        EXPECT_TRUE (homeTrash.getChildFile ("files/Relative.tamberpreset").existsAsFile());
        EXPECT_TRUE (homeTrash.getChildFile ("info/Relative.tamberpreset.trashinfo").existsAsFile());
    }

    TEST_F (TrashTest, NeverCopiesAcrossFileSystems)
    {
        const juce::File memory ("/dev/shm");
        struct stat here, there;
        // /dev/shm serves as a second file system. The test is skipped when it is missing or on
        // the same device as the work folder.
        if (! memory.isDirectory() || ::stat (work.folder.getFullPathName().toRawUTF8(), &here) != 0 ||
            ::stat (memory.getFullPathName().toRawUTF8(), &there) != 0 || here.st_dev == there.st_dev)
            GTEST_SKIP() << "no second file system to try";

        // A fresh, unused data home on the other file system.
        const auto otherData = memory.getNonexistentChildFile ("trash-test", {}, false);
        setDataHome (otherData.getFullPathName());
        const auto file = makeFile ("Far.tamberpreset");

        // Moving across file systems is refused rather than done as a copy, so the file stays
        // where it was and nothing is written in the far trash.
        EXPECT_FALSE (moveToTrash (file));
        EXPECT_EQ (file.loadFileAsString(), "kept");
        EXPECT_EQ (otherData.findChildFiles (juce::File::findFiles, true).size(), 0);
        otherData.deleteRecursively();
    }
} // namespace
} // namespace tamber::test
