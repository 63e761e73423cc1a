#pragma once

#include <juce_graphics/juce_graphics.h>

// Text painters that put every glyph origin on a whole physical pixel, so that text stays sharp at
// every editor scale. Unless stated they draw with the graphics context's current font and colour.

namespace tamber
{
/** The text's width in the font, rounded up to a whole unit. */
float roundedUpWidth (const juce::Font& font, const juce::String& text);

/** The graphics context's physical pixels per unit, at least 0.25. */
float physicalPixelScale (juce::Graphics& g);

/** Moves every glyph so that its baseline origin lands on the pixel grid of the given scale. */
void snapGlyphsToPixels (juce::GlyphArrangement& glyphs, float pixelScale);

/** Snaps the glyphs to the physical pixel grid of the context and draws them. */
void drawGlyphsPixelAligned (juce::Graphics& g, juce::GlyphArrangement glyphs);

/** One line from (x, baselineY); right justification moves it left by its width, horizontal centring
    by half of it.
*/
void drawTextLinePixelAligned (juce::Graphics& g, const juce::String& text, float x, float baselineY,
                               juce::Justification justification);

/** The font drawTextPixelAligned uses for text in the width: the given one, without positive extra
    kerning when the text is too wide, then squeezed horizontally down to 80 % when still too wide.
*/
juce::Font fitFontToWidth (juce::Font font, const juce::String& text, float width);

/** One line fitted into the area with fitFontToWidth, cut at the area's width (with "..." when
    useEllipsis is set) and justified in it. Draws nothing for empty text, an empty area, or an area
    outside the clip region. The context's own font is not changed.
*/
void drawTextPixelAligned (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                           juce::Justification justification, bool useEllipsis);

/** JUCE's fitted text (as Graphics::drawFittedText; a minimum horizontal scale of 0 means JUCE's
    default), drawn pixel-aligned.
*/
void drawFittedTextPixelAligned (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                 juce::Justification justification, int maximumLines,
                                 float minimumHorizontalScale = 0.0f);

/** A number in valueFont with a smaller unit after it on one baseline, centred in the area or at its
    left edge; both tighten and then squeeze (down to 78 %) when they do not fit.
*/
void drawValueWithUnit (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& value, float size,
                        const juce::String& unit, float alpha, bool leftAligned, juce::Colour valueColour);

/** A small upper-case label on dark glass, centred on centreX, with a shadow copy below it. A maximum
    width above 0 tightens and then squeezes (down to 80 %) a label that is wider.
*/
void drawEngravedCaption (juce::Graphics& g, const juce::String& text, float centreX, float baselineY,
                          float size, float alpha, float maximumWidth);
} // namespace tamber
