// Pinning the rendering libraries: once per process, each library asked for with the pin flag;
// without the Windows loader nothing happens.
#include "editor/RenderingLibraries.h"

#include <gtest/gtest.h>

#include <vector>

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

    TEST (RenderingLibraries, TheAttemptIsMadeOncePerProcess)
    {
        pinRenderingLibraries(); // the first call here or by an editor opened earlier
        EXPECT_FALSE (pinRenderingLibraries());
        EXPECT_FALSE (pinRenderingLibraries());
    }
} // namespace
} // namespace tamber
