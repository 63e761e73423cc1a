#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace tamber::bench
{
/** What the X server puts on screen, seen from a connection of its own: every rectangle drawn into a
    window (the XDamage extension's raw rectangles, tracked on every window there is and every one
    created later), read on a thread of its own as it arrives. Xlib is kept in its source file: its
    macros clash with JUCE's names. */
class ScreenUpdates
{
public:
    struct Update
    {
        double seconds;          // steady clock when it arrived
        unsigned long serverMs;  // the server's time stamp
        unsigned long window;    // drawn into
        int x, y, width, height; // in the window's coordinates
    };

    /** Opens the display named by DISPLAY; isValid() is false without one or without XDamage. */
    ScreenUpdates();
    ~ScreenUpdates();

    bool isValid() const noexcept { return display != nullptr; }

    /** The updates that arrived since the last call. */
    std::vector<Update> take();

    /** The deepest window of exactly that size inside the window (searched depth first); 0 when none. */
    unsigned long findWindowOfSize (unsigned long ancestor, int width, int height);

    /** The CPU time the reading thread has spent, in seconds. */
    double readerCpuSeconds() const noexcept { return readerCpu.load(); }

    /** The steady clock in seconds, the clock of Update::seconds. */
    static double now();

private:
    void read();
    void track (unsigned long window);

    void* display = nullptr; // the reading thread's
    int damageEvent = 0;
    std::vector<unsigned long> tracked;
    std::mutex lock;
    std::vector<Update> updates;
    std::atomic<bool> stopping { false };
    std::atomic<double> readerCpu { 0.0 };
    std::thread reader;
};
} // namespace tamber::bench
