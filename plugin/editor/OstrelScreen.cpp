#include "editor/OstrelScreen.h"

#include "editor/BandNames.h"
#include "editor/analyzer/AnalyzerSettings.h"
#include "editor/paint/BandDisplayDecor.h"
#include "editor/paint/ClipRectanglePainting.h"
#include "editor/paint/Colours.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Guides.h"
#include "editor/paint/Layout.h"
#include "editor/paint/PaintScale.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/TextTransforms.h"
#include "editor/paint/UiSettings.h"
#include "widgets/WheelSteps.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ostrel
{
namespace
{
    const char* const bandCaptions[numBands] = { "LOW", "LOW MID", "HIGH MID", "HIGH" };

    constexpr float minHz = 20.0f, maxHz = 20000.0f;
    constexpr float crossoverSpacing = 1.26f;
    constexpr float handleRadius = 11.0f;
    constexpr float circleHeight = 0.52f; // of the plot height
    constexpr float barDbLimit = 10.0f, barPixelsPerDb = 7.0f, barTop = 12.0f;
    constexpr double historySeconds = 1.5, readoutInterval = 0.25;
    constexpr float noLimit = std::numeric_limits<float>::max();

    const juce::Colour light (240, 240, 244);

    /** One decimal, 0 for values that would read -0.0, with the typographic minus. */
    juce::String decibelText (float db)
    {
        return tamber::withTypographicMinus (juce::String (std::abs (db) < 0.05f ? 0.0f : db, 1)) + " dB";
    }

    juce::Path diamond (juce::Point<float> c, float halfDiagonal)
    {
        juce::Path path;
        path.startNewSubPath (c.x - halfDiagonal, c.y);
        path.lineTo (c.x, c.y - halfDiagonal);
        path.lineTo (c.x + halfDiagonal, c.y);
        path.lineTo (c.x, c.y + halfDiagonal);
        path.closeSubPath();
        return path;
    }

    bool isOn (const juce::AudioParameterBool* p) { return p != nullptr && p->get(); }

    /** A float as text that tells every value apart. */
    juce::String exactText (float v)
    {
        juce::uint32 bits;
        std::memcpy (&bits, &v, sizeof (bits));
        return juce::String::toHexString ((int) bits);
    }
} // namespace

//==============================================================================
bool OstrelScreen::MeterSmoother::step (double dt)
{
    // A meter frame that is not a number leaves the last finite value standing.
    if (! std::isfinite (target))
        target = value;
    if (value == target)
        return false;

    value += (1.0f - (float) std::exp (-dt * 1000.0 / (double) timeMs)) * (target - value);
    if (std::abs (target - value) < 0.0001f)
        value = target;
    return true;
}

bool OstrelScreen::ReductionHistory::add (float gainReductionDb, double dt)
{
    samples.push_back ({ clock, gainReductionDb });
    clock += dt;
    while (! samples.empty() && clock - samples.front().time > historySeconds)
        samples.pop_front();

    sinceReadout += dt;
    if (valid && sinceReadout < readoutInterval)
        return false;

    valid = true;
    sinceReadout = 0.0;
    auto deepest = 0.0f;
    for (const auto& s : samples)
        deepest = juce::jmin (deepest, s.gainReductionDb);

    const auto changed = deepest != deepestDb;
    deepestDb = deepest;
    return changed;
}

//==============================================================================
OstrelScreen::OstrelScreen (OstrelProcessor& p)
    : analyzer (&p.inputFifo, &p.outputFifo)
    , processor (p)
    , frameClock (*this, [this] (double t) { updateMeters (t); })
{
    setOpaque (true);
    analyzer.setShowGrid (false);
    analyzer.setCurveAlpha (0.45f);
    analyzer.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (analyzer);

    for (auto& s : reductionSmoothers)
        s = { 0.0f, 0.0f, 40.0f };
    for (auto& s : levelSmoothers)
        s = { -66.0f, -66.0f, 30.0f };

    // A host may send NaN (JUCE's client limits values with jlimit, which passes it): the last
    // finite value stays, so nothing paints or writes back from it.
    for (int band = 0; band < numBands; ++band)
    {
        parameters[(size_t) band] = processor.bandParams[band].threshold;
        attachments.push_back (std::make_unique<juce::ParameterAttachment> (
            *parameters[(size_t) band],
            [this, band] (float v)
            {
                if (! std::isfinite (v))
                    return;
                thresholdDb[(size_t) band] = v;
                repaintUncovered();
            },
            &processor.undoManager));
    }

    for (int i = 0; i < numCrossovers; ++i)
    {
        parameters[(size_t) (4 + i)] = processor.crossoverParams[i];
        attachments.push_back (std::make_unique<juce::ParameterAttachment> (
            *parameters[(size_t) (4 + i)],
            [this, i] (float v)
            {
                if (! std::isfinite (v))
                    return;
                setCrossoverRaw (i, v);
                repaintUncovered();
            },
            &processor.undoManager));
    }

    for (auto& a : attachments)
        a->sendInitialUpdate();
    updateHelpText();
}

OstrelScreen::~OstrelScreen()
{
    // A drag cut short by closing the window still ends its gesture for the host.
    if (drag.kind != HandleKind::none)
        attachmentOf (drag).endGesture();
}

void OstrelScreen::setCrossoverRaw (int crossover, float hz)
{
    crossoverRawHz[(size_t) crossover] = hz;
    crossoverHz[0] = crossoverRawHz[0];
    for (size_t j = 1; j < crossoverHz.size(); ++j)
        crossoverHz[j] = juce::jmax (crossoverHz[j - 1] * crossoverSpacing, crossoverRawHz[j]);
}

juce::ParameterAttachment& OstrelScreen::attachmentOf (Handle h) const
{
    const auto i = h.kind == HandleKind::crossover ? 4 + h.index : h.index;
    return *attachments[(size_t) i];
}

juce::String OstrelScreen::frequencyReadout (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

juce::String OstrelScreen::getStatusText (int band) const
{
    if (isBypassed (band))
        return "BYPASS";
    return isSoloed (band) ? "SOLO  " + readouts[(size_t) band] : readouts[(size_t) band];
}

bool OstrelScreen::isSoloed (int band) const { return isOn (processor.bandParams[band].solo); }
bool OstrelScreen::isBypassed (int band) const { return isOn (processor.bandParams[band].bypass); }

//==============================================================================
float OstrelScreen::xForHz (float hz) const
{
    return plotArea.getX() + plotArea.getWidth() * std::log (hz / minHz) / std::log (maxHz / minHz);
}

float OstrelScreen::hzForX (float x) const
{
    return minHz * std::pow (maxHz / minHz, (x - plotArea.getX()) / plotArea.getWidth());
}

float OstrelScreen::yForDb (float db) const { return 132.0f - db / 60.0f * (plateTop - 142.0f); }

float OstrelScreen::dbForY (float y) const { return -(y - 132.0f) / (plateTop - 142.0f) * 60.0f; }

float OstrelScreen::bandEdgeX (int edge) const
{
    if (edge <= 0)
        return plotArea.getX();
    if (edge >= 4)
        return plotArea.getRight();
    return xForHz (crossoverHz[(size_t) (edge - 1)]);
}

int OstrelScreen::bandAtX (float x) const
{
    for (int band = 3; band >= 1; --band)
        if (bandEdgeX (band) <= x)
            return band;
    return 0;
}

juce::Point<float> OstrelScreen::crossoverHandle (int crossover) const
{
    return { xForHz (crossoverHz[(size_t) crossover]), circleHeight * plotArea.getHeight() };
}

juce::Point<float> OstrelScreen::thresholdHandle (int band) const
{
    const auto left = bandEdgeX (band), right = bandEdgeX (band + 1);
    return { juce::jmax (right - 18.0f, (left + right) / 2.0f), yForDb (thresholdDb[(size_t) band]) };
}

juce::Range<float> OstrelScreen::crossoverLimits (int i) const
{
    const auto& range = crossoverParameter (i).getNormalisableRange();
    const auto lo =
        i >= 1 ? juce::jmax (crossoverHz[(size_t) (i - 1)] * crossoverSpacing, range.start) : range.start;
    const auto hi =
        i <= 1 ? juce::jmin (crossoverHz[(size_t) (i + 1)] / crossoverSpacing, range.end) : range.end;
    return lo <= hi ? juce::Range<float> (lo, hi) : juce::Range<float> (range.start, range.end);
}

OstrelScreen::Handle OstrelScreen::hitTestHandle (juce::Point<float> p) const
{
    for (int i = 0; i < numCrossovers; ++i)
        if (p.getDistanceFrom (crossoverHandle (i)) < handleRadius)
            return { HandleKind::crossover, i };

    for (int band = 0; band < numBands; ++band)
        if (p.getDistanceFrom (thresholdHandle (band)) < handleRadius)
            return { HandleKind::threshold, band };

    const auto b = bandAtX (p.x);
    if (bandEdgeX (b) + 4.0f <= p.x && p.x <= bandEdgeX (b + 1) - 4.0f &&
        std::abs (p.y - yForDb (thresholdDb[(size_t) b])) < 6.0f)
        return { HandleKind::threshold, b };

    for (int j = 0; j < numCrossovers; ++j)
        if (std::abs (p.x - xForHz (crossoverHz[(size_t) j])) < 6.0f && 8.0f <= p.y &&
            p.y <= plotArea.getBottom() - 26.0f)
            return { HandleKind::crossover, j };

    return {};
}

//==============================================================================
void OstrelScreen::resized()
{
    const auto bounds = getLocalBounds();
    plotArea = bounds.toFloat();
    analyzer.setBounds (bounds);

    // The plate lays its panel out with the same call.
    plateTop = (float) tamber::layoutRow (bounds, { 702.0f }, 166.0f, 18.0f).front().getY();

    // The analyzer's 0 dB lies 30 px below the top; its full height shows 96 / 1.05 dB.
    const auto h = (float) getHeight();
    const auto b = h * 1.05f / 96.0f;
    analyzerTopDb = 30.0f / b;
    analyzerBottomDb = -(h - 30.0f) / b;
    analyzer.setRanges (minHz, maxHz, analyzerBottomDb, analyzerTopDb);

    gridCacheKey = {};
}

void OstrelScreen::repaintUncovered()
{
    // Everything is painted afresh: the meters show what they hold now.
    for (int band = 0; band < numBands; ++band)
    {
        shownMeters[(size_t) band] = metersNow (band);
        shownStatus[(size_t) band] = getStatusText (band);
    }

    juce::RectangleList<int> all;
    if (! getLocalBounds().isEmpty())
        all.add (getLocalBounds());
    repaintUncovered (all);
}

void OstrelScreen::repaintUncovered (const juce::RectangleList<int>& area)
{
    if (coveredArea.isEmpty() && area.containsRectangle (getLocalBounds()))
    {
        repaint();
        return;
    }

    auto visible = area;
    for (const auto& r : coveredArea)
        visible.subtract (r);
    for (const auto& r : visible)
        repaint (r);
}

void OstrelScreen::updateHelpText()
{
    const auto h = drag.kind != HandleKind::none ? drag : hover;
    juce::String text;
    if (h.kind == HandleKind::crossover)
        text = "Crossover: drag the line or its circle sideways, wheel = a semitone, Shift = fine, "
               "double-click = default";
    else if (h.kind == HandleKind::threshold)
        text = juce::String (bandNames[h.index]) +
               " threshold: drag the line or its diamond, wheel = 1 dB, Shift = fine, double-click = default";
    else
        text = "Click a band to edit it below. Drag crossovers (circles) and thresholds (diamonds)";

    if (text == getProperties()[tamber::helpProperty].toString())
        return;
    tamber::setHelp (*this, text);
    if (onHelpChanged)
        onHelpChanged();
}

//==============================================================================
void OstrelScreen::mouseMove (const juce::MouseEvent& e)
{
    mouseInside = true;
    const auto h = hitTestHandle (e.position);
    if (h != hover)
    {
        hover = h;
        updateHelpText();
        repaintUncovered();
    }

    setMouseCursor (h.kind == HandleKind::crossover   ? juce::MouseCursor::LeftRightResizeCursor
                    : h.kind == HandleKind::threshold ? juce::MouseCursor::UpDownResizeCursor
                                                      : juce::MouseCursor::PointingHandCursor);

    const auto inside = e.position.x >= plotArea.getX() && e.position.x < plotArea.getRight() &&
                        e.position.y >= plotArea.getY() && e.position.y < plotArea.getBottom();
    if (h.kind == HandleKind::none && inside)
        analyzer.setHoverX (e.position.x - (float) analyzer.getX());
    else
        analyzer.setHoverX (std::nullopt);
}

void OstrelScreen::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    if (drag.kind == HandleKind::none && hover != Handle {})
    {
        hover = {};
        updateHelpText();
        repaintUncovered();
    }
    analyzer.setHoverX (std::nullopt);
}

void OstrelScreen::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || drag.kind != HandleKind::none)
        return;

    drag = hitTestHandle (e.position);
    analyzer.setHoverX (std::nullopt);

    if (drag.kind == HandleKind::threshold)
    {
        dragStartPos = e.position.y;
        dragStartValue = thresholdDb[(size_t) drag.index];
        attachmentOf (drag).beginGesture();
    }
    else if (drag.kind == HandleKind::crossover)
    {
        dragStartPos = e.position.x;
        dragStartValue = xForHz (crossoverHz[(size_t) drag.index]);
        attachmentOf (drag).beginGesture();
    }

    if (drag.kind != HandleKind::crossover)
    {
        const auto band = drag.kind == HandleKind::threshold ? drag.index : bandAtX (e.position.x);
        if (band != selectedBand)
        {
            selectedBand = band;
            repaintUncovered();
            if (onBandChange)
                onBandChange (band);
        }
    }

    updateHelpText();
}

