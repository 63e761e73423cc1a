// Kept apart from JUCE code: Xlib's macros clash with JUCE's names.
#include "XDisplayGuard.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <initializer_list>

namespace tamber::host
{
namespace
{
    constexpr unsigned char badAtom = 5, getProperty = 20;

    int logError (Display*, XErrorEvent* event)
    {
        // JUCE asks for properties of atoms that a bare server has never seen: expected, not logged.
        if (event->error_code == badAtom && event->request_code == getProperty)
            return 0;

        std::fprintf (stderr, "X error %d (request %d.%d)\n", (int) event->error_code,
                      (int) event->request_code, (int) event->minor_code);
        return 0;
    }
} // namespace

bool prepareXDisplay()
{
    static Display* const display = []
    {
        auto* d = XOpenDisplay (nullptr);
        if (d != nullptr)
        {
            XSetErrorHandler (logError);
            for (const auto* name :
                 { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE" })
                XInternAtom (d, name, False);
            XSync (d, False);
        }
        return d;
    }();

    return display != nullptr;
}
} // namespace tamber::host
