/*
 * A level meter strip showing two channel bars with peak-hold lines, clip lamps, a max-level
 * readout and a column of knobs. A vblank callback drives updateMeter, which advances the
 * ballistics from the meter source and compares a Shown snapshot with the last one. repaintChanges
 * then repaints only the bar, hold, lamp or readout areas that changed. paint draws the static
 * body through a cache keyed by finish, bounds, skin and scale, then the live parts on top.
 * levelToY and the repaint areas read meterArea and readoutArea, which resized sets.
 */
#include "widgets/OutputStrip.h"

#include "editor/paint/ClipRectanglePainting.h"
#include "editor/paint/Colours.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/PaintScale.h"
#include "editor/paint/Panels.h"
#include "editor/paint/PlatePainter.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/TextTransforms.h"
#include "editor/paint/UiSettings.h"
#include "editor/platform/RunFills.h"
#include "widgets/Knob.h"

#include <cmath>

namespace tamber::vesk
{
namespace
{
    // Layout in component pixels (design units x 0.8).
    constexpr float barX[] = { 30.4f, 50.4f };
    // Levels at or below barFloorDb draw no bar and no hold line. plateSeed is passed to both
    // preparePlate and drawPlate so the two calls agree.
    constexpr float barWidth = 14.4f;
    constexpr float lampX[] = { 37.6f, 57.6f };
    constexpr float lampY = 68.8f;
    constexpr float lampRadius = 2.6f;
    constexpr float scaleInset = 4.8f; // between the meter window's edges and the scale's ends
    constexpr float barFloorDb = -60.0f;
    constexpr int plateSeed = 37;

    const juce::Colour textInk { 0xfff2f2f5 };

    // Layers, from the bottom: a shadow 1 px down, a light bezel, a red glow reaching 3.5 r when
    // lit, then the lens.
    void paintLamp (juce::Graphics& g, juce::Point<float> c, float r, bool lit)
    {
        const auto circle = [c] (float diameter)
        { return juce::Rectangle<float> (diameter, diameter).withCentre (c); };
        const auto red = colours::clipRed;

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillEllipse (circle (2.8f * r).translated (0.0f, 1.0f));
        g.setColour (juce::Colour (0xffb9b9be));
        g.fillEllipse (circle (2.6f * r));

        if (lit)
        {
            g.setGradientFill (juce::ColourGradient (red.withAlpha (0.5f), c, red.withAlpha (0.0f),
                                                     c.translated (3.5f * r, 0.0f), true));
            g.fillEllipse (circle (7.0f * r));
        }

        // The lens gradient is centred 1 px up and left of the lamp and reaches r right and down,
        // so it reads as lit from above.
        juce::ColourGradient lens (
            lit ? red.brighter (0.6f) : juce::Colour (0xff58585e), c.translated (-1.0f, -1.0f),
            lit ? red.darker (0.4f) : juce::Colour (0xff141416), c.translated (r, r), true);
        lens.addColour (0.4, lit ? red : juce::Colour (0xff2c2c30));
        g.setGradientFill (lens);
        g.fillEllipse (circle (2.0f * r));
    }

    void drawClipLamp (juce::Graphics& g, juce::Point<float> centre, float r)
    {
        paintLamp (g, centre, r, true);
    }
    void drawLamp (juce::Graphics& g, juce::Point<float> centre, float r) { paintLamp (g, centre, r, false); }

    /** Shading across a bar like a glass tube. */
    juce::ColourGradient barGlassGradient (float x, float width, float opacity)
    {
        // Dark edges with a white band at 36% and a clear strip at 58%. opacity scales every stop.
        const juce::Colour ink (16, 14, 24);
        juce::ColourGradient gradient (ink.withAlpha (0.34f * opacity), x, 0.0f,
                                       ink.withAlpha (0.42f * opacity), x + width, 0.0f, false);
        gradient.addColour (0.16, ink.withAlpha (0.08f * opacity));
        gradient.addColour (0.36, juce::Colours::white.withAlpha (0.16f * opacity));
        gradient.addColour (0.58, ink.withAlpha (0.0f));
        gradient.addColour (0.84, ink.withAlpha (0.18f * opacity));
        return gradient;
    }

    /** Snaps a y to the physical pixel rows of the scale. */
    struct PixelRows
    {
        float scale;
        // E.g. scale 2: y = 10.3 → 20.6 → 21 → 10.5.
        float operator() (float y) const { return std::round (y * scale) / scale; }
    };

