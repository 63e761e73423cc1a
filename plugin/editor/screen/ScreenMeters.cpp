/*
 * Smooths each band's gain-reduction and level meters, keeps 1.5 s of reduction for the readout of
 * the deepest value, and works out which small areas need repainting. Each frame calls advance for
 * every band, then takeMoved for the areas to repaint. showCurrent marks everything as shown on a
 * whole repaint. ScreenPainter draws the shown values rather than the smoothed ones, so the bars
 * and ticks it paints match the areas reported here.
 */
#include "editor/screen/ScreenMeters.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/TextTransforms.h"

#include <cmath>

namespace ostrel
{
namespace
{
    constexpr float barDbLimit = 10.0f, barPixelsPerDb = 7.0f;
    constexpr double historySeconds = 1.5, readoutInterval = 0.25;
} // namespace

//==============================================================================
bool ScreenMeters::MeterSmoother::step (double dt)
{
    // A meter frame that is not a number leaves the last finite value standing.
    if (! std::isfinite (target))
        target = value;
    // A settled smoother returns false without touching its value.
    if (value == target)
        return false;

    // One-pole glide: with dt of 16 ms and a 40 ms time, the value covers about 33% of the
    // remaining gap in this step.
    value += (1.0f - (float) std::exp (-dt * 1000.0 / (double) timeMs)) * (target - value);
    // Snaps the last tiny remainder so the smoother comes to rest.
    if (std::abs (target - value) < 0.0001f)
        value = target;
    return true;
}

bool ScreenMeters::ReductionHistory::add (float gainReductionDb, double dt)
{
    // A sample is stamped before the clock advances; samples older than 1.5 s are dropped.
    samples.push_back ({ clock, gainReductionDb });
    clock += dt;
    while (! samples.empty() && clock - samples.front().time > historySeconds)
        samples.pop_front();

    sinceReadout += dt;
    // After the first computation, the deepest value is worked out again at most every 0.25 s.
    if (valid && sinceReadout < readoutInterval)
        return false;

    valid = true;
    sinceReadout = 0.0;
    // Starting at 0 keeps the readout at or below 0 dB even if samples are positive.
    auto deepest = 0.0f;
    for (const auto& s : samples)
        deepest = juce::jmin (deepest, s.gainReductionDb);

    const auto changed = deepest != deepestDb;
    deepestDb = deepest;
    return changed;
}

//==============================================================================
ScreenMeters::ScreenMeters (const ScreenGeometry& g, const ScreenParameters& p)
    : geometry (g)
    , parameters (p)
{
    // Reductions start at 0 dB with 40 ms; levels start at the -66 dB floor with 30 ms.
    for (auto& s : reductionSmoothers)
        s = { 0.0f, 0.0f, 40.0f };
    for (auto& s : levelSmoothers)
        s = { -66.0f, -66.0f, 30.0f };
}

juce::String ScreenMeters::decibelText (float db)
{
    // Values within 0.05 of 0 print as 0.0, so -0.04 never reads as a negative zero.
    return tamber::withTypographicMinus (juce::String (std::abs (db) < 0.05f ? 0.0f : db, 1)) + " dB";
}

juce::String ScreenMeters::getStatusText (int band) const
{
    if (parameters.isBypassed (band))
        return "BYPASS";
    return parameters.isSoloed (band) ? "SOLO  " + readouts[(size_t) band] : readouts[(size_t) band];
}

void ScreenMeters::advance (int i, float reduction, float level, double dt)
{
    auto& r = reductionSmoothers[(size_t) i];
    r.target = reduction;
    r.step (dt);

    auto& l = levelSmoothers[(size_t) i];
    // The level rises with 30 ms and falls with 320 ms, and never targets below -66 dB.
    l.target = juce::jmax (level, -66.0f);
    l.timeMs = l.target > l.value ? 30.0f : 320.0f;
    l.step (dt);

    auto& history = reductionHistory[(size_t) i];
    auto& readout = readouts[(size_t) i];
    // A non-finite reduction enters the history as 0; the empty check fills the readout on the
    // first frame.
    if (history.add (std::isfinite (reduction) ? reduction : 0.0f, dt) || readout.isEmpty())
        readout = decibelText (history.deepestDb);
}

bool ScreenMeters::takeSwitchChange()
{
    auto soloBypass = 0;
    // Two bits a band, solo high and bypass low, so four bands fill eight bits; the starting -1
    // never matches, so the first call reports a change.
    for (int i = 0; i < numBands; ++i)
        soloBypass =
            soloBypass << 2 | (parameters.isSoloed (i) ? 2 : 0) | (parameters.isBypassed (i) ? 1 : 0);

    if (soloBypass == soloBypassBits)
        return false;
    soloBypassBits = soloBypass;
    return true;
}

void ScreenMeters::showCurrent()
{
    for (int band = 0; band < numBands; ++band)
    {
        shownMeters[(size_t) band] = metersNow (band);
        shownStatus[(size_t) band] = getStatusText (band);
    }
}

juce::RectangleList<int> ScreenMeters::takeMoved (juce::Rectangle<int> bounds)
{
    juce::RectangleList<int> moved;
    // Each area is widened to whole pixels and kept within the bounds; empty areas add nothing.
    const auto add = [&] (juce::Rectangle<float> r)
    {
        if (! r.isEmpty())
            moved.add (r.getSmallestIntegerContainer().getIntersection (bounds));
    };
    for (int i = 0; i < numBands; ++i)
    {
        auto& shown = shownMeters[(size_t) i];
        const auto now = metersNow (i);

        if (std::abs (now.barLength - shown.barLength) > 0.05f)
        {
            // Uses the longer of the old and new lengths, so a shrinking bar also clears its old
            // end.
            add (barArea (i, juce::jmax (now.barLength, shown.barLength)));
            shown.barLength = now.barLength;
        }

        const auto threshold = geometry.getThresholdDb (i);
        if (showsTick (i, now.levelDb) != showsTick (i, shown.levelDb) ||
            (now.levelDb > threshold) != (shown.levelDb > threshold) ||
            std::abs (geometry.yForDb (now.levelDb) - geometry.yForDb (shown.levelDb)) > 0.3f)
        {
            // Both the tick's old position and its new one are repainted.
            add (tickArea (i, shown.levelDb));
            add (tickArea (i, now.levelDb));
            shown.levelDb = now.levelDb;
        }

        const auto status = getStatusText (i);
        // Compared with the status last shown, so a readout change or a Solo or Bypass switch
        // repaints just that line.
        if (status != shownStatus[(size_t) i])
        {
            add (statusArea (i, shownStatus[(size_t) i]));
            add (statusArea (i, status));
            shownStatus[(size_t) i] = status;
        }
    }
    return moved;
}

ScreenMeters::ShownMeters ScreenMeters::metersNow (int band) const
{
    // Reduction is clamped to 0..10 dB at 7 px per dB: -3 dB gives a 21 px bar, and anything below
    // -10 dB gives 70 px.
    return { juce::jlimit (0.0f, barDbLimit, -reductionSmoothers[(size_t) band].value) * barPixelsPerDb,
             levelSmoothers[(size_t) band].value };
}

bool ScreenMeters::showsTick (int band, float levelDb) const
{
    const auto length = geometry.bandEdgeX (band + 1) - geometry.bandEdgeX (band) - 16.0f;
    // Hidden for a bypassed band, for a level at or below -60 dB, or when the band's inner width
    // is 30 px or less.
    return ! parameters.isBypassed (band) && levelDb > -60.0f && length > 30.0f;
}

// The areas below reach 2 px past what ScreenPainter's paintBandLabels and paintHandles draw
// (antialiasing, and glyphs snapped to physical pixels).
juce::Rectangle<float> ScreenMeters::barArea (int band, float length) const
{
    const auto left = geometry.bandEdgeX (band), right = geometry.bandEdgeX (band + 1);
    // Empty when there is no bar, or when the band is too narrow to hold one, as in
    // paintBandLabels' width check.
    if (length <= 0.0f || right - left - 16.0f <= 1.0f)
        return {};
    return juce::Rectangle<float>::leftTopRightBottom (left + 8.0f, barTop, right - 8.0f,
                                                       barTop + length + 0.5f)
        .expanded (2.0f);
}

juce::Rectangle<float> ScreenMeters::tickArea (int band, float levelDb) const
{
    if (! showsTick (band, levelDb))
        return {};
    const auto centre = (geometry.bandEdgeX (band) + geometry.bandEdgeX (band + 1)) / 2.0f;
    // Pinned no higher than the 0 dB line, as paintHandles draws it.
    const auto y = juce::jmax (geometry.yForDb (levelDb), geometry.yForDb (0.0f)) - 1.0f;
    return juce::Rectangle<float> (centre - 11.0f, y, 22.0f, 2.0f).expanded (2.0f);
}

juce::Rectangle<float> ScreenMeters::statusArea (int band, const juce::String& status) const
{
    if (status.isEmpty())
        return {};
    const auto& font = labelFonts.get (13.0f, 2);
    const auto w = std::ceil (font.getStringWidthFloat (status));
    const auto minX = 4.0f, maxX = geometry.getPlotArea().getRight() - 4.0f;
    const auto centre = (geometry.bandEdgeX (band) + geometry.bandEdgeX (band + 1)) / 2.0f;
    // Centred on the band, then kept 4 px inside the plot; text wider than the room starts at 4
    // px.
    const auto x = juce::jlimit (minX, juce::jmax (minX, maxX - w), centre - w / 2.0f);
    return juce::Rectangle<float>::leftTopRightBottom (x, 120.0f - font.getAscent(), x + w,
                                                       120.0f + font.getDescent())
        .expanded (3.0f);
}
} // namespace ostrel
