#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace tamber::host
{
/** What a VST3 host reads from a module's factory before it creates anything. */
struct Vst3ModuleInfo
{
    struct ClassInfo
    {
        std::array<juce::uint8, 16> classId {};
        juce::String category, name, subCategories, vendor, version, sdkVersion;
    };

    juce::String vendor;
    std::vector<ClassInfo> classes;
    bool exportsModuleEntry = false, exportsModuleExit = false;

    /** Opens the bundle's module with the platform loader, as a host does; false when it cannot. */
    static bool read (const juce::File& bundle, Vst3ModuleInfo& info, juce::String& error);

    /** A class ID given as four 32-bit words, in the byte order of VST3 on this platform. */
    static std::array<juce::uint8, 16> classIdFromWords (juce::uint32 a, juce::uint32 b, juce::uint32 c,
                                                         juce::uint32 d);
};
} // namespace tamber::host
