/*
 * Paints the framework's small decorations: the widget set's glass panel, a raised key cap of the
 * instrument skin, and two keyboard-focus outlines. Each function draws straight into the given
 * Graphics and keeps no state between calls. The glass panel takes its colours from the finish's
 * glass table and clips its inner shadow and sheen to its rounded face, while the focus ring reads
 * the current palette.
 */
#include "editor/paint/Panels.h"

#include "editor/paint/Colours.h"
#include "editor/paint/GlassColours.h"
#include "editor/paint/Shadows.h"
#include "editor/paint/Skins.h"

namespace tamber
{
void paintGlassPanel (juce::Graphics& g, juce::Rectangle<float> r, vesk::Finish finish)
{
    const auto& t = glassColours (static_cast<int> (finish));
    // Negative widths and heights are clamped to zero, so the rounded rectangles and the clip path
    // below are built from a rectangle with no negative size.
    r = r.withSize (juce::jmax (r.getWidth(), 0.0f), juce::jmax (r.getHeight(), 0.0f));

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The rim is a half-black fill one unit larger on each side, with a corner one unit larger, so
    // it shows as a dark border around the face drawn next.
    g.fillRoundedRectangle (r.expanded (1.0f), 3.5f);

    g.setGradientFill (juce::ColourGradient::vertical (t[12], r.getY(), t[13], r.getBottom()));
    g.fillRoundedRectangle (r, 2.5f);

    {
        // The saved state limits the face clip to the inner shadow and sheen; the highlight line
        // at the end lies below the face and would be clipped away otherwise.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path glass;
        glass.addRoundedRectangle (r, 2.5f);
        g.reduceClipRegion (glass);

        juce::Path frame;
        frame.addRectangle (r.expanded (8.0f));
        // A rectangle 8 units larger with the rim cut out by even-odd winding, so its blurred
        // shadow only reaches in across the clipped face's edges as an inner shadow 2 units lower.
        frame.addRoundedRectangle (r.expanded (1.0f), 3.0f);
        frame.setUsingNonZeroWinding (false);
        drawShadowCached (g, frame, juce::Colours::black.withAlpha (0.9f), 6, { 0, 2 }, "glass");

        g.setGradientFill (juce::ColourGradient (
            juce::Colours::white.withAlpha (0.07f), r.getX(), r.getY(), juce::Colours::white.withAlpha (0.0f),
            r.getX() + 0.4f * r.getWidth(), r.getY() + 0.4f * r.getHeight(), false));
        g.fillRect (r);
    }

    g.setColour (t[3].withAlpha (0.22f));
    g.drawLine (r.getX() + 3.0f, r.getBottom() + 1.2f, r.getRight() - 3.0f, r.getBottom() + 1.2f, 0.8f);
}

void paintRaisedKey (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour colour,
                     float pressed)
{
    // The side's bottom stays at r.getBottom() + 3 while the cap sinks; e.g. r from y 10 to 30
    // with pressed 0.5 gives top 11.5 and side 33 - 11.5 = 21.5.
    const auto top = r.getY() + 3.0f * pressed;
    const auto side = juce::jmax (r.getBottom() + 3.0f - top, 0.0f);

    // Shadow, then the darker side, then the cap: each fill covers part of the one before, so the
    // order matters.
    g.setColour (juce::Colours::black.withAlpha (0.1f));
    g.fillRoundedRectangle (r.getX(), top + 1.0f, r.getWidth(), side, corner);

    g.setColour (colour.darker (0.32f));
    g.fillRoundedRectangle (r.getX(), top, r.getWidth(), side, corner);

    g.setColour (colour);
    g.fillRoundedRectangle (r.getX(), top, r.getWidth(), r.getHeight(), corner);

    // Light caps with perceived brightness above 0.6 get a stronger top highlight so that it still
    // shows on them.
    g.setColour (juce::Colours::white.withAlpha (colour.getPerceivedBrightness() > 0.6f ? 0.55f : 0.22f));
    g.fillRect (r.getX() + corner, top + 1.0f, r.getWidth() - 2.0f * corner, 1.0f);

    g.setColour (juce::Colours::black.withAlpha (0.13f));
    g.drawRoundedRectangle (r.getX() + 0.5f, top + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f, corner,
                            1.0f);
}

void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    const auto& p = currentPalette();
    g.setColour (p.isInstrumentSkin() ? p.text : p.accent.primary);
    g.drawRoundedRectangle (area.expanded (3.0f), corner + 3.0f, 2.0f);
}

void drawGlassFocusOutline (juce::Component& component, juce::Graphics& g, float corner)
{
    // Passing false checks only this component, not its children.
    if (! component.hasKeyboardFocus (false))
        return;

    const auto bounds = component.getLocalBounds().toFloat();
    g.setColour (colours::glassText);
    // The half-unit inset keeps the stroke mostly inside the bounds; width and height clamp at
    // zero for very small components.
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                            juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), corner, 1.5f);
}
} // namespace tamber
