/*
 * Paints JUCE's stock buttons, text editors, alert boxes, popup menus, corner resizer and tooltips
 * from the current palette, with fonts from labelFont and the skin-specific typefaces. Several
 * painters branch on the skin: the instrument skin draws raised keys and no resizer dots, the
 * others draw flat rounded boxes with a strong outline. Outlines are inset by half a pixel so a
 * 1-pixel stroke lands on whole pixels. nonNegative keeps those insets from giving negative sizes
 * on tiny components.
 */
#include "editor/shell/LookAndFeel.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Skin.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"

#include <cmath>

namespace tamber
{
namespace
{
    // The instrument skin fills the dot flat in the strong accent; the other skins use an accent
    // gradient running diagonally across the dot's box.
    void paintTickDot (juce::Graphics& g, const Palette& p, juce::Rectangle<float> dot)
    {
        if (p.isInstrumentSkin())
            g.setColour (p.strongAccent());
        else
            g.setGradientFill (p.accentGradient (dot.getTopLeft(), dot.getBottomRight(), 1.0f));
        g.fillEllipse (dot);
    }

    /** The submenu's chevron, 6 x 8 from its top-left corner. */
    void paintSubMenuChevron (juce::Graphics& g, const Palette& p, juce::Point<float> topLeft)
    {
        // Two strokes, from the top-left corner to the middle of the right edge and back to the
        // bottom-left corner, give a right-pointing chevron.
        const auto e = topLeft.x, f = topLeft.y;
        juce::Path chevron;
        chevron.startNewSubPath (e, f);
        chevron.lineTo (e + 6.0f, f + 4.0f);
        chevron.lineTo (e, f + 8.0f);
        g.setColour (p.textSecondary);
        g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
    }

    juce::Font tooltipFont() { return labelFont (12.5f, 0); }
    juce::Font tickedMenuItemFont() { return labelFont (13.0f, 2); }

    // Clamps only the width and height at zero. A 0-pixel-wide button gives width 0 - 1 = -1,
    // which becomes 0, so the rectangle stays valid.
    juce::Rectangle<float> nonNegative (float x, float y, float w, float h)
    {
        return { x, y, juce::jmax (w, 0.0f), juce::jmax (h, 0.0f) };
    }

    // Takes the dot's centre rather than its corner, so the resizer dots can be placed by offsets
    // from the component's corner.
    void fillDot (juce::Graphics& g, float centreX, float centreY, float diameter)
    {
        g.fillEllipse (centreX - 0.5f * diameter, centreY - 0.5f * diameter, diameter, diameter);
    }
} // namespace

LookAndFeel::LookAndFeel() { applyPaletteColours (*this); }

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only fonts carrying the default sans-serif name are redirected. The black skin gets
    // condensedTypeface (0); the other skins get the geist face at weight 2 when bold and 0
    // otherwise.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        if (isCurrentSkin (Skin::black))
            return condensedTypeface (0);
        return geistTypeface (font.isBold() ? 2 : 0);
    }
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool highlighted, bool down)
{
    const auto& p = currentPalette();
    // The half-pixel inset keeps the 1-pixel outline on whole pixels.
    const auto b =
        nonNegative (0.5f, 0.5f, (float) button.getWidth() - 1.0f, (float) button.getHeight() - 1.0f);

    if (p.isInstrumentSkin())
    {
        // The key is inset 1 px on each side and a further 3 px at the bottom. For a 60 x 30
        // button, b is (0.5, 0.5, 59, 29) and the key is (1.5, 1.5, 57, 24).
        const auto key = nonNegative (b.getX() + 1.0f, b.getY() + 1.0f, b.getWidth() - 2.0f,
                                      juce::jmax (b.getHeight() - 2.0f, 0.0f) - 3.0f);
        // Highlight picks surface6 over surface5; a pressed button passes 0.7 as the last
        // argument, a released one 0.
        paintRaisedKey (g, key, 4.0f, highlighted ? p.surface6 : p.surface5, down ? 0.7f : 0.0f);
        // Passing false means only focus on the button itself shows the ring, not focus on a
        // child.
        if (button.hasKeyboardFocus (false))
            drawFocusRing (g, key, 4.0f);
        return;
    }

    // Pressed takes precedence over highlighted, which takes precedence over the plain surface.
    g.setColour (down ? p.surface4 : highlighted ? p.surface6 : p.surface5);
    g.fillRoundedRectangle (b, 5.0f);
    g.setColour (p.lineStrong);
    g.drawRoundedRectangle (b, 5.0f, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int) { return labelFont (13.0f, 1); }

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (currentPalette().surface0);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto& p = currentPalette();
    // Passing true also counts focus held by a child of the editor.
    g.setColour (editor.hasKeyboardFocus (true) ? p.strongAccent() : p.lineStrong);
    g.drawRoundedRectangle (nonNegative (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f), 5.0f,
                            1.0f);
}

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto& p = currentPalette();
    const auto bounds = alert.getLocalBounds().toFloat();

    g.setColour (p.surface4);
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (p.lineStrong);
    g.drawRoundedRectangle (nonNegative (0.5f, 0.5f, bounds.getWidth() - 1.0f, bounds.getHeight() - 1.0f),
                            8.0f, 1.0f);

    // JUCE's prepared text layout is drawn as given; no icon is drawn, whatever the alert's icon
    // type.
    textLayout.draw (g, textArea.toFloat());
}

