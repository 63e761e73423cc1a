/*
 * Paints the band display in two layers. paint blits a grid image and the selected band's
 * highlight, and paintOverChildren draws dimming, meter bars, labels, handles and the active
 * handle's readout one clip rectangle at a time. The grid image is rendered once per key (size,
 * scale, analyzer range, skin) and shared across instances through RenderedGrids. Before the first
 * paint, prepareGrid may start the backdrop on a background worker for paintGrid to take.
 * Geometry, parameters, the meters' shown values and the handles' hover and drag are only read.
 */
#include "editor/screen/ScreenPainter.h"

#include "editor/OstrelScreen.h"
#include "editor/analyzer/AnalyzerSettings.h"
#include "editor/paint/BandDisplayDecor.h"
#include "editor/paint/ClipRectanglePainting.h"
#include "editor/paint/Colours.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Guides.h"
#include "editor/paint/PaintScale.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/TextTransforms.h"
#include "editor/platform/BackgroundRenders.h"
#include "editor/platform/RunFills.h"
#include "editor/platform/ShutdownOwned.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace ostrel
{
namespace
{
    using Kind = ScreenHandle::Kind;

    // Indexed by band, from the lowest band up.
    const char* const bandCaptions[numBands] = { "LOW", "LOW MID", "HIGH MID", "HIGH" };

    // Passed as the label limits where a label must not be clamped into the plot.
    constexpr float noLimit = std::numeric_limits<float>::max();

    const juce::Colour light (240, 240, 244);

    // Four corners at halfDiagonal from the centre, left, top, right and bottom, as one closed
    // shape.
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

    /** A float as text that tells every value apart. */
    juce::String exactText (float v)
    {
        // The bit pattern as hex, so floats differing in any bit give different keys.
        juce::uint32 bits;
        std::memcpy (&bits, &v, sizeof (bits));
        return juce::String::toHexString ((int) bits);
    }

    /** A grid image of the plot area at the scale with the rings backdrop painted: what the grid's
        guides and labels are painted over. Touches nothing else, so it may run on a worker thread. */
    juce::Image renderBackdrop (juce::Rectangle<float> plotArea, float scale)
    {
        // The plot size times the scale, at least one pixel each way: a 700 × 300 plot at scale 2
        // gives 1400 × 600.
        juce::Image image (juce::Image::RGB, juce::jmax (1, juce::roundToInt (plotArea.getWidth() * scale)),
                           juce::jmax (1, juce::roundToInt (plotArea.getHeight() * scale)), false);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        tamber::paintRingsBackdrop (g, plotArea);
        return image;
    }

    /** Grids rendered in this process, by key, with their copies at the device's pixels: a band display
        opened again, or another instance's, blits its grid without rendering it. Emptied as a whole when
        a new one would make more than a few. Message thread only. */
    class RenderedGrids
    {
    public:
        struct Grid
        {
            juce::String key;
            juce::Image image;
            std::shared_ptr<tamber::PhysicalPixelCopy> copy;
        };

        const Grid* find (const juce::String& key) const
        {
            for (const auto& grid : grids)
                if (grid.key == key)
                    return &grid;
            return nullptr;
        }

        void add (Grid grid)
        {
            constexpr size_t maximumGrids = 4;
            // When four grids are held, all are dropped before the fifth is added.
            if (grids.size() >= maximumGrids)
                grids.clear();
            grids.push_back (std::move (grid));
        }

    private:
        std::vector<Grid> grids;
    };
} // namespace

ScreenPainter::ScreenPainter (const OstrelScreen& s, const ScreenGeometry& g, const ScreenParameters& p,
                              const ScreenMeters& m, const HandleInteraction& h)
    : screen (s)
    , geometry (g)
    , parameters (p)
    , meters (m)
    , handles (h)
{
}

void ScreenPainter::paint (juce::Graphics& g)
{
    // Areas listed in the screen's coveredArea are left out of the clip before anything is
    // painted.
    tamber::excludeWholePixelRectangles (g, screen.coveredArea);
    const auto scale = tamber::stablePaintScale (g, screen, 2.0f, 4.0f);

    // The keys' texts are built again only when what they name changed.
    const GridInputs inputs { screen.getWidth(), screen.getHeight(), scale, tamber::getAnalyzerRange() };
    // The key text is rebuilt only when an input changed or on the first paint; clearing baseKey
    // makes the base key, which embeds this one, rebuild too.
    if (inputs != gridInputs || gridCacheKey.isEmpty())
    {
        gridInputs = inputs;
        gridKey = gridKeyFor (inputs);
        baseKey = {};
    }
    const auto& key = gridKey;
    if (key != gridCacheKey || ! gridCache.isValid())
    {
        // The shared cache is looked up with the skin added; a hit takes its image and pixel copy,
        // and a miss renders the grid and registers it.
        const auto renderedKey = renderedGridKey (key);
        auto& rendered = tamber::ShutdownOwned<RenderedGrids>::get();
        if (const auto* grid = rendered.find (renderedKey))
        {
            gridCache = grid->image;
            gridCopy = grid->copy;
        }
        else
        {
            paintGrid (scale);
            // A fresh copy for this grid, shared with any instance that later finds the grid in
            // the cache.
            gridCopy = std::make_shared<tamber::PhysicalPixelCopy>();
            rendered.add ({ renderedKey, gridCache, gridCopy });
        }
        gridCacheKey = key;
    }

    // The grid with the selected band's highlight: the same until the grid, the selection or a
    // crossover changes.
    const auto left = geometry.bandEdgeX (screen.selectedBand),
               right = geometry.bandEdgeX (screen.selectedBand + 1);
    if (left != baseLeft || right != baseRight || baseKey.isEmpty())
    {
        baseLeft = left;
        baseRight = right;
        // The exact edge values make any move of the selection or a crossover change the key.
        baseKey = key + "/" + exactText (left) + "," + exactText (right);
    }
    base.draw (g, screen.getLocalBounds(), baseKey, true,
               [&] (juce::Graphics& lg)
               {
                   // The grid goes first, then a gradient over the selected band's column, fading
                   // from 0.3 alpha at its top left to 0.14 at its bottom right.
                   tamber::snapToPhysicalPixels (lg, screen, gridCache, {}, scale, *gridCopy);
                   lg.setGradientFill (juce::ColourGradient (light.withAlpha (0.3f), left, 0.0f,
                                                             light.withAlpha (0.14f), right,
                                                             geometry.getPlotArea().getBottom(), false));
                   lg.fillRect (
                       juce::Rectangle<float> (left, 0.0f, right - left, geometry.getPlotArea().getHeight()));
               });
}

juce::String ScreenPainter::gridKeyFor (const GridInputs& inputs)
{
    return juce::String (inputs.width) + "x" + juce::String (inputs.height) + "@" +
           juce::String (inputs.scale, 2) + "/" + juce::String (inputs.range, 1);
}

juce::String ScreenPainter::renderedGridKey (const juce::String& gridKey)
{
    // Its labels take the skin's font.
    return gridKey + "/" + juce::String (tamber::currentPalette().skin);
}

void ScreenPainter::prepareGrid()
{
    // Only before the first paint; later grid changes are rendered during paint.
    if (! tamber::isAwaitingFirstPaint (screen))
        return;

    const auto scale = tamber::expectedPaintScale (screen, 2.0f, 4.0f);
    const GridInputs inputs { screen.getWidth(), screen.getHeight(), scale, tamber::getAnalyzerRange() };
    // Nothing to prepare when a grid with this key is already shared.
    if (tamber::ShutdownOwned<RenderedGrids>::get().find (renderedGridKey (gridKeyFor (inputs))) != nullptr)
        return;

    const auto area = geometry.getPlotArea();
    // A render is started again only when the area or the scale changed since the last one.
    if (! preparedBackdrop.isFor (area, scale))
        preparedBackdrop = { area, scale,
                             tamber::BackgroundRenders::start ([area, scale]
                                                               { return renderBackdrop (area, scale); }) };
}

juce::Image ScreenPainter::takeBackdrop (float scale)
{
    const auto area = geometry.getPlotArea();
    // The prepared render is taken at most once; when it was made for another area or scale, the
    // backdrop is rendered here instead.
    const auto prepared = std::exchange (preparedBackdrop, {});
    return prepared.isFor (area, scale) ? prepared.image.get() : renderBackdrop (area, scale);
}

void ScreenPainter::paintGrid (float scale)
{
    const auto plotW = geometry.getPlotArea().getWidth(), plotH = geometry.getPlotArea().getHeight();
    gridCache = takeBackdrop (scale);
    juce::Graphics g (gridCache);
    g.addTransform (juce::AffineTransform::scale (scale));

    for (const auto f : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
    {
        // Rounded to a pixel centre, so each one-pixel guide falls on a single column.
        const auto x = (float) juce::roundToInt (geometry.xForHz (f)) + 0.5f;
        tamber::drawDottedGuide (g, { x, 10.0f, x, plotH - 26.0f }, 0.11f);
    }

    const auto range = tamber::getAnalyzerRange();
    const auto top = geometry.getAnalyzerTopDb();
    // A set analyzer range spans that many dB below the top; otherwise the bottom follows the
    // geometry.
    const auto bottom = range > 0.0f ? top - range : geometry.getAnalyzerBottomDb();
    for (const auto level : { -24, -48, -72 })
    {
        // Linear between the top and bottom dB: with +9.1 and -82.3 dB over 300 px, -24 dB lands
        // near y 109 and is skipped, while -48 dB lands near 188 and -72 dB near 266, and both are
        // drawn.
        const auto y = geometry.getPlotArea().getY() + (top - (float) level) * plotH / (top - bottom);
        // Keeps guides clear of the band labels above y 136 and of the frequency labels at the
        // bottom.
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
        drawLabel (g, text, juce::jlimit (12.0f, plotW - 14.0f, geometry.xForHz (f)), plotH - 3.0f, 0.55f,
                   14.0f, juce::Justification::horizontallyCentred, 2, -noLimit, noLimit);

    tamber::drawGridLine (g, plotW - 1.0f, 0.0f, plotH);
}

void ScreenPainter::paintOverChildren (juce::Graphics& g)
{
    // A frame's repaint is many small rectangles: each is painted by itself, so that a path crossing
    // several of them is not clipped to all of them at once.
    tamber::paintEachClipRectangle (g,
                                    [this] (juce::Graphics& rg, juce::Rectangle<int>)
                                    {
                                        // Dimming goes under the labels and handles, in this order
                                        // within each rectangle.
                                        paintDimming (rg);
                                        paintBandLabels (rg);
                                        paintHandles (rg);
                                    });
}

void ScreenPainter::paintDimming (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved (g);
    tamber::excludeWholePixelRectangles (g, screen.coveredArea);
    g.setColour (juce::Colours::black.withAlpha (0.36f));
    // Every band but the selected one is darkened.
    for (int band = 0; band < numBands; ++band)
        if (band != screen.selectedBand)
            tamber::fillRectInRuns (
                g, juce::Rectangle<float> (geometry.bandEdgeX (band), 0.0f,
                                           geometry.bandEdgeX (band + 1) - geometry.bandEdgeX (band),
                                           geometry.getPlotArea().getHeight()));
}

void ScreenPainter::paintBandLabels (juce::Graphics& g)
{
    auto anySolo = false;
    for (int band = 0; band < numBands; ++band)
        anySolo = anySolo || parameters.isSoloed (band);

    const auto minX = 4.0f, maxX = geometry.getPlotArea().getRight() - 4.0f;
    const auto plotH = geometry.getPlotArea().getHeight();

    for (int i = 0; i < numBands; ++i)
    {
        const auto left = geometry.bandEdgeX (i), right = geometry.bandEdgeX (i + 1);
        const auto centre = (left + right) / 2.0f;
        const auto soloed = parameters.isSoloed (i), bypassed = parameters.isBypassed (i);
        const auto silenced = anySolo && ! soloed;

        // A bypassed band shows no bar; the shown length is used so the bar matches the areas
        // takeMoved reports.
        const auto length = bypassed ? 0.0f : meters.getShown (i).barLength;
        const juce::Rectangle<float> bar (left + 8.0f, ScreenMeters::barTop, right - left - 16.0f, length);
        if (bar.getWidth() > 1.0f && bar.getHeight() > 0.3f)
        {
            g.setGradientFill (juce::ColourGradient (light.withAlpha (0.26f), 0.0f, ScreenMeters::barTop,
                                                     light.withAlpha (0.08f), 0.0f,
                                                     ScreenMeters::barTop + length, false));
            tamber::fillRectInRuns (g, bar);
            g.setColour (tamber::colours::glassText);
            // A 1.5 px line marks the bar's lower end.
            g.fillRect (juce::Rectangle<float> (bar.getX(), ScreenMeters::barTop + length - 1.0f,
                                                bar.getWidth(), 1.5f));
        }

        // Bypass darkens more than being silenced by another band's solo; this stacks on
        // paintDimming for unselected bands.
        const auto dimmed = bypassed || silenced;
        if (dimmed)
        {
            g.setColour (juce::Colours::black.withAlpha (bypassed ? 0.34f : 0.26f));
            tamber::fillRectInRuns (g, juce::Rectangle<float> (left, 0.0f, right - left, plotH));
        }

        // A soloed band gets a strip along its top and a faint outline.
        if (soloed)
        {
            g.setColour (tamber::colours::glassText.withAlpha (0.9f));
            g.fillRect (juce::Rectangle<float> (left + 1.0f, 0.0f, right - left - 2.0f, 2.5f));
            g.setColour (tamber::colours::glassText.withAlpha (0.35f));
            g.drawRect (juce::Rectangle<float> (left + 1.0f, 0.5f, right - left - 2.0f, plotH - 1.0f), 1.0f);
        }

        // Dimmed names are faintest; the selected or soloed name is full strength.
        const auto nameAlpha = dimmed ? 0.3f : (i == screen.selectedBand || soloed) ? 1.0f : 0.6f;
        drawLabel (g, bandCaptions[i], centre, 104.0f, nameAlpha, 15.0f,
                   juce::Justification::horizontallyCentred, 3, minX, maxX);

        const auto statusAlpha = (bypassed || soloed) ? 1.0f : silenced ? 0.3f : 0.55f;
        drawLabel (g, meters.getStatusText (i), centre, 120.0f, statusAlpha, 13.0f,
                   juce::Justification::horizontallyCentred, 2, minX, maxX);
    }
}

void ScreenPainter::paintHandles (juce::Graphics& g)
{
    const auto isHot = [this] (ScreenHandle h) { return handles.getHover() == h || handles.getDrag() == h; };

    for (int i = 0; i < numBands; ++i)
    {
        // Bypassed bands get no threshold line or tick here; their diamonds are still drawn
        // further down.
        if (parameters.isBypassed (i))
            continue;
        const auto left = geometry.bandEdgeX (i) + 8.0f, right = geometry.bandEdgeX (i + 1) - 8.0f;
        if (right - left < 2.0f)
            continue;

        const auto threshold = geometry.getThresholdDb (i);
        const auto y = geometry.yForDb (threshold);
        // Hot handles are brightest, then the selected band's, then the rest.
        const auto alpha = isHot ({ Kind::threshold, i }) ? 0.95f : i == screen.selectedBand ? 0.7f : 0.35f;
        tamber::drawDashedGuide (g, { left, y, right, y }, alpha, 4.0f, 3.0f);

        const auto level = meters.getShown (i).levelDb;
        if (meters.showsTick (i, level))
        {
            // Brighter when the level is above the threshold, the side that takeMoved watches.
            g.setColour (tamber::colours::glassText.withAlpha (level > threshold ? 0.85f : 0.35f));
            g.fillRect (juce::Rectangle<float> (
                (left + right) / 2.0f - 11.0f,
                juce::jmax (geometry.yForDb (level), geometry.yForDb (0.0f)) - 1.0f, 22.0f, 2.0f));
        }
    }

    for (int j = 0; j < numCrossovers; ++j)
    {
        const auto hot = isHot ({ Kind::crossover, j });
        const auto w = hot ? 2.0f : 1.4f;
        const auto x = geometry.xForHz (geometry.getDrawnCrossoverHz (j));
        g.setColour (tamber::colours::glassText.withAlpha (hot ? 1.0f : 0.8f));
        // From 8 px down to 26 px above the plot bottom, the span the hit test uses for crossover
        // lines.
        g.fillRect (juce::Rectangle<float> (x - w / 2.0f, 8.0f, w,
                                            geometry.getPlotArea().getBottom() - 26.0f - 8.0f));
    }

    for (int band = 0; band < numBands; ++band)
        drawThresholdDiamond (g, geometry.thresholdHandle (band), band == screen.selectedBand,
                              isHot ({ Kind::threshold, band }));

    // Circles are drawn after the diamonds, so they lie on top, in the order the hit test prefers
    // them.
    for (int j = 0; j < numCrossovers; ++j)
        tamber::drawDragHandle (g, geometry.crossoverHandle (j), 0, 7.0f, isHot ({ Kind::crossover, j }), {},
                                0.0f);

    paintHandleReadout (g);
}

void ScreenPainter::paintHandleReadout (juce::Graphics& g)
{
    const auto plotH = geometry.getPlotArea().getHeight();
    const auto active = handles.getActive();
    const auto minX = 4.0f, maxX = geometry.getPlotArea().getRight() - 4.0f;
    if (active.kind == Kind::threshold)
    {
        const auto centre = geometry.thresholdHandle (active.index);
        // For instance "THRESH  −12.0 dB", right-aligned 14 px left of the diamond's centre.
        const auto text = "THRESH  " + ScreenMeters::decibelText (geometry.getThresholdDb (active.index));
        const auto x = centre.x - 14.0f;

        // Above the diamond, unless it would meet a band's status line there (thresholds near 0 dB):
        // then as far below it.
        const auto meetsStatus = [&] (float baseline)
        {
            const auto area = labelArea (text, x, baseline, 13.0f, juce::Justification::right, 3, minX, maxX);
            for (int band = 0; band < numBands; ++band)
                if (area.intersects (meters.statusArea (band, meters.getStatusText (band))))
                    return true;
            return false;
        };
        auto y = centre.y - 10.0f;
        if (meetsStatus (y))
        {
            const auto& font = labelFonts.get (13.0f, 3);
            // Moves the baseline as far below the centre as it sat above, plus the text's own
            // height.
            y = centre.y + 10.0f + font.getAscent() - font.getDescent();
        }
        drawLabel (g, text, x, y, 0.95f, 13.0f, juce::Justification::right, 3, minX, maxX);
    }
    else if (active.kind == Kind::crossover)
    {
        const auto f = geometry.getDrawnCrossoverHz (active.index);
        const auto x = geometry.xForHz (f);
        const auto y = ScreenGeometry::circleHeight * plotH - 10.0f;
        // The readout goes right of the line when at least 80 px remain, else to its left.
        if (geometry.getPlotArea().getRight() > x + 80.0f)
            drawLabel (g, OstrelScreen::frequencyReadout (f), x + 13.0f, y, 0.95f, 13.0f,
                       juce::Justification::left, 3, minX, maxX);
        else
            drawLabel (g, OstrelScreen::frequencyReadout (f), x - 13.0f, y, 0.95f, 13.0f,
                       juce::Justification::right, 3, minX, maxX);
    }
}

void ScreenPainter::drawThresholdDiamond (juce::Graphics& g, juce::Point<float> centre, bool selected,
                                          bool hot)
{
    // Selected 7 px, otherwise 5.5, and 1.2 times larger when hot: 8.4 or 6.6.
    const auto s = (selected ? 7.0f : 5.5f) * (hot ? 1.2f : 1.0f);
    const auto m = (selected || hot) ? 1.0f : 0.7f;

    const auto reach = s + 2.5f + 1.0f;
    // Skips the paths when the clip misses the outer glow's box.
    if (! g.clipRegionIntersects (juce::Rectangle<float> (2.0f * reach, 2.0f * reach)
                                      .withCentre (centre)
                                      .getSmallestIntegerContainer()))
        return;

    // Three layers: a glow 2.5 px wider, a halo 1 px wider, then the core.
    g.setColour (light.withAlpha ((hot ? 0.14f : 0.08f) * m));
    g.fillPath (diamond (centre, s + 2.5f));
    g.setColour (light.withAlpha ((hot ? 0.25f : 0.16f) * m));
    g.fillPath (diamond (centre, s + 1.0f));
    g.setColour ((selected || hot) ? tamber::colours::glassText
                                   : juce::Colour (225, 225, 232).withAlpha (0.75f));
    g.fillPath (diamond (centre, s));
}

void ScreenPainter::drawLabel (juce::Graphics& g, const juce::String& text, float x, float y, float alpha,
                               float size, int justification, int weight, float minX, float maxX)
{
    const auto& font = labelFonts.get (size, weight);

    // Nothing to lay out where the clip does not reach the line's rows (glyphs snapped to pixels and
    // antialiased stay within a few pixels of its ascent and descent).
    const auto rows = juce::Rectangle<float>::leftTopRightBottom (
                          juce::jmax (minX, -1.0e6f) - 4.0f, y - font.getAscent() - 4.0f,
                          juce::jmin (maxX, 1.0e6f) + 4.0f, y + font.getDescent() + 4.0f)
                          .getSmallestIntegerContainer();
    if (! g.clipRegionIntersects (rows))
        return;

    const auto area = labelArea (text, x, y, size, justification, weight, minX, maxX);
    g.setFont (font);
    g.setColour (tamber::colours::guide.withAlpha (alpha));
    // Justification and clamping are already in the area, so the text is drawn left-aligned at its
    // rounded x and baseline.
    tamber::drawTextLinePixelAligned (g, text, (float) juce::roundToInt (area.getX()),
                                      (float) juce::roundToInt (y), juce::Justification::left);
}

juce::Rectangle<float> ScreenPainter::labelArea (const juce::String& text, float x, float y, float size,
                                                 int justification, int weight, float minX, float maxX) const
{
    const auto& font = labelFonts.get (size, weight);
    const auto w = std::ceil (font.getStringWidthFloat (text));

    if (justification == juce::Justification::horizontallyCentred)
        x -= w / 2.0f;
    else if (justification == juce::Justification::right)
        x -= w;
    // Text wider than the room is pinned at minX; otherwise it is kept inside: a 60 px label at x
    // 670 with maxX 696 moves to 636.
    x = juce::jlimit (minX, juce::jmax (minX, maxX - w), x);
    return { x, y - font.getAscent(), w, font.getAscent() + font.getDescent() };
}
} // namespace ostrel
