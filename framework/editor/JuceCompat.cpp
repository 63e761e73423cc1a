/*
 * Font and timing helpers for the editor. makeFont builds a font from a typeface and its metrics,
 * and withTabularFigures wraps a typeface so that digits take equal cells. TimedCallback forwards
 * a juce::Timer tick to a std::function. Every FrameClock registers itself with one shared Ticker.
 * The Ticker re-arms its timer toward the next frame time, runs each registered clock whose
 * component has a peer, then makes those peers paint their pending repaints and flushes the
 * display.
 */
#include "editor/JuceCompat.h"

#include "editor/DisplayFlush.h"
#include "editor/ShutdownOwned.h"

#include <algorithm>
#include <vector>

namespace tamber
{
namespace
{
    bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    class TabularTypeface final : public juce::Typeface
    {
    public:
        // Each digit is measured once. cellWidth is the widest of them; if '0' measures 0.55 and
        // '1' measures 0.4, a '1' sits 0.075 in from its cell's left edge.
        explicit TabularTypeface (juce::Typeface::Ptr source)
            : juce::Typeface (source->getName(), source->getStyle())
            , inner (std::move (source))
        {
            for (juce::juce_wchar digit = '0'; digit <= '9'; ++digit)
            {
                digitWidths[(size_t) (digit - '0')] =
                    inner->getStringWidth (juce::String::charToString (digit));
                cellWidth = juce::jmax (cellWidth, digitWidths[(size_t) (digit - '0')]);
            }
        }

        float getAscent() const override { return inner->getAscent(); }
        float getDescent() const override { return inner->getDescent(); }
        float getHeightToPointsFactor() const override { return inner->getHeightToPointsFactor(); }
        bool isHinted() const override { return inner->isHinted(); }

        // Taken from the re-spaced positions so that width and layout agree; empty text measures
        // 0.
        float getStringWidth (const juce::String& text) override
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            getGlyphPositions (text, glyphs, offsets);
            return offsets.isEmpty() ? 0.0f : offsets.getLast();
        }

        void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                juce::Array<float>& xOffsets) override
        {
            juce::Array<float> innerOffsets;
            // glyphs may already hold entries, so only those this call appends are counted;
            // innerOffsets starts empty.
            const auto firstGlyph = glyphs.size();
            inner->getGlyphPositions (text, glyphs, innerOffsets);

            const auto count = glyphs.size() - firstGlyph;
            std::vector<juce::juce_wchar> characters;
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
                characters.push_back (p.getAndAdvance());

            // Re-spacing needs one glyph per character; anything else keeps the typeface's own spacing.
            if ((size_t) count != characters.size() || innerOffsets.size() != count + 1)
            {
                xOffsets.addArray (innerOffsets);
                return;
            }

            // Digits advance by cellWidth and are centred in it; other characters keep the inner
            // advance. For "1.5" with cell 0.55, '1' 0.4 and '.' 0.25, the offsets are 0.075,
            // 0.55, 0.8 and the final 1.35.
            auto x = 0.0f;
            for (int i = 0; i < count; ++i)
            {
                const auto c = characters[(size_t) i];
                if (isDigit (c))
                {
                    xOffsets.add (x + 0.5f * (cellWidth - digitWidths[(size_t) (c - '0')]));
                    x += cellWidth;
                }
                else
                {
                    xOffsets.add (x);
                    x += innerOffsets.getUnchecked (i + 1) - innerOffsets.getUnchecked (i);
                }
            }
            // The closing entry is the total advance, which getStringWidth reads.
            xOffsets.add (x);
        }

        // Shapes come unchanged from the inner typeface; only positions differ.
        bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
        {
            return inner->getOutlineForGlyph (glyphNumber, path);
        }

        juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                               float fontHeight) override
        {
            return inner->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
        }

    private:
        juce::Typeface::Ptr inner;
        std::array<float, 10> digitWidths {};
        float cellWidth = 0.0f;
    };
} // namespace

juce::Font makeFont (juce::Typeface::Ptr typeface, float height, float extraKerning, float horizontalScale)
{
    juce::Font font (typeface);
    font.setHeight (height);
    font.setExtraKerningFactor (extraKerning);
    font.setHorizontalScale (horizontalScale);
    return font;
}

juce::Typeface::Ptr withTabularFigures (juce::Typeface::Ptr typeface)
{
    // A null typeface is returned as it is.
    if (typeface == nullptr)
        return typeface;
    return new TabularTypeface (std::move (typeface));
}

TimedCallback::TimedCallback (std::function<void()> callbackToUse)
    : callback (std::move (callbackToUse))
{
}

// Stopped here, before callback is destroyed, so that no tick reaches a destroyed function.
TimedCallback::~TimedCallback() { stopTimer(); }

void TimedCallback::timerCallback()
{
    // An empty callback makes each tick do nothing.
    if (callback)
        callback();
}

/** The one clock behind every FrameClock: a timer that fires at the display's frame times, calls the
    clocks whose components are on a window and then makes those windows paint. */
class FrameClock::Ticker final : private juce::Timer
{
public:
    // With the timer idle, due is set to now and the first tick comes after about 1 ms.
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

    // The first clock on a window whose display reports 20 to 500 Hz sets the period, e.g. 144 Hz
    // gives about 6.94 ms; otherwise 60 Hz.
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

    // The timer stops with the last clock; a later add starts it again.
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
            // Within one period of due, the frame time advances by exactly one period and keeps
            // its phase. Later than that, it resyncs: with a period of 16.67 ms and due at 100 s,
            // a tick at 100.005 s gives 100.01667 s, and one at 100.020 s gives 100.03667 s.
            due = now - due < period ? due + period : now + period;
            now = nowSeconds();
        }
        // The wait is truncated to whole milliseconds, at least 1, e.g. 6.9 ms left arms 6 ms;
        // hence the 2 ms tolerance.
        startTimer (juce::jmax (1, (int) ((due - now) * 1000.0)));
    }

    void frame (double now)
    {
        inFrame = true;
        peers.clear();
        // n is fixed first, so clocks added by a callback wait for the next frame; indexing stays
        // valid if the vector grows.
        for (size_t i = 0, n = clocks.size(); i < n; ++i)
        {
            auto* clock = clocks[i];
            auto* peer = clock != nullptr ? clock->component.getPeer() : nullptr;
            if (peer == nullptr)
                continue;
            // Each peer is collected once however many clocks share it.
            if (std::find (peers.begin(), peers.end(), peer) == peers.end())
                peers.push_back (peer);
            if (clock->onFrame)
                clock->onFrame (now);
        }
        inFrame = false;
        // Only now are the slots emptied during callbacks dropped.
        closeUp();

        for (auto* peer : peers)
            if (juce::ComponentPeer::isValidPeer (peer))
                peer->performAnyPendingRepaintsNow();
        if (! peers.empty())
            flushDisplay();
    }

    std::vector<FrameClock*> clocks;
    std::vector<juce::ComponentPeer*> peers;
    // Seconds on the high-resolution millisecond counter.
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
    // getIfCreated creates no ticker; a null result leaves nothing to remove.
    if (auto* ticker = ShutdownOwned<Ticker>::getIfCreated())
        ticker->remove (*this);
}
} // namespace tamber