void OstrelScreen::mouseDrag (const juce::MouseEvent& e)
{
    const auto fine = e.mods.isShiftDown() ? 0.15f : 1.0f;

    if (drag.kind == HandleKind::threshold)
    {
        const auto& range = thresholdParameter (drag.index).getNormalisableRange();
        const auto v = range.getRange().clipValue (dragStartValue +
                                                   fine * (dbForY (e.position.y) - dbForY (dragStartPos)));
        dragStartValue = v;
        dragStartPos = e.position.y;
        attachmentOf (drag).setValueAsPartOfGesture (v);
    }
    else if (drag.kind == HandleKind::crossover)
    {
        // The virtual handle keeps moving past a limit: after an overshoot the mouse must come
        // back to the limit before the frequency moves again.
        const auto x = dragStartValue + fine * (e.position.x - dragStartPos);
        dragStartValue = x;
        dragStartPos = e.position.x;
        attachmentOf (drag).setValueAsPartOfGesture (crossoverLimits (drag.index).clipValue (hzForX (x)));
    }
}

void OstrelScreen::mouseUp (const juce::MouseEvent& e)
{
    if (drag.kind != HandleKind::none)
    {
        const auto ended = drag;
        drag = {};
        attachmentOf (ended).endGesture();
    }

    mouseMove (e);
    updateHelpText();
}

