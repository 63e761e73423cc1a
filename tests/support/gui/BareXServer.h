#pragma once

namespace tamber::test
{
/** Prepares a bare X server (Xvfb without a window manager) for JUCE 7 windows: interns the window
    manager atoms JUCE uses before they exist, on a connection kept open, and logs X errors instead of
    exiting. Does nothing without a display.
*/
void prepareBareXServer();
} // namespace tamber::test
