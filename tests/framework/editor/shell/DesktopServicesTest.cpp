// Opening a folder in the file browser: only a real folder is opened, and its path reaches the
// program as one argument, exactly, with no shell in between to expand what it holds.
#include "ShellTestSupport.h"

#include "editor/shell/DesktopServices.h"

namespace tamber::test
{
namespace
{
    class DesktopServicesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A stand-in for the file browser: writes its arguments, each ended by a zero byte.
            const auto part = arguments.getFullPathName() + ".part";
            ASSERT_TRUE (writeScript (launcher, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + part +
                                                    "' && mv '" + part + "' '" + arguments.getFullPathName() +
                                                    "'"));
            DesktopServices::restoreDefaults();
            DesktopServices::fileBrowserProgram = launcher.getFullPathName();

            // Where a shell would run what the name holds.
            previousDirectory = juce::File::getCurrentWorkingDirectory();
            scratch.folder.setAsCurrentWorkingDirectory();
        }

        void TearDown() override
        {
            previousDirectory.setAsCurrentWorkingDirectory();
            DesktopServices::restoreDefaults();
        }

        bool anyMarker() const
        {
            return scratch.folder.getChildFile ("marker").exists() ||
                   scratch.folder.getChildFile ("marker2").exists();
        }

        const ScopedFolder scratch;
        const juce::File launcher = scratch.folder.getChildFile ("launcher");
        const juce::File arguments = scratch.folder.getChildFile ("arguments");
        juce::File previousDirectory;
    };

    TEST_F (DesktopServicesTest, AFolderNameReachesTheFileBrowserAsOneExactArgument)
    {
        EXPECT_EQ (DesktopServices::fileBrowserProgram, launcher.getFullPathName());
        const auto folder =
            scratch.folder.getChildFile ("Presets $(touch marker) `touch marker2` \"q\" 'p' ; |");
        ASSERT_TRUE (folder.createDirectory());

        DesktopServices::showFolder (folder);

        ASSERT_TRUE (pumpUntil ([this] { return arguments.existsAsFile(); }))
            << "the file browser was started";
        juce::MemoryBlock received;
        ASSERT_TRUE (arguments.loadFileAsData (received));
        const auto path = folder.getFullPathName();
        juce::MemoryBlock expected (path.toRawUTF8(), path.getNumBytesAsUTF8() + 1); // with its zero byte
        EXPECT_EQ (received, expected) << received.toString();
        EXPECT_FALSE (anyMarker()) << "a shell ran what the name holds";
    }

    TEST_F (DesktopServicesTest, AFileInTheFoldersPlaceIsNeitherRunNorOpened)
    {
        const auto program = scratch.folder.getChildFile ("Presets");
        ASSERT_TRUE (writeScript (program, "touch marker", true));
        ASSERT_TRUE (scratch.folder.getChildFile ("marker").deleteFile()) << "the program works when run";

        DesktopServices::showFolder (program);
        DesktopServices::showFolder (scratch.folder.getChildFile ("missing"));

        // A real folder opened after them: once that has reached the file browser, a program started
        // before it has had its turn too.
        const auto folder = scratch.folder.getChildFile ("Presets folder");
        ASSERT_TRUE (folder.createDirectory());
        DesktopServices::showFolder (folder);
        const auto path = folder.getFullPathName();
        const juce::MemoryBlock expected (path.toRawUTF8(), path.getNumBytesAsUTF8() + 1);
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                juce::MemoryBlock received;
                return arguments.loadFileAsData (received) && received == expected;
            }))
            << "the folder opened afterwards reached the file browser, and nothing else did";
        EXPECT_FALSE (anyMarker());
    }

    TEST_F (DesktopServicesTest, TheDefaultProgramIsTheDesktopsOwn)
    {
        DesktopServices::restoreDefaults();
        EXPECT_EQ (DesktopServices::fileBrowserProgram, "xdg-open");
    }
} // namespace
} // namespace tamber::test