juce::Font LookAndFeel::getAlertWindowTitleFont() { return labelFont (16.0f, 2); }
juce::Font LookAndFeel::getAlertWindowMessageFont() { return labelFont (14.0f, 0); }
juce::Font LookAndFeel::getAlertWindowFont() { return labelFont (13.5f, 0); }

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& p = currentPalette();
    g.setColour (p.surface4);
    g.fillRect (0, 0, width, height);
    g.setColour (p.lineStrong);
    g.drawRect (0, 0, width, height, 1);
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable*, const juce::Colour*)
{
    const auto& p = currentPalette();

    if (isSeparator)
    {
        g.setColour (p.line);
        // A 1-pixel line at the vertical middle of the item, inset 8 px on each side, with its
        // width clamped at 0.
        g.fillRect (area.getX() + 8, area.getY() + area.getHeight() / 2, juce::jmax (area.getWidth() - 16, 0),
                    1);
        return;
    }

    // The tick dot and the chevron keep their size in items too narrow for them: stay inside the item.
    const juce::Graphics::ScopedSaveState saved (g);
    // The saved state restores the clip when the method returns, so the clip applies only to this
    // item.
    g.reduceClipRegion (area);

    // The highlight box is inset 4 px horizontally and 1 px vertically.
    const juce::Rectangle<int> r (area.getX() + 4, area.getY() + 1, juce::jmax (area.getWidth() - 8, 0),
                                  juce::jmax (area.getHeight() - 2, 0));

    if (isHighlighted && isActive)
    {
        g.setColour (menuHighlightColour (p));
        g.fillRoundedRectangle (r.toFloat(), p.isInstrumentSkin() ? 4.0f : 5.0f);
    }

    // Content starts 10 px inside r and leaves 10 px on the right; the tick column takes up to 12
    // px and the text takes the rest. For a 200 x 30 area, r is 192 wide, usable is 172,
    // tickColumn is 12, textWidth is 160, and the text starts 26 px from the area's left.
    const auto x0 = (float) r.getX() + 10.0f;
    const auto usable = juce::jmax ((float) r.getWidth() - 20.0f, 0.0f);
    const auto tickColumn = juce::jmin (usable, 12.0f);
    const auto textWidth = usable - tickColumn;
    const auto textX = x0 + tickColumn;

    // A 6 px dot centred in the tick column and vertically in r.
    if (isTicked)
        paintTickDot (g, p,
                      { x0 + (tickColumn - 6.0f) / 2.0f,
                        (float) r.getY() + ((float) r.getHeight() - 6.0f) / 2.0f, 6.0f, 6.0f });

    g.setColour (isActive ? p.text : p.textTertiary);
    // Ticked items use the same font that getIdealPopupMenuItemSize measures with.
    g.setFont (isTicked ? tickedMenuItemFont() : getPopupMenuFont());
    const juce::Rectangle<int> textArea (juce::roundToInt (textX), r.getY(), juce::roundToInt (textWidth),
                                         r.getHeight());
    drawFittedTextPixelAligned (g, text, textArea, juce::Justification::centredLeft, 1);

    if (hasSubMenu)
    {
        // The chevron's box is at most 10 px wide, at the right end of the text area, with the 6
        // px chevron centred in it. A narrower text area shrinks the box, and the clip keeps the
        // chevron inside the item.
        const auto d = juce::jmin (textWidth, 10.0f);
        paintSubMenuChevron (g, p,
                             { textX + textWidth - d + (d - 6.0f) / 2.0f,
                               (float) r.getY() + ((float) r.getHeight() - 8.0f) / 2.0f });
    }
    else if (shortcutKeyText.isNotEmpty())
    {
        // A shortcut is shown only for items without a submenu, right-aligned in the same text
        // area, in the tertiary colour.
        g.setColour (p.textTertiary);
        drawTextPixelAligned (g, shortcutKeyText,
                              { textX, (float) r.getY(), textWidth, (float) r.getHeight() },
                              juce::Justification::centredRight, true);
    }
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              const juce::String& sectionName)
{
    // Section names sit at the bottom left, inset 14 px on each side and 3 px above the bottom.
    g.setFont (labelFont (11.5f, 2));
    g.setColour (currentPalette().textTertiary);
    drawFittedTextPixelAligned (g, sectionName,
                                { area.getX() + 14, area.getY(), juce::jmax (area.getWidth() - 28, 0),
                                  juce::jmax (area.getHeight() - 3, 0) },
                                juce::Justification::bottomLeft, 1);
}