    PixelRows pixelRows (juce::Graphics& g)
    {
        return { juce::jmax (0.5f, g.getInternalContext().getPhysicalPixelScaleFactor()) };
    }
} // namespace

OutputStrip::OutputStrip (LevelMeterSource& meterToRead, std::vector<Knob*> knobsToShow,
                          const juce::String& captionText)
    : meter (meterToRead)
    , knobs (std::move (knobsToShow))
    , caption (captionText)
{
    // The callback captures this and feeds each frame's timestamp to updateMeter.
    vblank.emplace (*this, [this] (double timestamp) { updateMeter (timestamp); });
    for (auto* knob : knobs)
        addAndMakeVisible (knob);
    setHelp (*this, "Output: peak meter. Click it to reset the peak and the clip lamps");
}

// Resets vblank before the other members are destroyed, so its callback, which captures this, is
// torn down first.
OutputStrip::~OutputStrip() { vblank.reset(); }

float OutputStrip::levelToY (float db) const
{
    // 0 to -24 dB fill the top 62% of the scale and -24 to -60 the remaining 38%. E.g. -12 → 0.31
    // and -42 → 0.62 + 0.5 × 0.38 = 0.81. Anything below -60 clamps to the bottom.
    auto t = db > -24.0f ? -db / 24.0f * 0.62f : 0.62f + (-db - 24.0f) / 36.0f * 0.38f;
    t = juce::jlimit (0.0f, 1.0f, t);
    // The scale's ends sit scaleInset inside the meter window.
    return meterArea.getY() + scaleInset + (meterArea.getHeight() - 2.0f * scaleInset) * t;
}

juce::ColourGradient OutputStrip::meterGradient (float alpha) const
{
    const auto x = meterArea.getCentreX();
    const auto bottom = levelToY (-60.0f), top = levelToY (0.0f);
    juce::ColourGradient gradient (juce::Colour (0xff6e6a80).withMultipliedAlpha (alpha), x, bottom,
                                   juce::Colour (0xfff6f4fa).withMultipliedAlpha (alpha), x, top, false);
    // The middle stops are skipped when the scale is 1 px tall or less, so at() never divides by a
    // near-zero height.
    if (bottom - top > 1.0f)
    {
        // Turns a dB level into a gradient position measured from the bottom. E.g. -24 → 0.38 and
        // -9 → about 0.77.
        const auto at = [&] (float db) { return (double) ((bottom - levelToY (db)) / (bottom - top)); };
        gradient.addColour (at (-24.0f), juce::Colour (0xffa6a2b6).withMultipliedAlpha (alpha));
        gradient.addColour (at (-9.0f), juce::Colour (0xffd6d3e0).withMultipliedAlpha (alpha));
    }
    return gradient;
}

juce::Rectangle<int> OutputStrip::getMeterRegion() const
{
    // The union of the meter and readout areas, or whichever of them is not empty.
    auto region = meterArea.isEmpty()     ? readoutArea
                  : readoutArea.isEmpty() ? meterArea
                                          : meterArea.getUnion (readoutArea);
    // Widened 4 px left, right and below, and extended up to y = 0. The lamps, their glow and the
    // bar edges fall inside it.
    region = region.withTrimmedLeft (-4.0f).withTrimmedRight (-4.0f).withTrimmedBottom (-4.0f).withTop (0.0f);
    return region.getSmallestIntegerContainer();
}

OutputStrip::Shown OutputStrip::currentlyShown() const
{
    Shown s;
    // Levels are clamped to the floor, so every level below -60 compares equal and causes no
    // repaint. maxDb is clamped at -100, where the readout shows "-".
    for (size_t c = 0; c < 2; ++c)
    {
        const auto& channel = getChannel ((int) c);
        s.barDb[c] = juce::jmax (channel.levelDb, barFloorDb);
        s.holdDb[c] = juce::jmax (channel.holdDb, barFloorDb);
        s.clipped[c] = channel.clipped;
    }
    s.maxDb = juce::jmax (getMaxDb(), -100.0f);
    return s;
}

void OutputStrip::updateMeter (double timestampSeconds)
{
    ballistics.update (meter, frameDelta.next (timestampSeconds));

    const auto now = currentlyShown();
    // shown starts empty, so the first frame repaints the whole meter region.
    if (shown != now)
    {
        repaintChanges (shown, now);
        shown = now;
    }
}

void OutputStrip::repaintChanges (const std::optional<Shown>& before, const Shown& now)
{
    const auto region = getMeterRegion();
    if (! before.has_value())
    {
        repaint (region);
        return;
    }

    // Each part of the meter region repaints only when what it shows changed. The areas reach 2 px past
    // what paint draws there: bar edges and hold lines are snapped to physical pixel rows.
    juce::RectangleList<int> changed;
    const auto add = [&] (juce::Rectangle<float> r)
    { changed.add (r.expanded (2.0f).getSmallestIntegerContainer().getIntersection (region)); };
    const auto bottom = meterArea.getBottom() - scaleInset;
    // A level at or below the floor maps to the bar's bottom, where no bar is drawn.
    const auto barTopY = [&] (float db) { return db > barFloorDb ? levelToY (db) : bottom; };

    for (size_t c = 0; c < 2; ++c)
    {
        const auto x = barX[c];
        if (before->barDb[c] != now.barDb[c])
        {
            // Covers the band between the old and new bar tops. The extra 1 px covers the
            // highlight line at the top.
            const auto a = barTopY (before->barDb[c]), b = barTopY (now.barDb[c]);
            add (juce::Rectangle<float>::leftTopRightBottom (x, juce::jmin (a, b), x + barWidth,
                                                             juce::jmax (a, b) + 1.0f));
        }
        // Both the old and the new hold line are repainted, erasing one and drawing the other.
        if (before->holdDb[c] != now.holdDb[c])
            for (const auto db : { before->holdDb[c], now.holdDb[c] })
                if (db > barFloorDb)
                    add ({ x, levelToY (db) - 0.75f, barWidth, 1.5f });
        // The 7 r square covers the lit lamp's glow.
        if (before->clipped[c] != now.clipped[c])
            add (juce::Rectangle<float> (7.0f * lampRadius, 7.0f * lampRadius)
                     .withCentre ({ lampX[c], lampY }));
    }
    if (before->maxDb != now.maxDb)
        add (readoutArea);

    for (const auto& r : changed)
        repaint (r);
}

void OutputStrip::mouseDown (const juce::MouseEvent&)
{
    // Clearing the peaks changes the readout, hold lines and lamps, so the whole strip repaints.
    ballistics.resetPeaks();
    repaint();
}

void OutputStrip::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto n = (int) knobs.size();
    // Uses the same finish and seed that paintBody passes to drawPlate.
    preparePlate (*this, getLocalBounds(), static_cast<int> (finish ? finish() : Finish::purple), plateSeed);

