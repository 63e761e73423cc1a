// The settings file as other programs may leave it: the first editor of the process reads it on
// the host's UI thread, so what cannot be read at once gives the defaults, and is left as it is.
#include "editor/paint/Skins.h"
#include "editor/paint/UiSettings.h"
#include "editor/shell/SkinChoice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamber
{
namespace
{
    juce::File settingsPath()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Quillane Engineering")
            .getChildFile ("settings.xml");
    }

    juce::String valueEntry (const juce::String& name, const juce::String& value)
    {
        return "  <VALUE name=\"" + name + "\" val=\"" + value + "\"/>\n";
    }

    juce::String settingsText (const juce::String& entries)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + entries + "</PROPERTIES>\n";
    }

    /** Lets a reader that waits on the pipe go on at once, and counts how often one waited: its
        open blocks until a reader opens the pipe, as a reader's blocks until a writer does. */
    class PipeWriter
    {
    public:
        explicit PipeWriter (const juce::File& pipe)
            : path (pipe.getFullPathName().toStdString())
            , thread ([this] { run(); })
        {
        }

        ~PipeWriter()
        {
            // A reader of its own, which never waits, lets the writer's open return and see stop.
            stop = true;
            const auto fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK);
            thread.join();
            if (fd >= 0)
                ::close (fd);
        }

        int readersThatWaited() const { return waited; }

    private:
        void run()
        {
            for (;;)
            {
                const auto fd = ::open (path.c_str(), O_WRONLY);
                if (fd >= 0)
                    ::close (fd);
                if (stop || fd < 0)
                    return;
                ++waited;
            }
        }

        const std::string path;
        std::atomic<bool> stop { false };
        std::atomic<int> waited { 0 };
        std::thread thread;
    };

    class SettingsFile : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE (settingsPath().getParentDirectory().createDirectory()); }
        void TearDown() override { settingsPath().deleteRecursively(); }

        static juce::MemoryBlock bytesOf (const juce::File& file)
        {
            juce::MemoryBlock data;
            file.loadFileAsData (data);
            return data;
        }
    };
} // namespace

TEST_F (SettingsFile, APipeInItsPlaceGivesTheDefaultsWithoutWaiting)
{
    ASSERT_EQ (::mkfifo (settingsPath().getFullPathName().toRawUTF8(), 0600), 0);
    const PipeWriter writer (settingsPath());

    {
        const juce::ScopedJuceInitialiser_GUI gui;
        EXPECT_EQ (readStoredSkin(), Skin::instrument);
        storeSkinChoice (Skin::studio);
        EXPECT_EQ (readStoredSkin(), Skin::studio) << "the choice holds for the running process";
    }

    EXPECT_EQ (writer.readersThatWaited(), 0) << "the settings were read from the pipe";
    struct stat status
    {
    };
    ASSERT_EQ (::lstat (settingsPath().getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_TRUE (S_ISFIFO (status.st_mode)) << "left as it is";
}

TEST_F (SettingsFile, OnlyAFileThatCanBeReadAtOnceIsReadAndReplaced)
{
    // Valid, but JUCE's reader takes seconds for its 60000 keys.
    std::string manyKeys;
    for (int i = 0; i < 60000; ++i)
        manyKeys += valueEntry ("key" + juce::String (i), "value").toStdString();

    const std::pair<const char*, std::string> refused[] = {
        { "a file of some megabytes",
          settingsText (valueEntry ("skin", "dark") + juce::String (manyKeys)).toStdString() },
        { "XML that JUCE's parser never finishes", "<PROPERTIES>" +
                                                       valueEntry ("skin", "dark").toStdString() +
                                                       "<VALUE><?"
                                                       "?>t" },
        { "not UTF-8", "<PROPERTIES><VALUE name=\"skin\" val=\"dark\xff\"/></PROPERTIES>" },
    };

    for (const auto& [what, bytes] : refused)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (settingsPath().replaceWithData (bytes.data(), bytes.size()));

        {
            const juce::ScopedJuceInitialiser_GUI gui;
            EXPECT_EQ (readStoredSkin(), Skin::instrument);
            storeSkinChoice (Skin::studio);
        }

        EXPECT_EQ (bytesOf (settingsPath()), juce::MemoryBlock (bytes.data(), bytes.size()))
            << "left as it is";
    }

    // A folder in its place.
    ASSERT_TRUE (settingsPath().deleteFile());
    ASSERT_TRUE (settingsPath().createDirectory());
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        EXPECT_EQ (readStoredSkin(), Skin::instrument);
        storeSkinChoice (Skin::studio);
    }
    EXPECT_TRUE (settingsPath().isDirectory());
}

// Windows Notepad starts the UTF-8 files it saves with a byte-order mark.
TEST_F (SettingsFile, AFileWithAByteOrderMarkIsReadAndChoicesAreSaved)
{
    const auto text = "\xef\xbb\xbf" + settingsText (valueEntry ("skin", "dark")).toStdString();
    ASSERT_TRUE (settingsPath().replaceWithData (text.data(), text.size()));

    {
        const juce::ScopedJuceInitialiser_GUI gui;
        EXPECT_EQ (readStoredSkin(), Skin::studio);
        EXPECT_EQ (uiSettings().getFile(), settingsPath());
        storeSkinChoice (Skin::instrument);
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    EXPECT_EQ (uiSettings().getValue ("skin"), "instrument");
}
} // namespace tamber
