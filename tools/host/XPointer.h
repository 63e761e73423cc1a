#pragma once

#include <cstdint>
#include <vector>

namespace tamber::host
{
/** The X display's real pointer and screen, as a user's hand and eye meet them: pointer motion and
    button events through the XTest extension (the server delivers them to whatever window lies
    under the pointer), and pixels read back from the root window. Needs a display with XTest;
    every call does nothing (or returns nothing) without one. */
namespace xpointer
{
    /** True when the display is open and has the XTest extension. */
    bool available();

    /** Moves the pointer to the root-window position. */
    void moveTo (int rootX, int rootY);

    /** Presses (down) or releases the mouse button (1 = left) where the pointer is. */
    void setButton (int button, bool down);

    /** Moves the pointer to the root-window position and clicks the left button there. */
    void click (int rootX, int rootY);

    /** The number of mapped windows directly under the root window (menus are among them). */
    int mappedTopLevelWindows();

    /** Sends everything queued to the server and waits until it has handled it. */
    void sync();

    /** The root-window position of the top-left corner of the deepest window of exactly that size
        inside the window (searched depth first); false when there is none. */
    bool findWindowOfSize (unsigned long window, int width, int height, int& rootX, int& rootY);

    /** The root window's pixels in the rectangle as 0xRRGGBB, row by row; empty when unreadable. */
    std::vector<std::uint32_t> readRoot (int x, int y, int width, int height);
} // namespace xpointer
} // namespace tamber::host
