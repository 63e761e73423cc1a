#include "editor/platform/FrameClock.h"

#include "editor/platform/DisplayFlush.h"
#include "editor/platform/ShutdownOwned.h"

#include <algorithm>
#include <vector>

namespace tamber
{
/** The one clock behind every FrameClock: a timer that fires at the display's frame times, calls the
    clocks whose components are on a window and then makes those windows paint. */
class FrameClock::Ticker final : private juce::Timer
{
public:
    void add (FrameClock& clock)
    {
        // The first clock's frame comes at once.
        clocks.push_back (&clock);
        if (! isTimerRunning())
        {
            due = nowSeconds();
            startTimer (1);
        }
    }

    void remove (FrameClock& clock)
    {
        // A callback may remove clocks while the frame walks the list: the slot is emptied, and the list
        // closed up after the frame.
        std::replace (clocks.begin(), clocks.end(), &clock, static_cast<FrameClock*> (nullptr));
        if (! inFrame)
            closeUp();
    }

private:
    static double nowSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    double framePeriod() const
    {
        for (const auto* clock : clocks)
            if (clock != nullptr && clock->component.getPeer() != nullptr)
                if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (
                        clock->component.getTopLevelComponent()->getScreenBounds()))
                    if (const auto hz = display->verticalFrequencyHz.value_or (0.0);
                        hz >= 20.0 && hz <= 500.0)
                        return 1.0 / hz;
        return 1.0 / 60.0;
    }

    void closeUp()
    {
        clocks.erase (std::remove (clocks.begin(), clocks.end(), nullptr), clocks.end());
        if (clocks.empty())
            stopTimer();
    }

    void timerCallback() override
    {
        // JUCE's timers count whole milliseconds: a tick up to 2 ms early is taken as the frame's.
        auto now = nowSeconds();
        const auto period = framePeriod();
        if (now >= due - 0.002)
        {
            frame (now);
            due = now - due < period ? due + period : now + period;
            now = nowSeconds();
        }
        startTimer (juce::jmax (1, (int) ((due - now) * 1000.0)));
    }

    void frame (double now)
    {
        inFrame = true;
        peers.clear();
        for (size_t i = 0, n = clocks.size(); i < n; ++i)
        {
            auto* clock = clocks[i];
            auto* peer = clock != nullptr ? clock->component.getPeer() : nullptr;
            if (peer == nullptr)
                continue;
            if (std::find (peers.begin(), peers.end(), peer) == peers.end())
                peers.push_back (peer);
            if (clock->onFrame)
                clock->onFrame (now);
        }
        inFrame = false;
        closeUp();

        for (auto* peer : peers)
            if (juce::ComponentPeer::isValidPeer (peer))
                peer->performAnyPendingRepaintsNow();
        if (! peers.empty())
            flushDisplay();
    }

    std::vector<FrameClock*> clocks;
    std::vector<juce::ComponentPeer*> peers;
    double due = 0.0;
    bool inFrame = false;
};

FrameClock::FrameClock (juce::Component& componentToFollow, std::function<void (double)> onFrameToUse)
    : component (componentToFollow)
    , onFrame (std::move (onFrameToUse))
{
    ShutdownOwned<Ticker>::get().add (*this);
}

FrameClock::~FrameClock()
{
    if (auto* ticker = ShutdownOwned<Ticker>::getIfCreated())
        ticker->remove (*this);
}
} // namespace tamber
