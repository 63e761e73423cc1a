/*
 * Tests Favourites, a list of preset keys kept in one text file. Each test makes a ScopedFolder,
 * points one or more Favourites at a file in it, changes the list with add, removeAll,
 * replaceFirst or reload, and then compares the file's raw bytes and getKeys with exact
 * expectations. The helpers compare bytes rather than strings, so line endings, a byte-order mark
 * and zero bytes all count. Together the tests fix the format: one key per line, CR LF endings, no
 * mark. They also check that each change rereads the file and applies only itself, and that a
 * failed read or write leaves the file as it was.
 */
#include "presets/Favourites.h"
#include "fixture/TestProcessor.h"

#include <gtest/gtest.h>

namespace tamber::test
{
namespace
{
    // Reads the file as raw bytes, so a comparison sees CR LF and any mark exactly as stored.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    // The text's bytes without the terminating zero, so the block compares equal to a file holding
    // just that text.
    juce::MemoryBlock bytesOf (const char* text) { return { text, std::strlen (text) }; }

    // Writes exact bytes, including zero bytes and invalid UTF-8 that a juce::String could not
    // carry; a failed write is recorded as a fatal failure.
    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }
} // namespace

TEST (Favourites, SavesOneKeyPerLineWithCrLfAsUtf8WithoutBom)
{
    const ScopedFolder scoped;
    // The subfolder does not exist yet, so the first add must create it before writing.
    const auto file = scoped.folder.getChildFile ("sub").getChildFile ("Favourites.txt");
    Favourites favourites (file);

    ASSERT_TRUE (favourites.add ("F:Gentle Master Glue"));
    ASSERT_TRUE (favourites.add (juce::CharPointer_UTF8 ("U:Mine \xc3\xbc")));
    // Each key is followed by CR LF, the non-ASCII key keeps its UTF-8 bytes, and nothing comes
    // before the first key.
    EXPECT_EQ (bytesOf (file), bytesOf ("F:Gentle Master Glue\r\nU:Mine \xc3\xbc\r\n"));

    ASSERT_TRUE (favourites.removeAll ("F:Gentle Master Glue"));
    ASSERT_TRUE (favourites.removeAll (juce::CharPointer_UTF8 ("U:Mine \xc3\xbc")));
    // Removing the last key leaves a single CR LF, not an empty file.
    EXPECT_EQ (bytesOf (file), bytesOf ("\r\n"));
}

TEST (Favourites, LoadDropsBlankLinesAndKeepsTheRestAsItStands)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("Favourites.txt");
    // LF alone and CR alone also end a line; the blank and whitespace-only lines are dropped,
    // while the leading space of " U:Lead" and the second F:A stay.
    file.replaceWithText ("F:A\r\n\r\n   \r\n U:Lead\nF:B\rF:C\r\nF:A\r\n");

    Favourites favourites (file);
    ASSERT_TRUE (favourites.reload());

    EXPECT_EQ (favourites.getKeys(), (juce::StringArray { "F:A", " U:Lead", "F:B", "F:C", "F:A" }));
    // Keys are not trimmed, so "U:Lead" does not match the stored " U:Lead".
    EXPECT_FALSE (favourites.contains ("U:Lead"));

    // Both copies of F:A go.
    ASSERT_TRUE (favourites.removeAll ("F:A"));
    EXPECT_EQ (favourites.getKeys(), (juce::StringArray { " U:Lead", "F:B", "F:C" }));
    ASSERT_TRUE (favourites.replaceFirst ("F:C", "F:D"));
    ASSERT_TRUE (favourites.replaceFirst ("F:X", "F:Y")) << "nothing to rename is no failure";
    EXPECT_EQ (favourites.getKeys(), (juce::StringArray { " U:Lead", "F:B", "F:D" }));
    // A change rewrites the whole file in the saved form: CR LF throughout and blank lines gone.
    EXPECT_EQ (file.loadFileAsString(), " U:Lead\r\nF:B\r\nF:D\r\n");
}

