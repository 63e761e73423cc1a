#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Keeps the Windows rendering libraries that an editor window has loaded in memory for the rest of
// the process, so that unloading the plug-in module does not leave the host with unloaded ones.

namespace tamber
{
/** The Windows loader's GetModuleHandleExW: flags, module name, the module's handle (out). */
using GetModuleHandleExFunction = int (JUCE_CALLTYPE*) (unsigned long flags, const wchar_t* moduleName,
                                                        void** module);

/** Once per process: pins those of the Direct2D, Direct3D 11, DXGI, DirectComposition and
    DirectWrite libraries that are loaded now, through "GetModuleHandleExW" of "kernel32.dll"; loads
    none of them. The flag is set before the attempt, so a failure is never retried; on other
    systems nothing is loaded or pinned. True when this call made the attempt. Message thread only. */
bool pinRenderingLibraries();

/** The pin step: calls the loader function once per rendering library, in order, with the pin
    flag and a throw-away handle; results are ignored. */
void pinLoadedLibraries (GetModuleHandleExFunction getModuleHandleEx);

/** The libraries pinLoadedLibraries pins, in order. */
const std::array<const wchar_t*, 5>& renderingLibraryNames();
} // namespace tamber
