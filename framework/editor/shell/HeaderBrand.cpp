/*
 * Paints the header's brand block for each of the three skins, from the title and the product
 * info. The studio and black painters cut the block's width from the left with take: first a slot
 * for an emblem or logo, then a gap, then text columns in whatever is left. The instrument painter
 * instead shrinks its text until it fits before a given x. Kerning is adjusted on every skin but
 * black.
 */
#include "editor/shell/HeaderBrand.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/Icons.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/Textures.h"
#include "editor/shell/ProductBrand.h"
#include "processor/ProductInfo.h"

namespace tamber
{
namespace
{
    /** The header's display font: weight classes of 100-unit steps from 450. */
    juce::Font headerFont (float size, int weight)
    {
        // Example: weight 800 gives class 4 and 500 gives class 1. Classes 3 and 4 get the tighter
        // kerning.
        const auto weightClass = weight < 450   ? 0
                                 : weight < 550 ? 1
                                 : weight < 650 ? 2
                                 : weight < 750 ? 3
                                                : 4;

        auto font = condensedLabelFont (size, weightClass);
        if (! isCurrentSkin (Skin::black))
            font.setExtraKerningFactor (weightClass <= 2 ? -0.005f : -0.025f);
        return font;
    }

    juce::Font captionFont (float size)
    {
        // Small sizes grow by 1 with a floor of 11: the caption's 9.5 becomes 11 and 12 becomes
        // 13, while 13 and up stay as they are.
        if (size < 13.0f)
            size = juce::jmax (size + 1.0f, 11.0f);

        // Roboto Condensed has one weight below Bold: the black skin's weight 2 is this weight 1.
        auto font = condensedLabelFont (size, 1);
        if (! isCurrentSkin (Skin::black))
            font.setExtraKerningFactor (0.01f);
        return font;
    }

    /** Takes a width off the left of what is left of a row: at most what is left. */
    float take (float& rest, float width)
    {
        // Example: with 20 left, a request for 34 returns 20 and leaves 0, so later slots get
        // nothing.
        const auto w = juce::jmin (rest, width);
        rest -= w;
        return w;
    }