void OstrelScreen::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto h = hitTestHandle (e.position);
    if (h.kind == HandleKind::threshold)
    {
        auto& p = thresholdParameter (h.index);
        attachmentOf (h).setValueAsCompleteGesture (p.convertFrom0to1 (p.getDefaultValue()));
    }
    else if (h.kind == HandleKind::crossover)
    {
        auto& p = crossoverParameter (h.index);
        attachmentOf (h).setValueAsCompleteGesture (
            crossoverLimits (h.index).clipValue (p.convertFrom0to1 (p.getDefaultValue())));
    }
}

void OstrelScreen::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel turned while a drag is open would nest a gesture inside the drag's.
    if (drag.kind != HandleKind::none)
        return;

    const auto h = hitTestHandle (e.position);
    const auto fine = e.mods.isShiftDown();

    if (h.kind == HandleKind::crossover)
    {
        thresholdWheelCarry = 0.0f;
        const auto current = crossoverHz[(size_t) h.index];
        const auto limits = crossoverLimits (h.index);
        const auto v = applyWheelSteps (
            crossoverWheelCarry, wheel, current, limits,
            [] (float value, int steps, bool isFine)
            { return value * std::pow (2.0f, (float) steps / (isFine ? 60.0f : 12.0f)); },
            fine);
        if (v != current)
            attachmentOf (h).setValueAsCompleteGesture (limits.clipValue (v));
        return;
    }

    const auto band = h.kind == HandleKind::threshold ? h.index : bandAtX (e.position.x);
    crossoverWheelCarry = 0.0f;
    const auto current = thresholdDb[(size_t) band];
    const auto& range = thresholdParameter (band).getNormalisableRange();
    const auto linear = tamber::wheel::linear (1.0f);
    const auto v = applyWheelSteps (thresholdWheelCarry, wheel, current, range.getRange(), linear, fine);
    if (v != current)
        attachmentOf ({ HandleKind::threshold, band }).setValueAsCompleteGesture (v);
}

