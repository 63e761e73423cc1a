#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber
{
/** The editor's calls into the desktop that a test must not make for real or must set itself.
    Message thread only. */
struct DesktopServices
{
    /** Receives why the desktop could not do what it was asked, as a sentence. */
    using FailureCallback = std::function<void (const juce::String& why)>;

    /** Opens the folder in the system's file browser; does nothing for a path that is not a folder.
        On Linux it starts fileBrowserProgram with the folder's path as its one argument, with no
        shell in between. onFailure, when set, hears on the message thread when the folder was not
        opened: the path is not a folder, the program cannot be started (it is missing or not
        executable), or it ends with a failure within quickExitMs of its start. */
    static std::function<void (const juce::File& folder, FailureCallback onFailure)> showFolder;

    /** Whether any of the five mouse buttons is down at this moment, as the windowing system sees it. */
    static std::function<bool()> isMouseButtonDownNow;

    /** The program the default showFolder starts on Linux: "xdg-open", found on the PATH. */
    static juce::String fileBrowserProgram;

    /** How long a started file browser is watched for an exit that says it failed. */
    static constexpr int quickExitMs = 2000;

    /** The functions and the program as the desktop provides them. */
    static void restoreDefaults();
};
} // namespace tamber