    /** The product's word in metal, tilted by 3 degrees about the centre of its slot. */
    void paintWordmark (juce::Graphics& g, juce::Rectangle<float> brand, float& rest)
    {
        const auto& word = productInfo().brandWord;
        const auto wordFont = brandFont (31.0f, true);
        // The x is read before take moves rest, so the word starts at the left of its slot, which
        // is the word's width plus 8.
        const auto wordX = brand.getRight() - rest;
        const auto wordSlot = take (rest, roundedUpWidth (wordFont, word) + 8.0f);
        const auto centreY = brand.getY() + brand.getHeight() / 2.0f;

        juce::GlyphArrangement glyphs;
        // The baseline sits 0.36 of an ascent below the block's centre line.
        glyphs.addLineOfText (wordFont, word, wordX, centreY + 0.36f * wordFont.getAscent());
        // The text becomes a path so it can be rotated and filled with a gradient spanning the
        // rotated letters.
        juce::Path lettering;
        glyphs.createPath (lettering);
        lettering.applyTransform (
            juce::AffineTransform::rotation (-0.0523599f, wordX + wordSlot / 2.0f, centreY));
        g.setGradientFill (metalGradient (lettering.getBounds(), 1.0f));
        g.fillPath (lettering);
    }
} // namespace

void paintInstrumentBrand (juce::Graphics& g, juce::Rectangle<float> brand, const juce::String& title,
                           float kindEnd)
{
    const auto& p = currentPalette();
    const auto bx = brand.getX(), by = brand.getY(), bw = brand.getWidth(), bh = brand.getHeight();

    // The emblem is 24 pixels square, centred in a slot up to 26 wide, and the text starts up to
    // 10 pixels after it.
    const auto e = juce::jmin (bw, 26.0f);
    drawIcon (g, productEmblem (title), { bx + (e - 24.0f) / 2.0f, by + (bh - 24.0f) / 2.0f, 24.0f, 24.0f },
              p.text, 2.1f);

    const auto kind = productKind (title).toLowerCase();
    const auto tx = bx + e + juce::jmin (bw - e, 10.0f);
    const auto room = kindEnd - tx;
    auto size = 26.0f;
    auto font = headerFont (size, 800);
    // The size drops one point at a time from 26 until the lowercased kind fits before kindEnd or
    // the size reaches 17, where it is drawn even if wider.
    while (size > 17.0f && room < roundedUpWidth (font, kind))
        font = headerFont (--size, 800);

    g.setFont (font);
    g.setColour (p.text);
    drawTextLinePixelAligned (
        g, kind, (float) juce::roundToInt (tx),
        (float) juce::roundToInt (by + bh / 2.0f + (font.getAscent() - font.getDescent()) / 2.0f),
        juce::Justification::left);
}

void paintStudioBrand (juce::Graphics& g, juce::Rectangle<float> brand, const juce::String& title)
{
    const auto& p = currentPalette();
    const auto& accent = p.accent;
    const auto bx = brand.getX(), by = brand.getY(), bh = brand.getHeight();
    auto rest = brand.getWidth();

    // A 34-pixel slot holds a 32-pixel rounded tile in the accent gradient at a fifth of its
    // alpha, with a 20-pixel emblem inset by 6.
    const auto t = take (rest, 34.0f);
    const juce::Rectangle<float> tile (bx + (t - 32.0f) / 2.0f, by + (bh - 32.0f) / 2.0f, 32.0f, 32.0f);
    g.setGradientFill (juce::ColourGradient (accent.primary.withMultipliedAlpha (0.2f), tile.getTopLeft(),
                                             accent.secondary.withMultipliedAlpha (0.2f),
                                             tile.getBottomRight(), false));
    g.fillRoundedRectangle (tile, 8.0f);
    drawIcon (g, productEmblem (title), { tile.getX() + 6.0f, tile.getY() + 6.0f, 20.0f, 20.0f },
              accent.primary, 2.0f);

    take (rest, 10.0f);
    const auto columnX = bx + brand.getWidth() - rest;
    const auto columnWidth = rest;
    // The caption row takes 40% of the height: a 12-pixel icon, 4 pixels of space, then the
    // caption. The product kind fills the rest of the column below it.
    const auto captionHeight = juce::jmin (bh, 0.4f * bh);

    auto row = rest;
    const auto slot = take (row, 12.0f);
    drawIcon (g, emblemIcon(),
              { columnX + (slot - 12.0f) / 2.0f, by + (captionHeight - 12.0f) / 2.0f, 12.0f, 12.0f },
              p.textTertiary, 1.8f);
    take (row, 4.0f);
    g.setFont (captionFont (9.5f));
    g.setColour (p.textTertiary);
    drawTextPixelAligned (g, "TAMBER AUDIO", { columnX + columnWidth - row, by, row, captionHeight },
                          juce::Justification::centredLeft, true);

    g.setFont (geistFont (19.04f, 3));
    g.setColour (p.text);
    drawTextPixelAligned (g, productKind (title),
                          { columnX, by + captionHeight, columnWidth, bh - captionHeight },
                          juce::Justification::topLeft, true);
}

void paintBlackBrand (juce::Graphics& g, juce::Rectangle<float> brand, const juce::String& title,
                      const juce::Image& logo)
{
    const auto& p = currentPalette();
    const auto bx = brand.getX(), by = brand.getY(), bh = brand.getHeight();
    auto rest = brand.getWidth();

    // A 46-pixel slot holds the logo, scaled to a height of at most 42 and 8 less than the block,
    // with its width in proportion and centred on the slot. Example: a 200 by 100 logo in a block
    // 50 high is drawn 42 high and 84 wide.
    const auto slot = take (rest, 46.0f);
    if (logo.isValid() && logo.getHeight() > 0)
    {
        const auto lh = juce::jmin (42.0f, bh - 8.0f);
        const auto lw = (float) logo.getWidth() * lh / (float) logo.getHeight();
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (logo, { bx + slot / 2.0f - lw / 2.0f, by + bh / 2.0f - lh / 2.0f, lw, lh });
    }

    take (rest, 8.0f);
    paintWordmark (g, brand, rest);

    // After the wordmark and 10 pixels, the kind fills the upper 52% of the column, aligned to its
    // bottom, and the maker fills the lower 48%, aligned to its top.
    take (rest, 10.0f);
    const auto columnX = bx + brand.getWidth() - rest;
    g.setFont (interFont (14.0f, 3));
    g.setColour (p.text);
    drawTextPixelAligned (g, productKind (title), { columnX, by, rest, 0.52f * bh },
                          juce::Justification::bottomLeft, true);
    g.setFont (interFont (11.0f, 2));
    g.setColour (p.textTertiary);
    drawTextPixelAligned (g, productInfo().maker, { columnX, by + 0.52f * bh, rest, 0.48f * bh },
                          juce::Justification::topLeft, true);
}
} // namespace tamber
