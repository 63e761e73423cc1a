// Pinning the rendering libraries: once per process, each library asked for with the pin flag;
// without the Windows loader nothing happens and nothing is loaded.
#include "editor/platform/RenderingLibraries.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <mutex>
#include <string>
#include <vector>

namespace
{
std::mutex openedLock;

std::vector<std::string>& librariesOpened()
{
    static std::vector<std::string> names;
    return names;
}
} // namespace

// Every library this program's own code (JUCE's included) asks the dynamic loader for, from the
// start of the run, before it is handed to the real loader.
extern "C" void* dlopen (const char* file, int mode) noexcept
{
    using Open = void* (*) (const char*, int);
    static const auto realOpen = reinterpret_cast<Open> (dlsym (RTLD_NEXT, "dlopen"));

    if (file != nullptr)
    {
        const std::lock_guard<std::mutex> guard (openedLock);
        librariesOpened().emplace_back (file);
    }

    return realOpen (file, mode);
}

namespace tamber
{
namespace
{
    struct Call
    {
        unsigned long flags;
        std::wstring name;
    };
    std::vector<Call> calls;

    int JUCE_CALLTYPE fakeGetModuleHandleEx (unsigned long flags, const wchar_t* name, void** module)
    {
        calls.push_back ({ flags, name });
        *module = nullptr;
        return 0;
    }

    TEST (RenderingLibraries, EachLibraryIsAskedForOnceWithThePinFlag)
    {
        calls.clear();
        pinLoadedLibraries (fakeGetModuleHandleEx);
        ASSERT_EQ (calls.size(), 5u);
        const std::wstring expected[] { L"d2d1.dll", L"d3d11.dll", L"dxgi.dll", L"dcomp.dll", L"dwrite.dll" };
        for (size_t i = 0; i < calls.size(); ++i)
        {
            EXPECT_EQ (calls[i].flags, 1u);
            EXPECT_TRUE (calls[i].name == expected[i]) << i;
        }

        pinLoadedLibraries (nullptr); // no loader function: nothing
    }

    TEST (RenderingLibraries, TheAttemptIsMadeOncePerProcessAndLoadsNothingHere)
    {
        pinRenderingLibraries(); // the first call here or by an editor opened earlier
        EXPECT_FALSE (pinRenderingLibraries());
        EXPECT_FALSE (pinRenderingLibraries());

        const std::lock_guard<std::mutex> guard (openedLock);
        for (const auto& name : librariesOpened())
            EXPECT_EQ (juce::String (name).indexOfIgnoreCase ("kernel32"), -1) << name;
    }
} // namespace
} // namespace tamber
