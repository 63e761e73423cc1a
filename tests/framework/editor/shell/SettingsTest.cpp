/*
 * Checks the process-wide UI settings: the file they live in, that reading the skin writes
 * nothing, that storing a choice writes only the skin key and does so at once, which stored values
 * give which skin, and that a forced skin overrides the stored one. A second test checks that
 * setHelp puts the same text in a component property and in the description, and that the latest
 * call wins.
 */
#include "editor/paint/Skins.h"
#include "editor/paint/UiSettings.h"
#include "editor/shell/SkinChoice.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // Follows the XDG rule: XDG_CONFIG_HOME when it is set and not empty, otherwise ~/.config.
    juce::File expectedSettingsFile()
    {
        const auto* configHome = std::getenv ("XDG_CONFIG_HOME");
        const auto folder =
            configHome != nullptr && *configHome != 0 ? juce::File (configHome) : juce::File ("~/.config");
        return folder.getChildFile ("Quillane Engineering").getChildFile ("settings.xml");
    }

    /** The VALUE entries of the file, as name=value. */
    juce::StringArray storedValues (const juce::File& file)
    {
        juce::StringArray values;
        // A missing or unreadable file, or one whose root tag is not PROPERTIES, gives an empty
        // list.
        if (const auto xml = juce::parseXMLIfTagMatches (file, "PROPERTIES"))
            for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                values.add (value->getStringAttribute ("name") + "=" + value->getStringAttribute ("val"));
        return values;
    }

    // The settings object lives for the whole process, so the steps from a missing file to a chosen skin
    // are one test, in order.
    TEST (Settings, SkinIsWrittenOnlyWhenChosenAndOnlyAsItsKey)
    {
        const auto file = expectedSettingsFile();
        // Every later step relies on starting without the file, since uiSettings() is created once
        // and cannot be reset.
        ASSERT_FALSE (file.exists()) << "the test runs in a fresh HOME";

        auto& settings = uiSettings();
        EXPECT_EQ (settings.getFile(), file);
        EXPECT_EQ (&settings, &uiSettings()) << "one settings object per process";

        EXPECT_EQ (readStoredSkin(), Skin::instrument);
        EXPECT_EQ (skinToApply(), Skin::instrument);
        settings.saveIfNeeded();
        EXPECT_FALSE (file.exists()) << "reading the skin writes nothing";

        storeSkinChoice (Skin::studio);
        ASSERT_TRUE (file.existsAsFile()) << "the choice is on disk at once";
        // The studio skin is stored under the value "dark", and no other key is written.
        EXPECT_EQ (storedValues (file), juce::StringArray ({ "skin=dark" }));
        EXPECT_EQ (readStoredSkin(), Skin::studio);

        storeSkinChoice (Skin::instrument);
        EXPECT_EQ (storedValues (file), juce::StringArray ({ "skin=instrument" }));

        // Storing the black skin leaves the earlier choice on disk untouched.
        storeSkinChoice (Skin::black);
        EXPECT_EQ (storedValues (file), juce::StringArray ({ "skin=instrument" }))
            << "the black skin is not a choice of its own";

        // Only the exact value "dark" gives the studio skin. Other cases, a trailing space, the
        // name "studio" and the empty string all fall back to the instrument skin.
        const std::pair<const char*, Skin> stored[] = {
            { "dark", Skin::studio },       { "Dark", Skin::instrument }, { "DARK", Skin::instrument },
            { "studio", Skin::instrument }, { "", Skin::instrument },     { "dark ", Skin::instrument },
        };
        for (const auto& [value, skin] : stored)
        {
            settings.setValue ("skin", value);
            EXPECT_EQ (readStoredSkin(), skin) << "stored \"" << value << "\"";
        }

        settings.setValue ("skin", "dark");
        forcedSkin() = Skin::black;
        EXPECT_EQ (skinToApply(), Skin::black) << "a forced skin wins over the stored one";
        // The forced skin is reset here, so the later expectation sees the stored "dark" again.
        forcedSkin().reset();
        EXPECT_EQ (skinToApply(), Skin::studio);
    }

    TEST (Settings, HelpTextGoesToThePropertyAndTheDescription)
    {
        juce::Component control;
        setHelp (control, "Output: peak meter. Click it to reset the peak and the clip lamps");
        setHelp (control, "Mix: dry/wet balance");

        EXPECT_EQ (control.getProperties()["tamberHelp"].toString(), "Mix: dry/wet balance");
        EXPECT_EQ (control.getDescription(), "Mix: dry/wet balance");
    }
} // namespace
} // namespace tamber