juce::Font LookAndFeel::getPopupMenuFont() { return labelFont (13.0f, 0); }

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth,
                                             int& idealHeight)
{
    if (isSeparator)
    {
        // Separators always get 50 x 9, whatever the standard item height.
        idealWidth = 50;
        idealHeight = 9;
        return;
    }
    // The text width is measured in the ticked-item font, rounded up, plus 56 px, so text
    // measuring 100.2 px gives 157. Every item is 30 px tall; the standard height argument is
    // ignored.
    idealWidth = (int) std::ceil (tickedMenuItemFont().getStringWidthFloat (text)) + 56;
    idealHeight = 30;
}

int LookAndFeel::getPopupMenuBorderSize() { return 6; }

void LookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver,
                                     bool isMouseDragging)
{
    const auto& p = currentPalette();
    // The instrument skin draws no resizer at all.
    if (p.isInstrumentSkin())
        return;

    // The dots are brighter while hovered or dragged.
    g.setColour (p.textSecondary.withAlpha (isMouseOver || isMouseDragging ? 0.9f : 0.45f));
    const auto w = (float) width, h = (float) height;
    // Three dots, 5 px apart, form a triangle in the bottom-right corner: one at the corner, one
    // to its left and one above it.
    fillDot (g, w - 6.0f, h - 6.0f, 2.4f);
    fillDot (g, w - 11.0f, h - 6.0f, 2.4f);
    fillDot (g, w - 6.0f, h - 11.0f, 2.4f);
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> p,
                                                    juce::Rectangle<int> parentArea)
{
    const auto font = tooltipFont();
    // The width is the text plus 24 px, capped at 360; the height is the font height plus 14 px,
    // both rounded up.
    const auto w = juce::jmin ((int) std::ceil (font.getStringWidthFloat (tipText)) + 24, 360);
    const auto h = (int) std::ceil (font.getHeight()) + 14;
    // A point right of the parent's centre puts the tip to its left with a 12 px gap; otherwise
    // the tip goes 24 px to the right. For example, with an 800 px parent, x = 600 and w = 150, x
    // becomes 600 - 150 - 12 = 438. Above or below is chosen the same way, with 6 px gaps.
    const auto x = p.x > parentArea.getCentreX() ? p.x - w - 12 : p.x + 24;
    const auto y = p.y > parentArea.getCentreY() ? p.y - h - 6 : p.y + 6;
    // constrainedWithin moves the box, and shrinks it if it is too big, so the tip stays inside
    // the parent area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    // Unlike the other painters, this reads the look-and-feel's colour IDs rather than
    // currentPalette.
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (nonNegative (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f), 5.0f,
                            1.0f);

    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.setFont (tooltipFont());
    // The 12 px side insets match the 24 px that getTooltipBounds adds to the text width.
    drawFittedTextPixelAligned (g, text, { 12, 4, juce::jmax (width - 24, 0), juce::jmax (height - 8, 0) },
                                juce::Justification::centredLeft, 1);
}
} // namespace tamber
