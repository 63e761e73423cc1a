/*
 * Draws text with every glyph origin moved onto the physical pixel grid. Each path builds a
 * GlyphArrangement and passes it to drawGlyphsPixelAligned, which snaps it with the context's
 * physical scale and draws it. The fitting helpers first drop or tighten kerning and then squeeze
 * the font horizontally, with a floor on the squeeze. drawValueWithUnit and drawEngravedCaption
 * set the context's font and colour themselves and leave them changed.
 */
#include "editor/paint/TextPainters.h"

#include "editor/paint/Fonts.h"

#include <cmath>

namespace tamber
{
float roundedUpWidth (const juce::Font& font, const juce::String& text)
{
    // Rounding up makes fit tests lean toward "too wide": 40.2 counts as 41.
    return std::ceil (font.getStringWidthFloat (text));
}

float physicalPixelScale (juce::Graphics& g)
{
    // The floor keeps snapping from dividing by zero or a tiny scale.
    return juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f);
}

void snapGlyphsToPixels (juce::GlyphArrangement& glyphs, float pixelScale)
{
    // Clamped again for callers that pass their own scale.
    const auto s = juce::jmax (pixelScale, 0.25f);
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        auto& glyph = glyphs.getGlyph (i);
        const auto x = glyph.getLeft();
        const auto y = glyph.getBaselineY();
        // At scale 2, x = 10.3 becomes round(20.6) / 2 = 10.5, a move of 0.2; the baseline is
        // snapped the same way.
        glyph.moveBy (std::round (x * s) / s - x, std::round (y * s) / s - y);
    }
}

// Takes the arrangement by value, so the caller's own glyphs stay unsnapped; the callers here move
// theirs in.
void drawGlyphsPixelAligned (juce::Graphics& g, juce::GlyphArrangement glyphs)
{
    snapGlyphsToPixels (glyphs, physicalPixelScale (g));
    glyphs.draw (g);
}

void drawTextLinePixelAligned (juce::Graphics& g, const juce::String& text, float x, float baselineY,
                               juce::Justification justification)
{
    if (text.isEmpty())
        return;

    const auto& font = g.getCurrentFont();
    // Right is tested first, so it wins when both flags are set; any other justification leaves x
    // as given.
    if (justification.testFlags (juce::Justification::right))
        x -= font.getStringWidthFloat (text);
    else if (justification.testFlags (juce::Justification::horizontallyCentred))
        x -= 0.5f * font.getStringWidthFloat (text);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, x, baselineY);
    drawGlyphsPixelAligned (g, std::move (glyphs));
}

juce::Font fitFontToWidth (juce::Font font, const juce::String& text, float width)
{
    // Text that already fits keeps its font unchanged, including any positive kerning.
    if (roundedUpWidth (font, text) <= width)
        return font;

    // Keeps a negative kerning and drops only a positive one.
    font.setExtraKerningFactor (juce::jmin (font.getExtraKerningFactor(), 0.0f));
    const auto w = roundedUpWidth (font, text);
    if (w > width)
        font.setHorizontalScale (font.getHorizontalScale() * juce::jmax (width / w, 0.8f));
    return font;
}

void drawTextPixelAligned (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                           juce::Justification justification, bool useEllipsis)
{
    // Empty text, a non-positive area or an area outside the clip region draws nothing and costs
    // no layout.
    if (text.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f ||
        ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    const auto font = fitFontToWidth (g.getCurrentFont(), text, area.getWidth());

    juce::GlyphArrangement glyphs;
    // Laid out at the origin, cut at the area's width; justifyGlyphs then moves the glyphs into
    // the area.
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), useEllipsis);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                          area.getHeight(), justification);
    drawGlyphsPixelAligned (g, std::move (glyphs));
}

