#include "presets/Favourites.h"
#include "fixture/TestProcessor.h"

#include <gtest/gtest.h>

namespace tamber::test
{
namespace
{
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    juce::MemoryBlock bytesOf (const char* text) { return { text, std::strlen (text) }; }
} // namespace

TEST (Favourites, SavesOneKeyPerLineWithCrLfAsUtf8WithoutBom)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("sub").getChildFile ("Favourites.txt");
    Favourites favourites (file);

    ASSERT_TRUE (favourites.save());
    EXPECT_EQ (bytesOf (file), bytesOf ("\r\n"));

    favourites.add ("F:Gentle Master Glue");
    favourites.add (juce::CharPointer_UTF8 ("U:Mine \xc3\xbc"));
    ASSERT_TRUE (favourites.save());
    EXPECT_EQ (bytesOf (file), bytesOf ("F:Gentle Master Glue\r\nU:Mine \xc3\xbc\r\n"));
}

TEST (Favourites, LoadDropsBlankLinesAndKeepsTheRestAsItStands)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("Favourites.txt");
    file.replaceWithText ("F:A\r\n\r\n   \r\n U:Lead\nF:B\rF:C\r\nF:A\r\n");

    Favourites favourites (file);
    favourites.load();

    EXPECT_EQ (favourites.getKeys(), (juce::StringArray { "F:A", " U:Lead", "F:B", "F:C", "F:A" }));
    EXPECT_FALSE (favourites.contains ("U:Lead"));

    favourites.removeAll ("F:A");
    EXPECT_EQ (favourites.getKeys(), (juce::StringArray { " U:Lead", "F:B", "F:C" }));
    EXPECT_TRUE (favourites.replaceFirst ("F:C", "F:D"));
    EXPECT_FALSE (favourites.replaceFirst ("F:X", "F:Y"));
    EXPECT_EQ (favourites.getKeys(), (juce::StringArray { " U:Lead", "F:B", "F:D" }));
}

TEST (Favourites, AFileThatCannotBeReadAddsNothing)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("Favourites.txt");

    const std::string unreadable[] = { "F:A\xff\xfe\r\n", std::string ("F:A\r\n\0F:B", 9) };

    for (const auto& content : unreadable)
    {
        file.replaceWithData (content.data(), content.size());
        Favourites favourites (file);
        favourites.load();
        EXPECT_TRUE (favourites.getKeys().isEmpty());
    }

    Favourites missing (scoped.folder.getChildFile ("none.txt"));
    missing.load();
    EXPECT_TRUE (missing.getKeys().isEmpty());
}

TEST (Favourites, NothingIsWrittenWhenTheFolderCannotBeMade)
{
    const ScopedFolder scoped;
    const auto blocker = scoped.folder.getChildFile ("user");
    blocker.replaceWithText ("a file where the folder should be");

    Favourites favourites (blocker.getChildFile ("Favourites.txt"));
    favourites.add ("F:A");

    EXPECT_FALSE (favourites.save());
    EXPECT_TRUE (blocker.existsAsFile());
}
} // namespace tamber::test