    readoutArea = { w / 2.0f - 26.4f, 32.8f, 52.8f, 20.8f };
    // Knob stack height in design units: 171 for the first knob, 127 for each extra one, 40 with
    // none. E.g. two knobs give 298, so the meter is h − 83.2 − 238.4 tall.
    const auto knobsHeight = n >= 1 ? (float) (n - 1) * 127.0f + 171.0f : 40.0f;
    meterArea = { 25.6f, 83.2f, 44.0f, h - 83.2f - 0.8f * knobsHeight };

    auto bottom = h - 14.4f;
    // Knobs are placed bottom-up from h − 14.4 in steps of 101.6 (127 × 0.8), so the last knob is
    // the lowest. Each is 60×86 and centred.
    for (auto knob = knobs.rbegin(); knob != knobs.rend(); ++knob)
    {
        (*knob)->setBounds (juce::roundToInt (w / 2.0f - 30.0f), juce::roundToInt (bottom - 85.6f), 60, 86);
        bottom -= 101.6f;
    }
}

void OutputStrip::paint (juce::Graphics& g)
{
    // Purple when no finish callback is set.
    const auto f = finish ? finish() : Finish::purple;

    // The body changes only with the finish, the size, the skin and the scale its plate renders at; its
    // key is built again only when one of them changed.
    const BodyKey key { static_cast<int> (f), getLocalBounds(), currentPalette().skin,
                        stablePaintScale (g, *this, 2.0f, 4.0f) };
    // The key text is rebuilt only when the key changes or is still empty.
    if (key != bodyKey || bodyKeyText.isEmpty())
    {
        bodyKey = key;
        bodyKeyText = juce::String (key.finish) + "/" + key.bounds.toString() + "/" +
                      juce::String (key.skin) + "@" + juce::String (key.scale);
    }
    body.draw (g, getLocalBounds(), bodyKeyText, false,
               [this, f] (juce::Graphics& lg) { paintBody (lg, f); });

    const auto maxDb = ballistics.getMaxDb();
    // The readout text is rebuilt only when the max level changes. At or below -100 it shows "-";
    // otherwise one decimal, e.g. "-6.0".
    if (maxDb != readoutDb || readoutText.isEmpty())
    {
        readoutDb = maxDb;
        readoutText = maxDb > -100.0f ? withTypographicMinus (juce::String (maxDb, 1)) : "-";
    }
    drawValueWithUnit (g, readoutArea, readoutText, 13.5f, {}, 1.0f, false,
                       maxDb >= PeakHoldMeter::clipDb ? colours::clipRed : colours::glassText);

    for (int c = 0; c < 2; ++c)
        if (getChannel (c).clipped)
            drawClipLamp (g, { lampX[c], lampY }, lampRadius);

    const auto snap = pixelRows (g);
    // Bar edges are snapped to physical rows, which is why the repaint areas reach 2 px past them.
    const auto bottom = snap (meterArea.getBottom() - scaleInset);
    for (int c = 0; c < 2; ++c)
    {
        const auto& channel = getChannel (c);
        const auto x = barX[c];
        if (channel.levelDb > barFloorDb)
        {
            const auto top = snap (levelToY (channel.levelDb));
            const juce::Rectangle<float> bar (x, top, barWidth, bottom - top);
            g.setGradientFill (meterGradient (1.0f));
            fillRectInRuns (g, bar);
            g.setGradientFill (barGlassGradient (x, barWidth, 1.0f));
            g.fillRect (bar);
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            // The highlight line along the bar's top is exactly one physical pixel tall.
            g.fillRect (juce::Rectangle<float> (x, top, barWidth, 1.0f / snap.scale));
        }
        if (channel.holdDb > barFloorDb)
        {
            const auto y = snap (levelToY (channel.holdDb));
            g.setColour (channel.holdDb >= PeakHoldMeter::clipDb ? colours::clipRed
                                                                 : juce::Colours::white.withAlpha (0.95f));
            // The hold line is 1.5 px tall and centred on the snapped level.
            g.fillRect (juce::Rectangle<float> (x, y - 0.75f, barWidth, 1.5f));
        }
    }
}

