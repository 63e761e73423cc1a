// Xlib's macros clash with JUCE's names: this file includes no JUCE header.
#include "BareXServer.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <initializer_list>

namespace tamber::test
{
namespace
{
    // Returning 0 lets Xlib carry on after the error is printed.
    int logXError (Display* display, XErrorEvent* event)
    {
        char text[128] = {};
        XGetErrorText (display, event->error_code, text, (int) sizeof (text));
        std::fprintf (stderr, "X error: %s (request %d)\n", text, (int) event->request_code);
        return 0;
    }
} // namespace

void prepareBareXServer()
{
    // Being static, the connection is opened on the first call only and stays open for the
    // process.
    static Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    for (const char* name :
         { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE" })
        XInternAtom (display, name, False);

    XSetErrorHandler (logXError);
    // Waits until the server has handled the atom requests, so the atoms exist before JUCE
    // connects.
    XSync (display, False);
}
} // namespace tamber::test
