/*
 * Reads a VST3 module's factory metadata by loading its shared object straight from the Linux
 * bundle layout with dlopen. read looks up the three exported entry points, calls ModuleEntry
 * before GetPluginFactory, and hands the factory to readFactory for the vendor and the per-class
 * details. It then calls ModuleExit and unloads the library. Class details come from
 * IPluginFactory2 when the factory offers it and are otherwise left empty. classIdFromWords builds
 * an ID with the SDK's own macro, so it can be compared with the IDs read here.
 */
#include "Vst3ModuleInfo.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

namespace tamber::host
{
namespace
{
    juce::String fromChars (const char* text, size_t size)
    {
        // The SDK's fixed-size char fields need not end in a null, so strnlen keeps the read
        // inside the field: a full 64-byte field gives 64 characters.
        return juce::String::fromUTF8 (text, (int) strnlen (text, size));
    }

    /** A class's IPluginFactory2 information; empty fields when the factory gives none. */
    Vst3ModuleInfo::ClassInfo classInfo (Steinberg::IPluginFactory2* factory2, Steinberg::int32 index)
    {
        Vst3ModuleInfo::ClassInfo c;
        Steinberg::PClassInfo2 info2;

        if (factory2 != nullptr && factory2->getClassInfo2 (index, &info2) == Steinberg::kResultOk)
        {
            std::memcpy (c.classId.data(), info2.cid, 16);
            c.category = fromChars (info2.category, sizeof (info2.category));
            c.name = fromChars (info2.name, sizeof (info2.name));
            c.subCategories = fromChars (info2.subCategories, sizeof (info2.subCategories));
            c.vendor = fromChars (info2.vendor, sizeof (info2.vendor));
            c.version = fromChars (info2.version, sizeof (info2.version));
            c.sdkVersion = fromChars (info2.sdkVersion, sizeof (info2.sdkVersion));
        }
        return c;
    }

    /** The factory's vendor and classes, then releases the factory. */
    void readFactory (Steinberg::IPluginFactory& factory, Vst3ModuleInfo& info)
    {
        Steinberg::PFactoryInfo factoryInfo;
        factory.getFactoryInfo (&factoryInfo);
        info.vendor = fromChars (factoryInfo.vendor, sizeof (factoryInfo.vendor));

        Steinberg::IPluginFactory2* factory2 = nullptr;
        // This leaves factory2 null when the interface is missing, and then each class still gets
        // an entry, with empty fields.
        factory.queryInterface (Steinberg::IPluginFactory2_iid, (void**) &factory2);

        for (Steinberg::int32 i = 0; i < factory.countClasses(); ++i)
            info.classes.push_back (classInfo (factory2, i));

        if (factory2 != nullptr)
            factory2->release();
        // Drops the reference GetPluginFactory returned, after any IPluginFactory2 reference has
        // been dropped.
        factory.release();
    }
} // namespace

std::array<juce::uint8, 16> Vst3ModuleInfo::classIdFromWords (juce::uint32 a, juce::uint32 b, juce::uint32 c,
                                                              juce::uint32 d)
{
    const Steinberg::TUID id = INLINE_UID (a, b, c, d);
    std::array<juce::uint8, 16> bytes {};
    std::memcpy (bytes.data(), id, 16);
    return bytes;
}

bool Vst3ModuleInfo::read (const juce::File& bundle, Vst3ModuleInfo& info, juce::String& error)
{
    // For example, Foo.vst3 becomes Foo.vst3/Contents/x86_64-linux/Foo.so.
    const auto module = bundle.getChildFile ("Contents/x86_64-linux")
                            .getChildFile (bundle.getFileNameWithoutExtension() + ".so");

    // RTLD_NOW resolves every symbol at load time, so unresolved ones fail here, with dlerror's
    // text as the error.
    auto* handle = dlopen (module.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = dlerror();
        return false;
    }

    using EntryProc = bool (*) (void*);
    using ExitProc = bool (*)();
    using FactoryProc = Steinberg::IPluginFactory* (*) ();

    const auto entry = reinterpret_cast<EntryProc> (dlsym (handle, "ModuleEntry"));
    const auto exit = reinterpret_cast<ExitProc> (dlsym (handle, "ModuleExit"));
    const auto getFactory = reinterpret_cast<FactoryProc> (dlsym (handle, "GetPluginFactory"));
    // These are recorded even when loading the factory later fails.
    info.exportsModuleEntry = entry != nullptr;
    info.exportsModuleExit = exit != nullptr;

    // ModuleEntry is optional, but when it is present it must return true before the factory is
    // asked for; if it returns false, the error is "no factory".
    auto ok = getFactory != nullptr && (entry == nullptr || entry (handle));
    auto* factory = ok ? getFactory() : nullptr;

    if (factory == nullptr)
    {
        error = "no factory";
        ok = false;
    }
    else
        readFactory (*factory, info);

    // ModuleExit runs whenever it and GetPluginFactory are both exported, and always before the
    // library is unloaded.
    if (exit != nullptr && getFactory != nullptr)
        exit();
    dlclose (handle);
    return ok;
}
} // namespace tamber::host