// Every instance has its own Favourites on the one file, and a text editor may change it too.
TEST (Favourites, EachChangeReadsTheFileAfreshAndAppliesOnlyItself)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("Favourites.txt");
    // Two objects on one file, as two instances would have.
    Favourites first (file), second (file);

    ASSERT_TRUE (first.add ("F:Gentle Master Glue"));
    ASSERT_TRUE (second.add ("F:Guitar Bus Glue"));
    ASSERT_TRUE (first.replaceFirst ("F:Gentle Master Glue", "U:Glue"));
    // An edit made outside both objects, which later changes must keep.
    file.appendText ("U:By Hand\r\n");
    // The add rereads the file, finds U:Glue written by first, and succeeds without a second copy.
    ASSERT_TRUE (second.add ("U:Glue")) << "already there: not added twice";
    ASSERT_TRUE (first.removeAll ("F:Guitar Bus Glue"));

    EXPECT_EQ (file.loadFileAsString(), "U:Glue\r\nU:By Hand\r\n");
    EXPECT_EQ (first.getKeys(), (juce::StringArray { "U:Glue", "U:By Hand" }));
    // second's keys date from its read during the add, before first removed F:Guitar Bus Glue; an
    // object's keys change only when it reads the file.
    EXPECT_EQ (second.getKeys(), (juce::StringArray { "U:Glue", "F:Guitar Bus Glue", "U:By Hand" }))
        << "as it last read the file";
    EXPECT_TRUE (second.reload());
    EXPECT_EQ (second.getKeys(), first.getKeys());
}

TEST (Favourites, AKeyIsAlwaysOneLine)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("Favourites.txt");
    Favourites favourites (file);
    ASSERT_TRUE (favourites.add ("U:Lead"));

    // CR, LF and CR LF inside a key, and a trailing LF, are each refused.
    for (const juce::String key : { "U:Lead\nPad", "U:Lead\r\nPad", "U:Lead\rPad", "U:Lead\n" })
    {
        SCOPED_TRACE (key.replace ("\n", "\\n").replace ("\r", "\\r"));
        const auto added = favourites.add (key);
        EXPECT_TRUE (added.failed());
        EXPECT_TRUE (added.getErrorMessage().contains ("line break")) << added.getErrorMessage();
        // replaceFirst refuses the same keys as a new name, and the file keeps its one line.
        EXPECT_TRUE (favourites.replaceFirst ("U:Lead", key).failed());
        EXPECT_EQ (file.loadFileAsString(), "U:Lead\r\n");
    }
}

TEST (Favourites, ALeadingByteOrderMarkIsNotPartOfTheFirstKey)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("Favourites.txt");
    // The mark is stored as raw bytes in front of two keys.
    writeBytes (file, "\xef\xbb\xbf"
                      "F:Gentle Master Glue\r\nF:Guitar Bus Glue\r\n");

    Favourites favourites (file);
    ASSERT_TRUE (favourites.reload());
    EXPECT_EQ (favourites.getKeys(), (juce::StringArray { "F:Gentle Master Glue", "F:Guitar Bus Glue" }));

    ASSERT_TRUE (favourites.add ("F:Parallel Squash"));
    // The rewrite drops the mark.
    EXPECT_EQ (bytesOf (file), bytesOf ("F:Gentle Master Glue\r\nF:Guitar Bus Glue\r\nF:Parallel Squash\r\n"))
        << "written without the mark";
}

TEST (Favourites, AFileThatCannotBeReadIsLeftAsItIs)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("Favourites.txt");

    // The zero byte sits in the middle; giving the length of 9 keeps it and "F:B" after it. The
    // last entry is 1 100 000 bytes.
    const std::string unreadable[] = { "F:A\xff\xfe\r\n", std::string ("F:A\r\n\0F:B", 9),
                                       std::string (1100000, 'x') };

    for (const auto& content : unreadable)
    {
        writeBytes (file, content);
        Favourites favourites (file);
        // reload reports failure and leaves the list empty.
        EXPECT_FALSE (favourites.reload());
        EXPECT_TRUE (favourites.getKeys().isEmpty());

        // add refuses rather than overwrite a file it could not read, and the message names the
        // file's full path.
        const auto added = favourites.add ("F:B");
        EXPECT_TRUE (added.failed());
        EXPECT_TRUE (added.getErrorMessage().contains (file.getFullPathName())) << added.getErrorMessage();
        EXPECT_EQ (bytesOf (file), juce::MemoryBlock (content.data(), content.size()));
    }

    // A missing file is no error: reload succeeds with no keys.
    Favourites missing (scoped.folder.getChildFile ("none.txt"));
    EXPECT_TRUE (missing.reload());
    EXPECT_TRUE (missing.getKeys().isEmpty());
}

TEST (Favourites, NothingIsWrittenWhenTheFolderCannotBeMade)
{
    const ScopedFolder scoped;
    const auto blocker = scoped.folder.getChildFile ("user");
    // A plain file where the folder should be, so the folder cannot be created.
    blocker.replaceWithText ("a file where the folder should be");

    Favourites favourites (blocker.getChildFile ("Favourites.txt"));

    EXPECT_TRUE (favourites.add ("F:A").failed());
    // The failed add leaves the key out of the list in memory too.
    EXPECT_FALSE (favourites.contains ("F:A"));
    EXPECT_TRUE (blocker.existsAsFile());
}
} // namespace tamber::test
