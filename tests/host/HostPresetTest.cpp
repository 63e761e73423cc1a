// The user default preset as a host meets it: a new instance of the test product's bundle starts
// from it. Runs with a temporary home folder.

#include "HostTestSupport.h"

using namespace tamber::host;
using namespace tamber::host::test;

namespace
{
juce::File userFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Quillane Engineering")
        .getChildFile ("TamberTest");
}
} // namespace

TEST (HostPresets, ANewInstanceStartsFromTheUserDefaultPreset)
{
    const auto defaultFile = userFolder().getChildFile ("Default.tamberpreset");
    ASSERT_TRUE (defaultFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (defaultFile.replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<SNAPSHOT plugin=\"TamberTest\" formatVersion=\"1\" savedBy=\"1.0.12\">\n"
        "  <PARAM id=\"latency\" value=\"100.0\"/>\n"
        "  <PARAM id=\"gain\" value=\"-12.5\"/>\n"
        "  <PARAM id=\"bypass\" value=\"1.0\"/>\n"
        "</SNAPSHOT>\n"));

    auto plugin = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->parameter ("gain")->getCurrentValueAsText(), "-12.5 dB");
    EXPECT_EQ (plugin->parameter ("latency")->getCurrentValueAsText(), "100");
    EXPECT_LT (plugin->parameter ("bypass")->getValue(), 0.5f); // never taken from a preset

    // The instance's state names no preset: "Default" is the absence of one.
    const auto state = plugin->getState();
    EXPECT_FALSE (juce::String::fromUTF8 (static_cast<const char*> (state.getData()), (int) state.getSize())
                      .contains ("presetName"));

    // Without the file, a new instance starts from the parameters' defaults.
    ASSERT_TRUE (defaultFile.deleteFile());
    auto plain = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->parameter ("gain")->getCurrentValueAsText(), "0.0 dB");
    EXPECT_EQ (plain->parameter ("latency")->getCurrentValueAsText(), "0");
}