float OstrelScreen::applyWheelSteps (float& carry, const juce::MouseWheelDetails& wheel, float value,
                                     juce::Range<float> limits,
                                     const std::function<float (float, int, bool)>& step, bool fine)
{
    auto a = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        a = -a;
    if (a == 0.0f)
        return value;

    // Whole notches of this platform's wheel; the fraction carries to the next event.
    const auto n = tamber::wheel::takeNotches (a, carry);
    for (int k = 0; k < std::abs (n); ++k)
        value = limits.clipValue (step (value, n > 0 ? 1 : -1, fine));
    return value;
}

//==============================================================================
void OstrelScreen::updateMeters (double timestampSeconds)
{
    const auto dt = frameDelta.next (timestampSeconds);
    auto soloBypass = 0;

    for (int i = 0; i < numBands; ++i)
    {
        const auto reduction = processor.gainReductionDb[i].load (std::memory_order_relaxed);
        const auto level = processor.bandLevelDb[i].load (std::memory_order_relaxed);

        auto& r = reductionSmoothers[(size_t) i];
        r.target = reduction;
        r.step (dt);

        auto& l = levelSmoothers[(size_t) i];
        l.target = juce::jmax (level, -66.0f);
        l.timeMs = l.target > l.value ? 30.0f : 320.0f;
        l.step (dt);

        auto& history = reductionHistory[(size_t) i];
        auto& readout = readouts[(size_t) i];
        if (history.add (std::isfinite (reduction) ? reduction : 0.0f, dt) || readout.isEmpty())
            readout = decibelText (history.deepestDb);

        soloBypass = soloBypass << 2 | (isSoloed (i) ? 2 : 0) | (isBypassed (i) ? 1 : 0);
    }

    if (soloBypass != soloBypassBits)
    {
        soloBypassBits = soloBypass;
        repaintUncovered();
        return;
    }

    // Where the meters moved since they were last shown: a bar by more than 0.05 px, a level tick by
    // more than 0.3 px (or to the other side of its threshold), a status line's text.
    juce::RectangleList<int> moved;
    const auto add = [&] (juce::Rectangle<float> r)
    {
        if (! r.isEmpty())
            moved.add (r.getSmallestIntegerContainer().getIntersection (getLocalBounds()));
    };
    for (int i = 0; i < numBands; ++i)
    {
        auto& shown = shownMeters[(size_t) i];
        const auto now = metersNow (i);

        if (std::abs (now.barLength - shown.barLength) > 0.05f)
        {
            add (barArea (i, juce::jmax (now.barLength, shown.barLength)));
            shown.barLength = now.barLength;
        }

        const auto threshold = thresholdDb[(size_t) i];
        if (showsTick (i, now.levelDb) != showsTick (i, shown.levelDb) ||
            (now.levelDb > threshold) != (shown.levelDb > threshold) ||
            std::abs (yForDb (now.levelDb) - yForDb (shown.levelDb)) > 0.3f)
        {
            add (tickArea (i, shown.levelDb));
            add (tickArea (i, now.levelDb));
            shown.levelDb = now.levelDb;
        }

        const auto status = getStatusText (i);
        if (status != shownStatus[(size_t) i])
        {
            add (statusArea (i, shownStatus[(size_t) i]));
            add (statusArea (i, status));
            shownStatus[(size_t) i] = status;
        }
    }

    if (! moved.isEmpty())
        repaintUncovered (moved);
}

