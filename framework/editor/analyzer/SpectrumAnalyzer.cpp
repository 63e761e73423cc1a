#include "editor/analyzer/SpectrumAnalyzer.h"

#include "editor/analyzer/AnalyzerSettings.h"
#include "editor/paint/ClipRectanglePainting.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/platform/RunFills.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamber
{
namespace
{
    constexpr float gridFrequencies[] = { 20,   30,   40,   50,   60,   70,   80,    90,   100,  200,
                                          300,  400,  500,  600,  700,  800,  900,   1000, 2000, 3000,
                                          4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000 };

    struct FrequencyLabel
    {
        float hz;
        const char* text;
    };

    constexpr FrequencyLabel frequencyLabels[] = { { 50, "50" },   { 100, "100" },  { 200, "200" },
                                                   { 500, "500" }, { 1000, "1k" },  { 2000, "2k" },
                                                   { 5000, "5k" }, { 10000, "10k" } };

    constexpr float menuRanges[] = { 60.0f, 90.0f, 120.0f };

    struct SlopeItem
    {
        float dbPerOct;
        const char* text;
    };

    constexpr SlopeItem menuSlopes[] = { { 0.0f, "Slope: 0 dB/oct" },
                                         { 3.0f, "Slope: 3 dB/oct" },
                                         { 4.5f, "Slope: 4.5 dB/oct (default)" },
                                         { 6.0f, "Slope: 6 dB/oct" } };

    /** Whether a curve is shown: not when off; under the mode that shows only the other curve, only while
        the other has no FIFO; else when it has one. */
    bool isCurveShown (const AnalyzerReader& own, const AnalyzerReader& other, int otherOnlyMode)
    {
        const auto mode = analyzerShowMode.load();
        if (mode == 3)
            return false;
        return own.hasFifo() && (mode != otherOnlyMode || ! other.hasFifo());
    }

    /** A curve's fill or outline: within the device rectangles when they are given, else in the clip. */
    void fillCurve (juce::Graphics& g, const juce::Path& path,
                    const std::vector<juce::Rectangle<int>>* deviceRectangles)
    {
        if (deviceRectangles != nullptr)
            fillPathInRunsWithin (g, path, *deviceRectangles);
        else
            fillPathInRuns (g, path);
    }

    // Curves run on 2 px below the bottom edge, so that their fill and stroke end outside the bounds.
    constexpr float curveOvershoot = 2.0f;
} // namespace

SpectrumAnalyzer::SpectrumAnalyzer (AnalyzerFifo* pre, AnalyzerFifo* post)
    : preReader (pre)
    , postReader (post)
{
    vblank.emplace (*this, [this] (double timestamp) { onFrame (timestamp); });
    setInterceptsMouseClicks (false, false);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    vblank.reset();
    coveredArea.clear();
}

void SpectrumAnalyzer::setRanges (float newMinHz, float newMaxHz, float newBottomDb, float newTopDb)
{
    minHz = newMinHz;
    maxHz = newMaxHz;
    bottomDb = newBottomDb;
    topDb = newTopDb;
    repaint();
}

void SpectrumAnalyzer::setShowGrid (bool shouldShowGrid)
{
    showGrid = shouldShowGrid;
    repaint();
}

void SpectrumAnalyzer::setCurveAlpha (float alpha)
{
    curveAlpha = alpha;
    repaint();
}

void SpectrumAnalyzer::setHoverX (std::optional<float> x) { hoverX = x; }

bool SpectrumAnalyzer::isPreShown() const { return isCurveShown (preReader, postReader, 1); }

bool SpectrumAnalyzer::isPostShown() const { return isCurveShown (postReader, preReader, 2); }

float SpectrumAnalyzer::getEffectiveBottomDb() const
{
    const auto range = analyzerRange.load();
    return range > 0.0f ? topDb - range : bottomDb;
}

float SpectrumAnalyzer::yForDb (float db) const
{
    return (float) getHeight() * (topDb - db) / (topDb - getEffectiveBottomDb());
}

float SpectrumAnalyzer::xForHz (float hz) const
{
    return (float) getWidth() * std::log (hz / minHz) / std::log (maxHz / minHz);
}

void SpectrumAnalyzer::resized() { numPoints = juce::jmax (1, (getWidth() + 1) / 2); }

void SpectrumAnalyzer::onFrame (double timestampSeconds)
{
    const auto dt = (float) frameDelta.next (timestampSeconds);
    if (! isShownOnScreen())
        return;

    auto changed = false;
    if (! analyzerFrozen.load() && getWidth() > 0)
    {
        preReader.setEnabled (isPreShown());
        postReader.setEnabled (isPostShown());

        const auto settings = SpeedSettings::forSpeed (analyzerSpeed.load(), analyzerSlope.load());
        // The right edge of the last point, which may lie a pixel beyond the bounds.
        const auto topHz = minHz * std::pow (maxHz / minHz, 2.0f * (float) numPoints / (float) getWidth());
        changed = preReader.readFrame (minHz, topHz, numPoints, dt, settings);
        changed = postReader.readFrame (minHz, topHz, numPoints, dt, settings) || changed;
    }

    hoverFade.target = hoverX.has_value() ? 1.0f : 0.0f;
    const auto hoverMoved = smoothTowards (hoverFade, dt);

    // A new show mode or range changes the picture even while no curve moves.
    const PaintedSettings settings { analyzerShowMode.load(), analyzerRange.load() };
    const auto settingsChanged = settings != paintedSettings;
    paintedSettings = settings;

    if (changed || hoverMoved || curvesChangedLastFrame || settingsChanged)
    {
        takePicture (picture);
        if (settingsChanged)
            repaintUncovered();
        else
            repaintChanges (lastPicture, picture);
        std::swap (lastPicture, picture);
    }
    curvesChangedLastFrame = changed;
}

bool SpectrumAnalyzer::isShownOnScreen()
{
    // A peer on X asks the server whether its window is minimised, a round trip: each frame only the
    // components' visibility and the peer are looked at.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    const auto* peer = getPeer();
    if (peer == nullptr)
        return false;

    const auto now = juce::Time::getMillisecondCounter();
    if (peer != minimisedPeer || now - minimisedCheckedAt >= 250)
    {
        minimised = peer->isMinimised();
        minimisedPeer = peer;
        minimisedCheckedAt = now;
    }
    return ! minimised;
}

void SpectrumAnalyzer::takePicture (Picture& p) const
{
    const auto alphas = shownAlphas();
    p.preShown = isPreShown();
    p.postShown = isPostShown();
    p.preAlive = alphas.pre;
    p.postAlive = alphas.post;

    const auto assign = [] (std::vector<float>& levels, bool drawn, const std::vector<float>& source)
    {
        if (drawn)
            levels.assign (source.begin(), source.end());
        else
            levels.clear();
    };
    assign (p.pre, p.preAlive > 0.0f, preReader.getEngine().getCurve());
    assign (p.post, p.postAlive > 0.0f, postReader.getEngine().getCurve());
    p.hover = alphas.hovered ? hoverFade.current : 0.0f;
    assign (p.peak, alphas.hovered, hoverEngine().getPeakCurve());
}

const SpectrumEngine& SpectrumAnalyzer::hoverEngine() const
{
    return (isPostShown() ? postReader : preReader).getEngine();
}

SpectrumAnalyzer::CurveAlphas SpectrumAnalyzer::shownAlphas() const
{
    const auto pre = isPreShown(), post = isPostShown();
    return { pre ? preReader.getEngine().getAlive() : 0.0f, post ? postReader.getEngine().getAlive() : 0.0f,
             hoverFade.current > 0.001f && (pre || post) && hoverEngine().getAlive() > 0.0f };
}

void SpectrumAnalyzer::repaintChanges (const Picture& before, const Picture& now)
{
    // Another curve style or strength changes every pixel under a curve.
    if (! now.sameStyle (before))
    {
        repaintUncovered();
        return;
    }

    // A point's level moves the curve's segments to its neighbours (2 px on either side), the fill
    // between the old and the new line and the stroke around both; a mitred joint reaches less than
    // 5 px beyond a point (JUCE bevels a mitre longer than three stroke widths), antialiasing one more.
    // Points are taken in groups of four.
    constexpr int groupSize = 4;
    constexpr float margin = 6.0f;
    const auto h = (float) getHeight();
    const auto y = [&] (float db) { return juce::jlimit (0.0f, h + curveOvershoot, yForDb (db)); };
    const auto hoverChanged = now.hover != before.hover;

    auto& groups = changedGroups;
    groups.clear();
    for (int start = 0; start < numPoints; start += groupSize)
    {
        const auto first = juce::jmax (0, start - 1), last = juce::jmin (numPoints - 1, start + groupSize);
        auto changed = false;
        auto top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();

        const auto take = [&] (const std::vector<float>& a, const std::vector<float>& b, bool allChanged)
        {
            for (auto i = (size_t) first; i <= (size_t) last && i < a.size(); ++i)
            {
                const auto ya = y (a[i]), yb = y (b[i]);
                changed = changed || allChanged || ya != yb;
                top = juce::jmin (top, ya, yb);
                bottom = juce::jmax (bottom, ya, yb);
            }
        };
        take (before.pre, now.pre, false);
        take (before.post, now.post, false);
        take (before.peak, now.peak, hoverChanged);
        if (! changed)
            continue;

        const auto left = first == 0 ? 0.0f : 2.0f * (float) first + 1.0f;
        const auto right = 2.0f * (float) last + 1.0f;
        const auto add = [&] (float l, float t, float r, float b)
        {
            const auto area = juce::Rectangle<float>::leftTopRightBottom (l, t, r, b)
                                  .getSmallestIntegerContainer()
                                  .getIntersection (getLocalBounds());
            if (! area.isEmpty())
                groups.push_back (area);
        };
        add (left - margin, top - margin, right + margin, bottom + margin);

        // The fill closes from the last point down to the bottom right corner: that edge moves with the
        // point in the columns it crosses, all the way down.
        if (last == numPoints - 1)
            add (right - 2.0f, top - margin, (float) getWidth(), h + curveOvershoot + margin);
    }

    auto area = mergedIntoFewRectangles (groups);
    area.subtract (coveredArea);
    // The list keeps overlapping rectangles as disjoint pieces, often thin and tall, and each piece is
    // painted by itself, its edge tables spanning its rows: merged where they line up, the same area
    // takes fewer and shorter pieces.
    area.consolidate();
    for (const auto& r : area)
        repaint (r);
}

juce::RectangleList<int> SpectrumAnalyzer::mergedIntoFewRectangles (std::vector<juce::Rectangle<int>>& runs)
{
    // Every rectangle of a window's repaint region costs each fill that reaches it (JUCE's software
    // renderer clips paths and images to the region rectangle by rectangle), so neighbouring groups are
    // merged, the pair that grows least first, until a few rectangles are left.
    constexpr size_t maximumRectangles = 8;

    const auto area = [] (juce::Rectangle<int> r) { return (juce::int64) r.getWidth() * r.getHeight(); };
    const auto growth = [&] (size_t i)
    { return area (runs[i].getUnion (runs[i + 1])) - area (runs[i]) - area (runs[i + 1]); };

    // The growth of merging each rectangle with the next, kept up to date as pairs merge.
    auto& growths = mergeGrowths;
    growths.clear();
    for (size_t i = 0; i + 1 < runs.size(); ++i)
        growths.push_back (growth (i));

    while (runs.size() > maximumRectangles)
    {
        const auto best = (size_t) (std::min_element (growths.begin(), growths.end()) - growths.begin());
        runs[best] = runs[best].getUnion (runs[best + 1]);
        runs.erase (runs.begin() + (std::ptrdiff_t) best + 1);
        growths.erase (growths.begin() + (std::ptrdiff_t) best);
        if (best < growths.size())
            growths[best] = growth (best);
        if (best > 0)
            growths[best - 1] = growth (best - 1);
    }

    juce::RectangleList<int> merged;
    for (const auto& r : runs)
        merged.add (r);
    return merged;
}

void SpectrumAnalyzer::repaintUncovered()
{
    if (coveredArea.isEmpty())
    {
        repaint();
        return;
    }

    juce::RectangleList<int> uncovered (getLocalBounds());
    uncovered.subtract (coveredArea);
    for (const auto& r : uncovered)
        repaint (r);
}

float SpectrumAnalyzer::highestPoint (const std::vector<float>& levels, float fromX, float toX) const
{
    const auto h = (float) getHeight();
    auto highest = std::numeric_limits<float>::max();
    if (levels.empty())
        return highest;

    // The points curvePath takes for the span.
    const auto last = (int) levels.size() - 1;
    const auto first = juce::jlimit (0, last, (int) std::floor ((fromX - 9.0f) / 2.0f));
    const auto end = juce::jlimit (0, last, (int) std::ceil ((toX + 8.0f) / 2.0f));
    for (auto i = first; i <= end; ++i)
        highest = juce::jmin (highest, juce::jlimit (0.0f, h + curveOvershoot, yForDb (levels[(size_t) i])));
    return highest;
}

juce::Path SpectrumAnalyzer::curvePath (const std::vector<float>& levels, bool closed, float fromX,
                                        float toX) const
{
    const auto h = (float) getHeight();
    const auto y = [&] (float db) { return juce::jlimit (0.0f, h + curveOvershoot, yForDb (db)); };

    juce::Path path;
    if (levels.empty())
        return path;

    // Only the points within reach of fromX .. toX: what the curve is elsewhere closes on itself to the
    // left or right of that span (a stroke's joint reaches less than 5 px), so the pixels within it are
    // those of the whole curve.
    const auto last = (int) levels.size() - 1;
    const auto first = juce::jlimit (0, last, (int) std::floor ((fromX - 9.0f) / 2.0f));
    const auto end = juce::jlimit (0, last, (int) std::ceil ((toX + 8.0f) / 2.0f));
    const auto x = [] (int i) { return 2.0f * (float) i + 1.0f; };

    path.preallocateSpace (3 * (end - first + 6));
    const auto startX = first == 0 ? 0.0f : x (first);
    if (closed)
    {
        path.startNewSubPath (startX, h + curveOvershoot);
        path.lineTo (startX, y (levels[(size_t) first]));
    }
    else
        path.startNewSubPath (startX, y (levels[(size_t) first]));

    for (auto i = first == 0 ? 0 : first + 1; i <= end; ++i)
        path.lineTo (x (i), y (levels[(size_t) i]));

    if (closed)
    {
        path.lineTo (end == last ? (float) getWidth() : x (end), h + curveOvershoot);
        path.closeSubPath();
    }
    return path;
}

void SpectrumAnalyzer::paint (juce::Graphics& g)
{
    if (showGrid)
        paintGrid (g);

    const auto alphas = shownAlphas();
    if (alphas.pre <= 0.0f && alphas.post <= 0.0f && ! alphas.hovered)
        return;

    // A frame repaints a few areas along the curves: those that share columns are filled at once with
    // the part of the curves that reaches them, from one set of paths and edge tables, strokes as the
    // outlines Graphics::strokePath fills. What the owner's opaque parts hide is left out.
    if (paintClipRectanglesInColumnGroups (g, [&] (juce::Graphics& rg, juce::Rectangle<int> area,
                                                   const std::vector<juce::Rectangle<int>>& deviceRectangles)
                                           { paintCurves (rg, area, alphas, &deviceRectangles); }))
        return;
    paintAroundCovered (g, coveredArea,
                        [&] (juce::Graphics& rg, juce::Rectangle<int> area)
                        { paintCurves (rg, area, alphas, nullptr); });
}

void SpectrumAnalyzer::paintCurves (juce::Graphics& g, juce::Rectangle<int> area, CurveAlphas alphas,
                                    const std::vector<juce::Rectangle<int>>* deviceRectangles) const
{
    const auto from = (float) area.getX(), to = (float) area.getRight();
    const auto post = isPostShown();
    const auto& hovered = hoverEngine();

    // An area above the curves (a meter's repaint over them) has nothing of them to paint: no stroke
    // reaches 8 px above its highest point.
    const auto highest = [&] (const std::vector<float>& levels, bool drawn)
    { return drawn ? highestPoint (levels, from, to) : std::numeric_limits<float>::max(); };
    if ((float) area.getBottom() + 8.0f <
        juce::jmin (highest (preReader.getEngine().getCurve(), alphas.pre > 0.0f),
                    highest (postReader.getEngine().getCurve(), alphas.post > 0.0f),
                    highest (hovered.getPeakCurve(), alphas.hovered)))
        return;

    const auto& palette = screenPalette();
    if (alphas.pre > 0.0f)
    {
        if (post)
        {
            const auto& curve = preReader.getEngine().getCurve();
            g.setColour (palette.bright.withAlpha (curveAlpha * alphas.pre * 0.045f));
            fillCurve (g, curvePath (curve, true, from, to), deviceRectangles);
            g.setColour (palette.bright.withAlpha (curveAlpha * alphas.pre * 0.16f));
            fillCurve (g, curveOutline (g, curve, 1.0f, from, to), deviceRectangles);
        }
        else
            paintMainCurve (g, preReader.getEngine().getCurve(), alphas.pre, from, to, deviceRectangles);
    }

    if (alphas.post > 0.0f)
        paintMainCurve (g, postReader.getEngine().getCurve(), alphas.post, from, to, deviceRectangles);

    if (alphas.hovered)
    {
        g.setColour (palette.text.withAlpha (hoverFade.current * 0.55f * hovered.getAlive()));
        fillCurve (g, curveOutline (g, hovered.getPeakCurve(), 1.0f, from, to), deviceRectangles);
    }
}

void SpectrumAnalyzer::paintMainCurve (juce::Graphics& g, const std::vector<float>& curve, float alpha,
                                       float from, float to,
                                       const std::vector<juce::Rectangle<int>>* deviceRectangles) const
{
    const auto& palette = screenPalette();
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill (
        juce::ColourGradient (palette.accent.primary.withAlpha (curveAlpha * 0.3f * alpha), 0.0f, 0.25f * h,
                              palette.accent.secondary.withAlpha (0.02f * alpha), 0.0f, h, false));
    fillCurve (g, curvePath (curve, true, from, to), deviceRectangles);
    g.setGradientFill (palette.accentGradient ({ 0.0f, 0.0f }, { w, 0.0f }, curveAlpha * 0.9f * alpha));
    fillCurve (g, curveOutline (g, curve, 1.4f, from, to), deviceRectangles);
}

juce::Path SpectrumAnalyzer::curveOutline (juce::Graphics& g, const std::vector<float>& levels, float width,
                                           float fromX, float toX) const
{
    juce::Path outline;
    juce::PathStrokeType (width).createStrokedPath (outline, curvePath (levels, false, fromX, toX), {},
                                                    g.getInternalContext().getPhysicalPixelScaleFactor());
    return outline;
}

void SpectrumAnalyzer::paintGrid (juce::Graphics& g) const
{
    const auto& palette = screenPalette();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto bottom = getEffectiveBottomDb();

    for (const auto f : gridFrequencies)
    {
        if (f < minHz || f > maxHz)
            continue;
        const auto major = f == 100.0f || f == 1000.0f || f == 10000.0f;
        g.setColour (major ? palette.lineMedium.withMultipliedAlpha (0.85f)
                           : palette.lineFaint.withMultipliedAlpha (0.75f));
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (xForHz (f)), 0.0f, 1.0f, h));
    }

    const auto firstLevel = 12.0f * std::ceil (bottom / 12.0f);
    for (auto db = firstLevel; db <= topDb; db += 12.0f)
    {
        g.setColour (db == 0.0f ? palette.lineMedium.withMultipliedAlpha (0.85f)
                                : palette.lineFaint.withMultipliedAlpha (0.9f));
        g.fillRect (juce::Rectangle<float> (0.0f, (float) juce::roundToInt (yForDb (db)), w, 1.0f));
    }

    const auto font =
        isCurrentSkin (Skin::black) ? condensedFont (12.0f, 1, true) : geistFont (12.96f, 1, true);
    const auto fh = std::ceil (font.getHeight()) + 2.0f;
    g.setFont (font);
    g.setColour (palette.textSecondary);

    for (const auto& label : frequencyLabels)
    {
        if (label.hz < minHz || label.hz > maxHz)
            continue;
        const auto lw = std::ceil (font.getStringWidthFloat (label.text)) + 2.0f;
        const auto left = juce::jmax (3.0f, juce::jmin (xForHz (label.hz) - 0.5f * lw, w - 3.0f - lw));
        drawTextPixelAligned (g, label.text, { left, h - fh - 3.0f, lw, fh }, juce::Justification::centred,
                              false);
    }

    for (auto db = firstLevel; db <= topDb; db += 12.0f)
    {
        const auto y = yForDb (db);
        if (y < 0.5f * fh + 1.0f || y > h - 1.5f * fh - 3.0f)
            continue;
        drawTextPixelAligned (g, juce::String ((int) db), { w - 38.0f, y - 0.5f * fh, 34.0f, fh },
                              juce::Justification::centredRight, false);
    }
}