void drawFittedTextPixelAligned (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                 juce::Justification justification, int maximumLines,
                                 float minimumHorizontalScale)
{
    if (text.isEmpty() || area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    juce::GlyphArrangement glyphs;
    // addFittedText may wrap onto up to maximumLines lines and squeeze before the glyphs are
    // snapped.
    glyphs.addFittedText (g.getCurrentFont(), text, (float) area.getX(), (float) area.getY(),
                          (float) area.getWidth(), (float) area.getHeight(), justification, maximumLines,
                          minimumHorizontalScale);
    drawGlyphsPixelAligned (g, std::move (glyphs));
}

void drawValueWithUnit (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& value, float size,
                        const juce::String& unit, float alpha, bool leftAligned, juce::Colour valueColour)
{
    auto valueFace = valueFont (size, 3);
    auto unitFace = condensedLabelFont (0.72f * size, 2);

    float vw = 0.0f, uw = 0.0f;
    const auto measure = [&]
    {
        vw = roundedUpWidth (valueFace, value);
        // The unit width includes the 3-pixel gap that separates it from the value.
        uw = unit.isNotEmpty() ? roundedUpWidth (unitFace, unit) + 3.0f : 0.0f;
    };
    measure();

    // The positive-sum test stops empty strings from reaching the squeeze, which would divide by
    // zero when the area's width is zero or negative.
    if (vw + uw > area.getWidth() && vw + uw > 0.0f)
    {
        valueFace.setExtraKerningFactor (0.0f);
        unitFace.setExtraKerningFactor (0.0f);
        measure();
        if (vw + uw > area.getWidth())
        {
            // For example, 75 pixels in a 60-pixel area gives 0.8; 100 in 60 is held at 0.78 and
            // overflows the area.
            const auto squeeze = juce::jmax (area.getWidth() / (vw + uw), 0.78f);
            valueFace.setHorizontalScale (valueFace.getHorizontalScale() * squeeze);
            unitFace.setHorizontalScale (unitFace.getHorizontalScale() * squeeze);
            measure();
        }
    }

    const auto x = leftAligned ? area.getX() : area.getX() + area.getWidth() / 2.0f - (vw + uw) / 2.0f;
    // Puts the baseline where the ascent-plus-descent box is centred vertically in the area.
    const auto y =
        area.getY() + area.getHeight() / 2.0f + (valueFace.getAscent() - valueFace.getDescent()) / 2.0f;

    g.setFont (valueFace);
    g.setColour (valueColour.withAlpha (alpha));
    drawTextLinePixelAligned (g, value, std::round (x), std::round (y), juce::Justification::left);

    if (unit.isNotEmpty())
    {
        g.setFont (unitFace);
        // The unit uses a fixed colour, not valueColour, at the same alpha.
        g.setColour (juce::Colour (0xffc4c4cc).withAlpha (alpha));
        drawTextLinePixelAligned (g, unit, std::round (x + vw + 3.0f), std::round (y),
                                  juce::Justification::left);
    }
}

void drawEngravedCaption (juce::Graphics& g, const juce::String& text, float centreX, float baselineY,
                          float size, float alpha, float maximumWidth)
{
    // Captions are always drawn in upper case.
    const auto caption = text.toUpperCase();
    auto font = condensedLabelFont (size, 3);
    font.setExtraKerningFactor (0.08f);

    const auto measure = [&]
    { return font.getStringWidthFloat (caption) - font.getExtraKerningFactor() * font.getHorizontalScale(); };
    auto w = measure();

    // Tightens the kerning from 0.08 to 0.03 first, then squeezes down to 80 % only if the caption
    // is still too wide.
    if (maximumWidth > 0.0f && w > maximumWidth)
    {
        font.setExtraKerningFactor (0.03f);
        w = measure();
        if (w > maximumWidth)
        {
            font.setHorizontalScale (font.getHorizontalScale() * juce::jmax (maximumWidth / w, 0.8f));
            w = measure();
        }
    }

    // Rounded so the text starts on a whole unit.
    const auto x = std::round (centreX - w / 2.0f);
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
    // Drawn first, so the label covers it. With a baseline of 20.0 the shadow lands at 21.
    drawTextLinePixelAligned (g, caption, x, std::round (baselineY + 0.8f), juce::Justification::left);
    g.setColour (juce::Colour (0xfff2f2f5).withAlpha (alpha));
    drawTextLinePixelAligned (g, caption, x, std::round (baselineY), juce::Justification::left);
}
} // namespace tamber
