#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber
{
/** The editor's calls into the desktop that a test must not make for real or must set itself.
    Message thread only. */
struct DesktopServices
{
    /** Opens the folder in the system's file browser. */
    static std::function<void (const juce::File& folder)> showFolder;

    /** Whether any of the five mouse buttons is down at this moment, as the windowing system sees it. */
    static std::function<bool()> isMouseButtonDownNow;

    /** The two functions as the desktop provides them. */
    static void restoreDefaults();
};
} // namespace tamber
