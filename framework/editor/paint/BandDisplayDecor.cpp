/*
 * Paints the band display's rings backdrop and its draggable handles. The backdrop fills
 * near-black, strokes faint ellipses around a point outside the area and darkens it with a
 * vignette. A handle first checks that its outline and label reach the clip. It then draws a
 * diamond or a circle, with either a metal centre or a text label.
 */
#include "editor/paint/BandDisplayDecor.h"

#include "editor/paint/Colours.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/Textures.h"

#include <cmath>

namespace tamber
{
namespace
{
    // Vertices at top, right, bottom and left, each halfDiagonal away from the centre.
    juce::Path diamond (juce::Point<float> c, float halfDiagonal)
    {
        juce::Path path;
        path.startNewSubPath (c.x, c.y - halfDiagonal);
        path.lineTo (c.x + halfDiagonal, c.y);
        path.lineTo (c.x, c.y + halfDiagonal);
        path.lineTo (c.x - halfDiagonal, c.y);
        path.closeSubPath();
        return path;
    }

    juce::Rectangle<float> squareAround (juce::Point<float> c, float side)
    {
        return juce::Rectangle<float> (side, side).withCentre (c);
    }
} // namespace

void paintRingsBackdrop (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (colours::nearBlack);
    g.fillRect (r);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (r.toNearestInt());

    // The centre lies a quarter width left of the area and 1.9 heights below its top, so only the
    // upper arcs of the rings cross the area.
    const juce::Point<float> centre (r.getX() - 0.25f * r.getWidth(), r.getY() + 1.9f * r.getHeight());
    const auto placement = juce::AffineTransform::rotation (-0.12f).translated (centre);
    const juce::Colour ringColour (0xffcdcdd4);

    for (int e = 0, radius = 300;; ++e)
    {
        juce::Path ring;
        ring.addEllipse (-1.5f * (float) radius, -(float) radius, 3.0f * (float) radius,
                         2.0f * (float) radius);
        // Alpha stays within 0.008 to 0.022, and stroke widths cycle through 3 to 9 (e = 1 gives
        // 9, e = 2 gives 8).
        g.setColour (ringColour.withAlpha (std::abs (std::sin (1.7f * (float) e)) * 0.014f + 0.008f));
        g.strokePath (ring, juce::PathStrokeType ((float) ((13 * e) % 7 + 3)), placement);

        // The radius grows by 9 to 31 per ring (300, 309, 332, ...), and the loop ends at the
        // first radius of 2200 or more.
        radius += (37 * e) % 23 + 9;
        if (radius >= 2200)
            break;
    }

    // Radial vignette: clear at the point half across and 0.45 down, 70% near-black at the
    // distance of the top-left corner.
    g.setGradientFill (juce::ColourGradient (colours::nearBlack.withAlpha (0.0f),
                                             r.getX() + 0.5f * r.getWidth(), r.getY() + 0.45f * r.getHeight(),
                                             colours::nearBlack.withAlpha (0.7f), r.getX(), r.getY(), true));
    g.fillRect (r);
}

void drawDragHandle (juce::Graphics& g, juce::Point<float> c, int form, float size, bool active,
                     const juce::String& label, float labelSize)
{
    const auto k = active ? 1.2f : 1.0f;

    // Nothing to draw where the clip does not reach (the outline and its antialiasing, the label).
    const auto reach = (form == 1 ? 8.0f * size / 6.5f * k : k * size + 1.0f) + 2.0f;
    // Reach is the diamond's filled half-diagonal, or the circle's filled radius plus one, then 2
    // more for antialiasing; an active diamond of size 6.5 reaches 11.6.
    auto extent = squareAround (c, 2.0f * reach);
    if (label.isNotEmpty())
    {
        const auto h = labelSize > 0.0f ? labelSize : 2.0f * size;
        extent = extent.getUnion (
            juce::Rectangle<float> (c.x - h, c.y + 0.5f - 0.75f * h, 2.0f * h, 1.5f * h).expanded (2.0f));
    }
    if (! g.clipRegionIntersects (extent.getSmallestIntegerContainer()))
        return;

    if (form == 1)
    {
        // u scales the diamond so that its outline's half-diagonal equals size × k.
        const auto u = size / 6.5f;
        g.setColour (colours::nearBlack);
        g.fillPath (diamond (c, 8.0f * u * k));
        g.setColour (colours::glassText);
        g.strokePath (diamond (c, 6.5f * u * k), juce::PathStrokeType (1.5f));
        if (label.isEmpty())
        {
            // The metal gradient's square ignores k, so the gradient does not grow with an active
            // handle.
            g.setGradientFill (metalGradient (squareAround (c, 7.0f * u), 1.0f));
            g.fillPath (diamond (c, 3.2f * u * k));
        }
    }
    else
    {
        const auto radius = k * size;
        g.setColour (colours::nearBlack);
        // The fill reaches one unit past the outline on each side, beneath its stroke.
        g.fillEllipse (squareAround (c, 2.0f * radius + 2.0f));
        g.setColour (colours::glassText);
        g.drawEllipse (squareAround (c, 2.0f * radius), 1.5f);
        if (label.isEmpty())
        {
            const auto centreDisc = squareAround (c, 1.16f * radius);
            g.setGradientFill (metalGradient (centreDisc, 1.0f));
            g.fillEllipse (centreDisc);
        }
    }

    if (label.isEmpty())
        return;

    // The same box the clip check used: 2h wide, 1.5h tall, centred half a unit below the handle.
    const auto h = labelSize > 0.0f ? labelSize : 2.0f * size;
    g.setColour (colours::guide);
    g.setFont (condensedLabelFont (h, 3));
    drawTextPixelAligned (g, label, { c.x - h, c.y + 0.5f - 0.75f * h, 2.0f * h, 1.5f * h },
                          juce::Justification::centred, true);
}
} // namespace tamber