OstrelScreen::ShownMeters OstrelScreen::metersNow (int band) const
{
    return { juce::jlimit (0.0f, barDbLimit, -reductionSmoothers[(size_t) band].value) * barPixelsPerDb,
             levelSmoothers[(size_t) band].value };
}

bool OstrelScreen::showsTick (int band, float levelDb) const
{
    const auto length = bandEdgeX (band + 1) - bandEdgeX (band) - 16.0f;
    return ! isBypassed (band) && levelDb > -60.0f && length > 30.0f;
}

// The areas below reach 2 px past what paintBandLabels and paintHandles draw (antialiasing, and glyphs
// snapped to physical pixels).
juce::Rectangle<float> OstrelScreen::barArea (int band, float length) const
{
    const auto left = bandEdgeX (band), right = bandEdgeX (band + 1);
    if (length <= 0.0f || right - left - 16.0f <= 1.0f)
        return {};
    return juce::Rectangle<float>::leftTopRightBottom (left + 8.0f, barTop, right - 8.0f,
                                                       barTop + length + 0.5f)
        .expanded (2.0f);
}

juce::Rectangle<float> OstrelScreen::tickArea (int band, float levelDb) const
{
    if (! showsTick (band, levelDb))
        return {};
    const auto centre = (bandEdgeX (band) + bandEdgeX (band + 1)) / 2.0f;
    const auto y = juce::jmax (yForDb (levelDb), yForDb (0.0f)) - 1.0f;
    return juce::Rectangle<float> (centre - 11.0f, y, 22.0f, 2.0f).expanded (2.0f);
}

