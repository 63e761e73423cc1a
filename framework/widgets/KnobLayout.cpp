/*
 * Works out where a knob's dial, caption and value readout go, by skin. KnobLayout::of picks one
 * helper from the palette. The instrument and studio skins keep 36 px below the dial for two 17-px
 * text rows. The black skin stacks caption, dial, a gap and a 19-px value box.
 */
#include "widgets/KnobLayout.h"

namespace tamber
{
namespace
{
    KnobLayout instrumentLayout (Knob::Size size, int x, int y, int w, int h)
    {
        // The dial side is capped by size. E.g. w = 80, h = 120 and medium give min(84, 80, 70) =
        // 70.
        const auto limit = size == Knob::Size::large ? 100 : (size == Knob::Size::medium ? 70 : 52);
        const auto side = (float) juce::jmax (juce::jmin (juce::jmin (juce::jmax (h - 36, 0), w), limit), 0);

        KnobLayout layout;
        // The dial is centred horizontally. Vertically it is centred in the height left after the
        // dial, a 4-px gap and 36 px of text, and never placed above y.
        layout.dial = { (float) x + (float) w / 2.0f - side / 2.0f,
                        (float) y + juce::jmax (((float) h - side - 4.0f - 36.0f) / 2.0f, 0.0f), side, side };
        // The text rows start at x = 0 rather than at x.
        layout.caption = { 0, juce::roundToInt (layout.dial.getBottom() + 4.0f), w, 17 };
        layout.value = { 0, layout.caption.getY() + 17, w, 17 };
        return layout;
    }

    KnobLayout studioLayout (int x, int y, int w, int h)
    {
        const auto side = (float) juce::jmin (juce::jmax (h - 36, 0), w);
        // When h is under 36, the caption row shrinks to fit and the value row sits at the bottom
        // edge.
        const auto t = juce::jmin (h, 36);

        KnobLayout layout;
        layout.dial = { (float) x + ((float) w - side) / 2.0f,
                        (float) y + ((float) juce::jmax (h - 36, 0) - side) / 2.0f, side, side };
        layout.caption = { x, y + h - t, w, juce::jmin (t, 17) };
        layout.value = { x, layout.caption.getBottom(), w, 17 };
        return layout;
    }

    KnobLayout blackLayout (int x, int y, int w, int h)
    {
        // Top to bottom: the caption, the dial, a gap of 4 and the value box.
        const auto c = juce::jmin (h, 16);
        const auto r = h - c;
        const auto vw = juce::jmin (w - 4, 58);
        const auto vh = juce::jmin (r, 19);
        const auto r2 = r - vh;
        // The gap shrinks from 4 down to whatever height remains.
        const auto r3 = r2 - juce::jmin (r2, 4);
        const auto side = juce::jmin (r3, w, 64);

        KnobLayout layout;
        layout.caption = { x, y, w, c };
        layout.value = { x + (w - vw) / 2, y + c + r2 + (vh - 19) / 2, vw, 19 };
        layout.dial =
            juce::Rectangle<int> (x + (w - side) / 2, y + c + (r3 - side) / 2, side, side).toFloat();
        return layout;
    }
} // namespace

KnobLayout KnobLayout::of (const Palette& palette, Knob::Size size, bool compact, juce::Rectangle<int> bounds)
{
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    if (palette.isInstrumentSkin())
        return instrumentLayout (size, x, y, w, h);
    if (palette.isStudioSkin())
        return studioLayout (x, y, w, h);
    // A compact black knob gets only the value box, spanning all its bounds; dial and caption stay
    // empty.
    if (compact)
        return { {}, {}, bounds };
    return blackLayout (x, y, w, h);
}
} // namespace tamber
