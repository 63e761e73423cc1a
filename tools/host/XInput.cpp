// Kept apart from JUCE code: Xlib's macros clash with JUCE's names.
#include "XInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

namespace tamber::host::XInput
{
namespace
{
    // The connection is opened on the first call and kept for the life of the process; when no
    // display can be opened, the null result is kept too, so every later call fails at once.
    Display* display()
    {
        static Display* const d = XOpenDisplay (nullptr);
        return d;
    }
} // namespace

bool click (juce::Point<int> position)
{
    auto* d = display();
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (d == nullptr || ! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
        return false;

    // Screen -1 means the pointer's current screen. Each event is synced before the next, so the
    // server has moved the pointer before the press, and the press and release go to the window
    // that is under it.
    XTestFakeMotionEvent (d, -1, position.x, position.y, CurrentTime);
    XSync (d, False);
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XSync (d, False);
    XTestFakeButtonEvent (d, 1, False, CurrentTime);
    XSync (d, False);
    return true;
}

// Only direct children of the root are counted. IsViewable needs the window and all its ancestors
// to be mapped, and a child whose attributes cannot be read, such as one destroyed since the
// query, is skipped.
int mappedTopLevelWindows()
{
    auto* d = display();
    if (d == nullptr)
        return 0;

    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0)
        return 0;

    int mapped = 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            ++mapped;
    }

    if (children != nullptr)
        XFree (children);
    return mapped;
}

// The area is read from the root window, so it is what the screen shows. Each pixel's three low
// bytes are taken as its channels: with a threshold of 100, the pixel 0x204080 counts, since its
// brightest channel is 0x80, which is 128; a channel equal to the threshold does not count.
int litPixels (juce::Rectangle<int> area, int threshold)
{
    auto* d = display();
    if (d == nullptr || area.isEmpty())
        return 0;

    auto* image =
        XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                   (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;

    int lit = 0;
    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            const auto brightest = std::max ({ (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff });
            if ((int) brightest > threshold)
                ++lit;
        }
    }

    XDestroyImage (image);
    return lit;
}
} // namespace tamber::host::XInput