juce::Rectangle<float> OstrelScreen::statusArea (int band, const juce::String& status) const
{
    if (status.isEmpty())
        return {};
    const auto font = tamber::labelFont (13.0f, 2);
    const auto w = std::ceil (font.getStringWidthFloat (status));
    const auto minX = 4.0f, maxX = plotArea.getRight() - 4.0f;
    const auto centre = (bandEdgeX (band) + bandEdgeX (band + 1)) / 2.0f;
    const auto x = juce::jlimit (minX, juce::jmax (minX, maxX - w), centre - w / 2.0f);
    return juce::Rectangle<float>::leftTopRightBottom (x, 120.0f - font.getAscent(), x + w,
                                                       120.0f + font.getDescent())
        .expanded (3.0f);
}

//==============================================================================
void OstrelScreen::paint (juce::Graphics& g)
{
    tamber::excludeWholePixelRectangles (g, coveredArea);
    const auto scale = tamber::stablePaintScale (g, *this, 2.0f, 4.0f);
    const auto key = juce::String (getWidth()) + "x" + juce::String (getHeight()) + "@" +
                     juce::String (scale, 2) + "/" + juce::String (tamber::getAnalyzerRange(), 1);
    if (key != gridCacheKey || ! gridCache.isValid())
    {
        paintGrid (scale);
        gridCacheKey = key;
    }

    // The grid with the selected band's highlight: the same until the grid, the selection or a
    // crossover changes.
    const auto left = bandEdgeX (selectedBand), right = bandEdgeX (selectedBand + 1);
    const auto baseKey = key + "/" + exactText (left) + "," + exactText (right);
    base.draw (g, getLocalBounds(), baseKey, true,
               [&] (juce::Graphics& lg)
               {
                   tamber::snapToPhysicalPixels (lg, *this, gridCache, {}, scale, gridCopy);
                   lg.setGradientFill (juce::ColourGradient (light.withAlpha (0.3f), left, 0.0f,
                                                             light.withAlpha (0.14f), right,
                                                             plotArea.getBottom(), false));
                   lg.fillRect (juce::Rectangle<float> (left, 0.0f, right - left, plotArea.getHeight()));
               });
}

void OstrelScreen::paintGrid (float scale)
{
    const auto plotW = plotArea.getWidth(), plotH = plotArea.getHeight();
    gridCache = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt (plotW * scale)),
                             juce::jmax (1, juce::roundToInt (plotH * scale)), false);
    juce::Graphics g (gridCache);
    g.addTransform (juce::AffineTransform::scale (scale));

    tamber::paintRingsBackdrop (g, plotArea);

    for (const auto f : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
    {
        const auto x = (float) juce::roundToInt (xForHz (f)) + 0.5f;
        tamber::drawDottedGuide (g, { x, 10.0f, x, plotH - 26.0f }, 0.11f);
    }

    const auto range = tamber::getAnalyzerRange();
    const auto top = analyzerTopDb;
    const auto bottom = range > 0.0f ? top - range : analyzerBottomDb;
    for (const auto level : { -24, -48, -72 })
    {
        const auto y = plotArea.getY() + (top - (float) level) * plotH / (top - bottom);
        if (y < 136.0f || y > plotH - 30.0f)
            continue;
        const auto yLine = (float) juce::roundToInt (y) + 0.5f;
        tamber::drawDottedGuide (g, { 38.0f, yLine, plotW - 14.0f, yLine }, 0.08f);
        drawLabel (g, tamber::withTypographicMinus (juce::String (level)), 6.0f, y + 5.0f, 0.55f, 14.0f,
                   juce::Justification::left, 2, -noLimit, noLimit);
    }

    const std::pair<float, const char*> labels[] = {
        { 20.0f, "20" },   { 50.0f, "50" },   { 100.0f, "100" }, { 200.0f, "200" },   { 500.0f, "500" },
        { 1000.0f, "1k" }, { 2000.0f, "2k" }, { 5000.0f, "5k" }, { 10000.0f, "10k" }, { 20000.0f, "20k" }
    };
    for (const auto& [f, text] : labels)
        drawLabel (g, text, juce::jlimit (12.0f, plotW - 14.0f, xForHz (f)), plotH - 3.0f, 0.55f, 14.0f,
                   juce::Justification::horizontallyCentred, 2, -noLimit, noLimit);

    tamber::drawGridLine (g, plotW - 1.0f, 0.0f, plotH);
}

