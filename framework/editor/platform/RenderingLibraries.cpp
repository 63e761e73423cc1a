/*
 * Pins whichever of five Windows rendering libraries are already loaded, once per process.
 * pinRenderingLibraries sets a shared flag, looks up GetModuleHandleExW in kernel32.dll and passes
 * it to pinLoadedLibraries, which calls it with the pin flag for each name from
 * renderingLibraryNames.
 */
#include "editor/platform/RenderingLibraries.h"

namespace tamber
{
namespace
{
    constexpr unsigned long pinFlag = 1; // GET_MODULE_HANDLE_EX_FLAG_PIN

    bool attempted = false;
} // namespace

const std::array<const wchar_t*, 5>& renderingLibraryNames()
{
    static const std::array<const wchar_t*, 5> names { L"d2d1.dll", L"d3d11.dll", L"dxgi.dll", L"dcomp.dll",
                                                       L"dwrite.dll" };
    return names;
}

void pinLoadedLibraries (GetModuleHandleExFunction getModuleHandleEx)
{
    if (getModuleHandleEx == nullptr)
        return;

    for (const auto* name : renderingLibraryNames())
    {
        void* module = nullptr;
        getModuleHandleEx (pinFlag, name, &module);
    }
}

bool pinRenderingLibraries()
{
    if (attempted)
        return false;
    // Set before trying, so a failed open or lookup is not retried.
    attempted = true;

#if JUCE_WINDOWS
    juce::DynamicLibrary kernel;
    if (! kernel.open ("kernel32.dll"))
        return true;

    pinLoadedLibraries (
        reinterpret_cast<GetModuleHandleExFunction> (kernel.getFunction ("GetModuleHandleExW")));
    kernel.close();
#endif
    return true;
}
} // namespace tamber
