// The plug-in as a host sees it: identity, module exports, buses and parameters.

#include "HostTestSupport.h"
#include "Vst3ModuleInfo.h"

using namespace tamber::host;
using namespace tamber::host::test;

TEST (HostPlugin, ModuleFactoryListsTheTwoClasses)
{
    Vst3ModuleInfo info;
    juce::String error;
    // Reads the factory information from the bundle on disk; on failure the error text is streamed
    // into the assertion message.
    ASSERT_TRUE (Vst3ModuleInfo::read (juce::File (OSTREL_BUNDLE), info, error)) << error;

    EXPECT_TRUE (info.exportsModuleEntry);
    EXPECT_TRUE (info.exportsModuleExit);
    EXPECT_EQ (info.vendor, "Quillane Engineering");
    // Exactly two classes, in factory order: the audio component first, then its edit controller.
    ASSERT_EQ (info.classes.size(), 2u);

    const auto tmbr = 0x546d6272u, tbnd = 0x54626e64u; // "Tmbr", "Tbnd"
    const auto& component = info.classes[0];
    const auto& controller = info.classes[1];

    // Both class IDs share the first word and the two trailing words, and differ only in the
    // second word.
    EXPECT_EQ (component.classId, Vst3ModuleInfo::classIdFromWords (0xABCDEF01, 0x9182FAEB, tmbr, tbnd));
    EXPECT_EQ (controller.classId, Vst3ModuleInfo::classIdFromWords (0xABCDEF01, 0x1234ABCD, tmbr, tbnd));
    EXPECT_EQ (component.category, "Audio Module Class");
    EXPECT_EQ (controller.category, "Component Controller Class");

    // Each class carries the same name, subcategories, vendor, version and SDK version, so a host
    // sees one product under both.
    for (const auto& c : info.classes)
    {
        EXPECT_EQ (c.name, "Pellune Multiband Compressor");
        EXPECT_EQ (c.subCategories, "Fx|Fx|Dynamics");
        EXPECT_EQ (c.vendor, "Quillane Engineering");
        EXPECT_EQ (c.version, "1.0.12");
        EXPECT_EQ (c.sdkVersion, "VST 3.7.2"); // the SDK that JUCE 7.0.5 bundles
    }
}

TEST (HostPlugin, IdentityAsTheHostListsIt)
{
    auto plugin = loadOrFail (OSTREL_BUNDLE);
    ASSERT_NE (plugin, nullptr);

    // The description the host built when loading the bundle; it must agree with the factory
    // fields read in the test above.
    const auto& d = plugin->description();
    EXPECT_EQ (d.name, "Pellune Multiband Compressor");
    EXPECT_EQ (d.manufacturerName, "Quillane Engineering");
    EXPECT_EQ (d.version, "1.0.12");
    EXPECT_EQ (d.category, "Fx|Fx|Dynamics");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (plugin->instance().getName(), "Pellune Multiband Compressor");
    EXPECT_NE (plugin->instance().getBypassParameter(), nullptr);
}