void OstrelScreen::paintOverChildren (juce::Graphics& g)
{
    {
        const juce::Graphics::ScopedSaveState saved (g);
        tamber::excludeWholePixelRectangles (g, coveredArea);
        g.setColour (juce::Colours::black.withAlpha (0.36f));
        for (int band = 0; band < numBands; ++band)
            if (band != selectedBand)
                g.fillRect (juce::Rectangle<float> (
                    bandEdgeX (band), 0.0f, bandEdgeX (band + 1) - bandEdgeX (band), plotArea.getHeight()));
    }

    paintBandLabels (g);
    paintHandles (g);
}

void OstrelScreen::paintBandLabels (juce::Graphics& g)
{
    auto anySolo = false;
    for (int band = 0; band < numBands; ++band)
        anySolo = anySolo || isSoloed (band);

    const auto minX = 4.0f, maxX = plotArea.getRight() - 4.0f;
    const auto plotH = plotArea.getHeight();

    for (int i = 0; i < numBands; ++i)
    {
        const auto left = bandEdgeX (i), right = bandEdgeX (i + 1);
        const auto centre = (left + right) / 2.0f;
        const auto soloed = isSoloed (i), bypassed = isBypassed (i);
        const auto silenced = anySolo && ! soloed;

        const auto length = bypassed ? 0.0f : shownMeters[(size_t) i].barLength;
        const juce::Rectangle<float> bar (left + 8.0f, barTop, right - left - 16.0f, length);
        if (bar.getWidth() > 1.0f && bar.getHeight() > 0.3f)
        {
            g.setGradientFill (juce::ColourGradient (light.withAlpha (0.26f), 0.0f, barTop,
                                                     light.withAlpha (0.08f), 0.0f, barTop + length, false));
            g.fillRect (bar);
            g.setColour (tamber::colours::glassText);
            g.fillRect (juce::Rectangle<float> (bar.getX(), barTop + length - 1.0f, bar.getWidth(), 1.5f));
        }

        const auto dimmed = bypassed || silenced;
        if (dimmed)
        {
            g.setColour (juce::Colours::black.withAlpha (bypassed ? 0.34f : 0.26f));
            g.fillRect (juce::Rectangle<float> (left, 0.0f, right - left, plotH));
        }

        if (soloed)
        {
            g.setColour (tamber::colours::glassText.withAlpha (0.9f));
            g.fillRect (juce::Rectangle<float> (left + 1.0f, 0.0f, right - left - 2.0f, 2.5f));
            g.setColour (tamber::colours::glassText.withAlpha (0.35f));
            g.drawRect (juce::Rectangle<float> (left + 1.0f, 0.5f, right - left - 2.0f, plotH - 1.0f), 1.0f);
        }

        const auto nameAlpha = dimmed ? 0.3f : (i == selectedBand || soloed) ? 1.0f : 0.6f;
        drawLabel (g, bandCaptions[i], centre, 104.0f, nameAlpha, 15.0f,
                   juce::Justification::horizontallyCentred, 3, minX, maxX);

        const auto statusAlpha = (bypassed || soloed) ? 1.0f : silenced ? 0.3f : 0.55f;
        drawLabel (g, getStatusText (i), centre, 120.0f, statusAlpha, 13.0f,
                   juce::Justification::horizontallyCentred, 2, minX, maxX);
    }
}

