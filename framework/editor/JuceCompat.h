#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Stand-ins for facilities that later JUCE versions have and JUCE 7.0.5 lacks.

namespace tamber
{
/** A font on the given typeface with the given height (in pixels), extra kerning factor and horizontal
    scale; stands in for building a font from juce::FontOptions.
*/
juce::Font makeFont (juce::Typeface::Ptr typeface, float height, float extraKerning = 0.0f,
                     float horizontalScale = 1.0f);

/** A typeface that sets the digits 0 to 9 of the given one in cells as wide as its widest digit, each
    digit centred in its cell: tabular figures (the OpenType feature "tnum"), which JUCE 7 cannot select.
    Name, style, metrics and glyph shapes are those of the given typeface.
*/
juce::Typeface::Ptr withTabularFigures (juce::Typeface::Ptr typeface);

/** A timer that calls a std::function (juce::TimedCallback of later JUCE versions). */
class TimedCallback final : private juce::Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback (std::function<void()> callbackToUse);
    ~TimedCallback() override;

    using juce::Timer::getTimerInterval;
    using juce::Timer::isTimerRunning;
    using juce::Timer::startTimer;
    using juce::Timer::startTimerHz;
    using juce::Timer::stopTimer;

    std::function<void()> callback;

private:
    void timerCallback() override;
};

/** Calls a function at every display refresh with a timestamp in seconds (JUCE 7's VBlankAttachment
    passes none), while the component is on a window. One clock drives every FrameClock of the process,
    at the refresh rate of the display the first window lies on, or 60 Hz where the system does not tell
    it (JUCE 7 on Linux then refreshes at 100 Hz); after a frame's callbacks each window they belong to
    paints what they asked to repaint, at once and in one paint. The component must outlive the clock.
    Message thread only.
*/
class FrameClock
{
public:
    FrameClock (juce::Component& component, std::function<void (double timestampSeconds)> onFrame);
    ~FrameClock();

    FrameClock (const FrameClock&) = delete;
    FrameClock& operator= (const FrameClock&) = delete;

private:
    class Ticker;

    juce::Component& component;
    std::function<void (double)> onFrame;
};
} // namespace tamber
