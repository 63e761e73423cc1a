// Kept apart from JUCE code: Xlib's macros clash with JUCE's names.
#include "ScreenUpdates.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <poll.h>

namespace tamber::bench
{
namespace
{
    // The display is held as an opaque pointer and cast back to Xlib's type only inside this file.
    Display* xDisplay (void* d) { return static_cast<Display*> (d); }

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    // Returns an empty list when XQueryTree fails; the list Xlib allocates is freed whether or not
    // the query succeeded.
    std::vector<Window> childrenOf (Display* d, Window w)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree (d, w, &root, &parent, &children, &count) != 0)
            result.assign (children, children + count);
        if (children != nullptr)
            XFree (children);
        return result;
    }

    // Depth-first, children before the window itself, so the deepest viewable window of the exact
    // size is returned; 0 when none matches.
    Window search (Display* d, Window w, int width, int height)
    {
        for (const auto child : childrenOf (d, w))
            if (const auto found = search (d, child, width, height))
                return found;

        XWindowAttributes attributes;
        if (XGetWindowAttributes (d, w, &attributes) != 0 && attributes.map_state == IsViewable &&
            attributes.width == width && attributes.height == height)
            return w;
        return 0;
    }
} // namespace

double ScreenUpdates::now()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Without a display or the Damage extension, display stays null and no thread starts; the
// destructor checks for this.
ScreenUpdates::ScreenUpdates()
{
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;

    int error = 0;
    if (! XDamageQueryExtension (d, &damageEvent, &error))
    {
        XCloseDisplay (d);
        return;
    }

    display = d;
    // XSync makes the server apply every input selection and damage object before the reading
    // thread takes over the connection.
    track (DefaultRootWindow (d));
    XSync (d, False);
    reader = std::thread ([this] { read(); });
}

// Stopping is set and the thread joined before the connection closes, because the thread reads
// from that connection.
ScreenUpdates::~ScreenUpdates()
{
    if (display == nullptr)
        return;
    stopping = true;
    reader.join();
    XCloseDisplay (xDisplay (display));
}

void ScreenUpdates::track (unsigned long window)
{
    // Windows created inside it are reported (SubstructureNotify) and tracked in turn; a window that
    // existed already is tracked with its children.
    auto* d = xDisplay (display);
    // A window is tracked once; a repeat call, such as a creation event for a window already found
    // among the children, does nothing.
    if (std::find (tracked.begin(), tracked.end(), window) != tracked.end())
        return;
    tracked.push_back (window);
    XSelectInput (d, window, SubstructureNotifyMask);
    XWindowAttributes attributes;
    // Damage objects are created only for InputOutput windows; InputOnly windows are only watched
    // for children. Raw rectangles report each damaged area as it happens.
    if (XGetWindowAttributes (d, window, &attributes) != 0 && attributes.c_class == InputOutput)
        XDamageCreate (d, window, XDamageReportRawRectangles);
    for (const auto child : childrenOf (d, window))
        track (child);
}

// Hands over every update gathered since the last call and leaves the list empty, under the lock
// the reading thread appends with.
std::vector<ScreenUpdates::Update> ScreenUpdates::take()
{
    const std::lock_guard<std::mutex> guard (lock);
    std::vector<Update> taken;
    taken.swap (updates);
    return taken;
}

unsigned long ScreenUpdates::findWindowOfSize (unsigned long ancestor, int width, int height)
{
    // A connection of the caller's own: the reading thread's belongs to it alone.
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return 0;
    const auto found = search (d, (Window) ancestor, width, height);
    XCloseDisplay (d);
    return found;
}

void ScreenUpdates::read()
{
    auto* d = xDisplay (display);
    // Lets poll wait on the connection's socket when no event is queued.
    pollfd connection { ConnectionNumber (d), POLLIN, 0 };

    while (! stopping)
    {
        // The 20 ms timeout caps how long it takes to notice stopping; the thread's CPU time is
        // recorded on each idle pass.
        if (XPending (d) == 0)
        {
            poll (&connection, 1, 20);
            readerCpu = threadCpuSeconds();
            continue;
        }

        XEvent event;
        XNextEvent (d, &event);
        if (event.type == CreateNotify)
        {
            // New windows anywhere under a tracked window are tracked too, along with their own
            // children.
            track (event.xcreatewindow.window);
            continue;
        }
        if (event.type == DestroyNotify)
        {
            tracked.erase (std::remove (tracked.begin(), tracked.end(), event.xdestroywindow.window),
                           tracked.end());
            continue;
        }
        // Damage events are numbered from the extension's base event code saved by the
        // constructor.
        if (event.type != damageEvent + XDamageNotify)
            continue;

        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&> (event);
        const Update update { now(),
                              (unsigned long) notify.timestamp,
                              (unsigned long) notify.drawable,
                              notify.area.x,
                              notify.area.y,
                              notify.area.width,
                              notify.area.height };
        // The lock is held only for the append, so take never waits on X.
        const std::lock_guard<std::mutex> guard (lock);
        updates.push_back (update);
    }
    // Records the thread's CPU time once more as it exits.
    readerCpu = threadCpuSeconds();
}
} // namespace tamber::bench