void OstrelScreen::paintHandles (juce::Graphics& g)
{
    const auto isHot = [this] (Handle h) { return hover == h || drag == h; };
    const auto plotH = plotArea.getHeight();

    for (int i = 0; i < numBands; ++i)
    {
        if (isBypassed (i))
            continue;
        const auto left = bandEdgeX (i) + 8.0f, right = bandEdgeX (i + 1) - 8.0f;
        if (right - left < 2.0f)
            continue;

        const auto threshold = thresholdDb[(size_t) i];
        const auto y = yForDb (threshold);
        const auto alpha = isHot ({ HandleKind::threshold, i }) ? 0.95f : i == selectedBand ? 0.7f : 0.35f;
        tamber::drawDashedGuide (g, { left, y, right, y }, alpha, 4.0f, 3.0f);

        const auto level = shownMeters[(size_t) i].levelDb;
        if (showsTick (i, level))
        {
            g.setColour (tamber::colours::glassText.withAlpha (level > threshold ? 0.85f : 0.35f));
            g.fillRect (juce::Rectangle<float> ((left + right) / 2.0f - 11.0f,
                                                juce::jmax (yForDb (level), yForDb (0.0f)) - 1.0f, 22.0f,
                                                2.0f));
        }
    }

    for (int j = 0; j < numCrossovers; ++j)
    {
        const auto hot = isHot ({ HandleKind::crossover, j });
        const auto w = hot ? 2.0f : 1.4f;
        const auto x = xForHz (crossoverHz[(size_t) j]);
        g.setColour (tamber::colours::glassText.withAlpha (hot ? 1.0f : 0.8f));
        g.fillRect (juce::Rectangle<float> (x - w / 2.0f, 8.0f, w, plotArea.getBottom() - 26.0f - 8.0f));
    }

    for (int band = 0; band < numBands; ++band)
        drawThresholdDiamond (g, thresholdHandle (band), band == selectedBand,
                              isHot ({ HandleKind::threshold, band }));

    for (int j = 0; j < numCrossovers; ++j)
        tamber::drawDragHandle (g, crossoverHandle (j), 0, 7.0f, isHot ({ HandleKind::crossover, j }), {},
                                0.0f);

    const auto active = drag.kind != HandleKind::none ? drag : hover;
    const auto minX = 4.0f, maxX = plotArea.getRight() - 4.0f;
    if (active.kind == HandleKind::threshold)
    {
        const auto centre = thresholdHandle (active.index);
        drawLabel (g, "THRESH  " + decibelText (thresholdDb[(size_t) active.index]), centre.x - 14.0f,
                   centre.y - 10.0f, 0.95f, 13.0f, juce::Justification::right, 3, minX, maxX);
    }
    else if (active.kind == HandleKind::crossover)
    {
        const auto f = crossoverHz[(size_t) active.index];
        const auto x = xForHz (f);
        const auto y = circleHeight * plotH - 10.0f;
        if (plotArea.getRight() > x + 80.0f)
            drawLabel (g, frequencyReadout (f), x + 13.0f, y, 0.95f, 13.0f, juce::Justification::left, 3,
                       minX, maxX);
        else
            drawLabel (g, frequencyReadout (f), x - 13.0f, y, 0.95f, 13.0f, juce::Justification::right, 3,
                       minX, maxX);
    }
}

void OstrelScreen::drawThresholdDiamond (juce::Graphics& g, juce::Point<float> centre, bool selected,
                                         bool hot)
{
    const auto s = (selected ? 7.0f : 5.5f) * (hot ? 1.2f : 1.0f);
    const auto m = (selected || hot) ? 1.0f : 0.7f;

    const auto reach = s + 2.5f + 1.0f;
    if (! g.clipRegionIntersects (juce::Rectangle<float> (2.0f * reach, 2.0f * reach)
                                      .withCentre (centre)
                                      .getSmallestIntegerContainer()))
        return;

    g.setColour (light.withAlpha ((hot ? 0.14f : 0.08f) * m));
    g.fillPath (diamond (centre, s + 2.5f));
    g.setColour (light.withAlpha ((hot ? 0.25f : 0.16f) * m));
    g.fillPath (diamond (centre, s + 1.0f));
    g.setColour ((selected || hot) ? tamber::colours::glassText
                                   : juce::Colour (225, 225, 232).withAlpha (0.75f));
    g.fillPath (diamond (centre, s));
}

void OstrelScreen::drawLabel (juce::Graphics& g, const juce::String& text, float x, float y, float alpha,
                              float size, int justification, int weight, float minX, float maxX)
{
    const auto font = tamber::labelFont (size, weight);
    const auto w = std::ceil (font.getStringWidthFloat (text));

    if (justification == juce::Justification::horizontallyCentred)
        x -= w / 2.0f;
    else if (justification == juce::Justification::right)
        x -= w;
    x = juce::jlimit (minX, juce::jmax (minX, maxX - w), x);

    g.setFont (font);
    g.setColour (tamber::colours::guide.withAlpha (alpha));
    tamber::drawTextLinePixelAligned (g, text, (float) juce::roundToInt (x), (float) juce::roundToInt (y),
                                      juce::Justification::left);
}
} // namespace ostrel