void OutputStrip::paintBody (juce::Graphics& g, Finish f)
{
    const auto w = (float) getWidth();
    drawPlate (plateCache, g, *this, getLocalBounds(), static_cast<int> (f), plateSeed);

    // A dark radial patch behind the engraved caption.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), w / 2.0f, 24.0f,
                                             juce::Colours::black.withAlpha (0.0f), w / 2.0f + 32.0f, 24.0f,
                                             true));
    g.fillRect (juce::Rectangle<float> (w / 2.0f - 32.0f, 14.4f, 64.0f, 17.6f));
    drawEngravedCaption (g, caption, w / 2.0f, 27.2f, 11.5f, 0.92f, 65.6f);

    paintGlassPanel (g, readoutArea, f);
    for (const auto x : lampX)
        drawLamp (g, { x, lampY }, lampRadius);
    paintGlassPanel (g, meterArea, f);

    static const std::vector<int> marksTall { 0, 3, 6, 9, 12, 18, 24, 36, 48, 60 };
    static const std::vector<int> marksMedium { 0, 3, 6, 12, 18, 24, 36, 60 };
    static const std::vector<int> marksShort { 0, 6, 12, 24, 60 };
    // The mark set is chosen by height in design units (meter px / 0.8): over 300 tall, over 260
    // medium, otherwise short. E.g. 238.4 px → 298 → medium.
    const auto designHeight = meterArea.getHeight() / 0.8f;
    const auto& marks = designHeight > 300.0f ? marksTall : designHeight > 260.0f ? marksMedium : marksShort;

    g.setFont (isCurrentSkin (Skin::black) ? condensedFont (11.0f, 3, true) : geistFont (11.88f, 3, true));
    const auto labelWidth = meterArea.getX() - 5.0f;
    for (const auto m : marks)
    {
        const auto y = levelToY ((float) -m);
        const auto text = juce::String (m);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // A dark copy 0.6 px lower acts as the label's shadow. The 0 dB label is drawn brighter
        // than the rest.
        drawTextPixelAligned (g, text, { 0.0f, y - 5.4f, labelWidth, 11.0f },
                              juce::Justification::centredRight, true);
        g.setColour (textInk.withAlpha (m == 0 ? 0.9f : 0.6f));
        drawTextPixelAligned (g, text, { 0.0f, y - 6.0f, labelWidth, 11.0f },
                              juce::Justification::centredRight, true);
        g.setColour (textInk.withAlpha (0.35f));
        // A short tick just left of the meter window at each mark.
        g.fillRect (juce::Rectangle<float> (meterArea.getX() - 3.5f, y - 0.4f, 2.5f, 0.8f));
    }

    const auto snap = pixelRows (g);
    // Each empty track is drawn with the meter gradient at 7%, so the live bars in paint cover it
    // exactly.
    const auto top = snap (meterArea.getY() + scaleInset), bottom = snap (meterArea.getBottom() - scaleInset);
    for (const auto x : barX)
    {
        const juce::Rectangle<float> track (x, top, barWidth, bottom - top);
        g.setGradientFill (meterGradient (0.07f));
        g.fillRect (track);
        g.setGradientFill (barGlassGradient (x, barWidth, 0.5f));
        g.fillRect (track);
    }

    // Channel labels under the meter, centred on each channel's lamp x.
    drawEngravedCaption (g, "L", lampX[0], meterArea.getBottom() + 14.4f, 9.0f, 0.7f, 0.0f);
    drawEngravedCaption (g, "R", lampX[1], meterArea.getBottom() + 14.4f, 9.0f, 0.7f, 0.0f);
}
} // namespace tamber::vesk