juce::PopupMenu SpectrumAnalyzer::createSettingsMenu() const
{
    const auto both = preReader.hasFifo() && postReader.hasFifo();
    const auto mode = analyzerShowMode.load();
    const auto range = analyzerRange.load();
    const auto slope = analyzerSlope.load();
    const auto speed = analyzerSpeed.load();

    juce::PopupMenu menu;
    menu.addItem (both ? "Show pre + post" : "Show", true, mode == 0, [] { setAnalyzerShowMode (0); });
    if (both)
    {
        menu.addItem ("Show post only", true, mode == 1, [] { setAnalyzerShowMode (1); });
        menu.addItem ("Show pre only", true, mode == 2, [] { setAnalyzerShowMode (2); });
    }
    menu.addItem ("Off", true, mode == 3, [] { setAnalyzerShowMode (3); });
    menu.addSeparator();

    menu.addItem ("Freeze", true, analyzerFrozen.load(), [] { setAnalyzerFrozen (! analyzerFrozen.load()); });
    menu.addItem ("Speed: slow", true, speed == 0, [] { setAnalyzerSpeed (0); });
    menu.addItem ("Speed: medium (default)", true, speed == 1, [] { setAnalyzerSpeed (1); });
    menu.addItem ("Speed: fast", true, speed == 2, [] { setAnalyzerSpeed (2); });
    menu.addSeparator();

    menu.addItem ("Range: default", true, range == 0.0f, [] { setAnalyzerRange (0.0f); });
    for (const auto r : menuRanges)
        menu.addItem ("Range: " + juce::String ((int) r) + " dB", true, range == r,
                      [r] { setAnalyzerRange (r); });
    menu.addSeparator();

    for (const auto& item : menuSlopes)
    {
        const auto value = item.dbPerOct;
        menu.addItem (item.text, true, std::abs (slope - value) < 0.01f,
                      [value] { setAnalyzerSlope (value); });
    }
    menu.addSeparator();

    menu.addItem ("Reset analyzer", true, false, [] { resetAnalyzerSettings(); });
    return menu;
}
} // namespace tamber
