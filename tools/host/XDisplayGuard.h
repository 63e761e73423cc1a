#pragma once

namespace tamber::host
{
/** Makes a bare X server (Xvfb without a window manager) safe for JUCE windows, before the first
    one opens: interns the window-manager atoms that JUCE 7.0.5 uses before creating them, and
    replaces Xlib's default error handler (which exits the process) with one that logs. Keeps its
    own connection open for the life of the process. Returns false without a display. */
bool prepareXDisplay();
} // namespace tamber::host
