// Kept apart from JUCE code: Xlib's macros clash with JUCE's names.
#include "XPointer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tamber::host::xpointer
{
namespace
{
    // One connection is opened lazily and shared by every call; a failed open stays null for good.
    Display* display()
    {
        static Display* const d = XOpenDisplay (nullptr);
        return d;
    }

    // Depth first, with the children searched before the window itself, so a matching descendant
    // wins over a matching ancestor. Among siblings, the first match in XQueryTree's order ends
    // the search. `found` is written only on a match.
    bool search (Display* d, Window w, int width, int height, Window& found)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, w, &root, &parent, &children, &count) == 0)
            return false;

        auto result = false;
        for (unsigned int i = 0; i < count && ! result; ++i)
            result = search (d, children[i], width, height, found);
        if (children != nullptr)
            XFree (children);
        if (result)
            return true;

        XWindowAttributes attributes;
        if (XGetWindowAttributes (d, w, &attributes) != 0 && attributes.map_state == IsViewable &&
            attributes.width == width && attributes.height == height)
        {
            found = w;
            return true;
        }
        return false;
    }
} // namespace

// The extension is queried again on each call rather than remembered.
bool available()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return display() != nullptr && XTestQueryExtension (display(), &event, &error, &major, &minor) != 0;
}

// `sync` runs even when nothing was sent, and without a display it does nothing.
void moveTo (int rootX, int rootY)
{
    if (available())
        XTestFakeMotionEvent (display(), -1, rootX, rootY, CurrentTime);
    sync();
}

void setButton (int button, bool down)
{
    if (available())
        XTestFakeButtonEvent (display(), (unsigned int) button, down ? True : False, CurrentTime);
    sync();
}

// Each step syncs, so the press reaches the server after the move and lands on the window now
// under the pointer.
void click (int rootX, int rootY)
{
    moveTo (rootX, rootY);
    setButton (1, true);
    setButton (1, false);
}

int mappedTopLevelWindows()
{
    auto* d = display();
    if (d == nullptr)
        return 0;

    Window root = 0, parent = 0;
    Window* children = nullptr;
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

void sync()
{
    if (display() != nullptr)
        XSync (display(), False);
}

// `window` is an X window id. The match's own origin (0, 0) is translated into root coordinates,
// and a failed translation gives false even when a window was found.
bool findWindowOfSize (unsigned long window, int width, int height, int& rootX, int& rootY)
{
    auto* d = display();
    Window found = 0, child = 0;
    if (d == nullptr || ! search (d, (Window) window, width, height, found))
        return false;
    return XTranslateCoordinates (d, found, DefaultRootWindow (d), 0, 0, &rootX, &rootY, &child) != 0;
}

// The pixels come row by row: with a width of 3, column 1 of row 2 is at index 7. The mask keeps
// the low 24 bits of each pixel.
std::vector<std::uint32_t> readRoot (int x, int y, int width, int height)
{
    auto* d = display();
    if (d == nullptr || width <= 0 || height <= 0)
        return {};

    auto* image = XGetImage (d, DefaultRootWindow (d), x, y, (unsigned int) width, (unsigned int) height,
                             AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    std::vector<std::uint32_t> pixels;
    pixels.reserve ((size_t) width * (size_t) height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back ((std::uint32_t) XGetPixel (image, column, row) & 0xffffffu);
    XDestroyImage (image);
    return pixels;
}
} // namespace tamber::host::xpointer
