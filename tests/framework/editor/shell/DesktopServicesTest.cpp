// Opening a folder in the file browser: only a real folder is opened, and its path reaches the
// program as one argument, exactly, with no shell in between to expand what it holds; a program
// that cannot run or fails at once is reported.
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

        /** Records a failure, as the browser shows it in a notice. */
        DesktopServices::FailureCallback recordFailure()
        {
            return [this] (const juce::String& why) { failures.add (why); };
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
        juce::StringArray failures;
    };

    TEST_F (DesktopServicesTest, AFolderNameReachesTheFileBrowserAsOneExactArgument)
    {
        EXPECT_EQ (DesktopServices::fileBrowserProgram, launcher.getFullPathName());
        const auto folder =
            scratch.folder.getChildFile ("Presets $(touch marker) `touch marker2` \"q\" 'p' ; |");
        ASSERT_TRUE (folder.createDirectory());

        DesktopServices::showFolder (folder, recordFailure());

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

        DesktopServices::showFolder (program, recordFailure());
        DesktopServices::showFolder (scratch.folder.getChildFile ("missing"), recordFailure());
        EXPECT_EQ (failures,
                   (juce::StringArray { program.getFullPathName() + " is not a folder.",
                                        scratch.folder.getFullPathName() + "/missing is not a folder." }));

        // A real folder opened after them: once that has reached the file browser, a program started
        // before it has had its turn too.
        const auto folder = scratch.folder.getChildFile ("Presets folder");
        ASSERT_TRUE (folder.createDirectory());
        DesktopServices::showFolder (folder, {});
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

    // The program starts in a process of its own, so that it cannot run is known only there.
    TEST_F (DesktopServicesTest, AFileBrowserThatCannotRunOrFailsAtOnceIsReported)
    {
        const auto notExecutable = scratch.folder.getChildFile ("not-executable");
        ASSERT_TRUE (notExecutable.replaceWithText ("#!/bin/sh\n"));
        const auto exits127 = scratch.folder.getChildFile ("exits-127");
        ASSERT_TRUE (writeScript (exits127, "exit 127"));
        const auto killed = scratch.folder.getChildFile ("killed");
        ASSERT_TRUE (writeScript (killed, "kill -9 $$"));
        const auto missingInterpreter = scratch.folder.getChildFile ("missing-interpreter");
        ASSERT_TRUE (missingInterpreter.replaceWithText ("#!/no/such/shell\n"));
        ASSERT_TRUE (missingInterpreter.setExecutePermission (true));

        const std::pair<juce::String, juce::String> cases[] = {
            { scratch.folder.getChildFile ("missing").getFullPathName(),
              " could not be started: No such file or directory." },
            { "tamber-no-such-file-browser", " could not be started: No such file or directory." },
            { notExecutable.getFullPathName(), " could not be started: Permission denied." },
            { missingInterpreter.getFullPathName(), " could not be started: No such file or directory." },
            { exits127.getFullPathName(), " ended at once with exit code 127." },
            { killed.getFullPathName(), " was stopped at once by signal 9." },
        };

        for (const auto& [program, why] : cases)
        {
            SCOPED_TRACE (program);
            failures.clear();
            DesktopServices::fileBrowserProgram = program;

            DesktopServices::showFolder (scratch.folder, recordFailure());

            ASSERT_TRUE (pumpUntil ([this] { return ! failures.isEmpty(); }));
            EXPECT_EQ (failures, juce::StringArray (program + why));
        }
    }

    TEST_F (DesktopServicesTest, AFileBrowserThatOpensTheFolderIsNotReported)
    {
        const auto folder = scratch.folder.getChildFile ("Presets");
        ASSERT_TRUE (folder.createDirectory());
        DesktopServices::showFolder (folder, recordFailure());
        ASSERT_TRUE (pumpUntil ([this] { return arguments.existsAsFile(); }));

        // A failing program started after it: once that is reported, the first one's end has been seen.
        const auto failing = scratch.folder.getChildFile ("failing");
        ASSERT_TRUE (writeScript (failing, "exit 3"));
        DesktopServices::fileBrowserProgram = failing.getFullPathName();
        DesktopServices::showFolder (folder, recordFailure());

        ASSERT_TRUE (pumpUntil ([this] { return ! failures.isEmpty(); }));
        EXPECT_EQ (failures,
                   juce::StringArray (failing.getFullPathName() + " ended at once with exit code 3."));
    }

    TEST_F (DesktopServicesTest, TheDefaultProgramIsTheDesktopsOwn)
    {
        DesktopServices::restoreDefaults();
        EXPECT_EQ (DesktopServices::fileBrowserProgram, "xdg-open");
    }
} // namespace
} // namespace tamber::test
