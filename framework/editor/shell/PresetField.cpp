/*
 * Draws the header's preset name centred in a text area left of a down chevron, with an
 * accent-coloured mark after it when edited and a soft rounded background while hovered. textArea
 * gives the room for the name, fittedName keeps the mark's width free on both sides and hands the
 * rest to cutToFit, and paint draws that same fitted text with the mark just past its right edge,
 * so measuring and drawing stay in step. A press only calls onClick.
 */
#include "editor/shell/PresetField.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/Icons.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/UiSettings.h"
#include "editor/shell/HeaderIcons.h"

#include <cmath>

namespace tamber
{
namespace
{
    juce::Font nameFont()
    {
        return isCurrentSkin (Skin::black) ? interFont (14.0f, 1) : geistFont (15.68f, 1);
    }

    juce::Font markFont()
    {
        return isCurrentSkin (Skin::black) ? interFont (15.0f, 3) : geistFont (16.8f, 3);
    }
} // namespace

PresetField::PresetField()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setHelp (*this, "Presets: click to browse and search; * = edited (Revert in the panel)");
}

void PresetField::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void PresetField::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void PresetField::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

juce::Rectangle<float> PresetField::textArea() const
{
    // Example: width 120 gives f = 100 and a 12-wide chevron, leaving 100 - 12 - 4 = 84 for text
    // starting at x = 10, with a 4-unit gap before the chevron.
    const auto f = juce::jmax (0, getWidth() - 20);
    const auto g = juce::jmin (f, 12);
    return { 10.0f, 0.0f, (float) (f - g - juce::jmin (f - g, 4)), (float) getHeight() };
}

juce::String PresetField::fittedName() const
{
    const auto font = nameFont();
    // Taken twice because the name is centred: the mark hangs off its right side, so the same
    // width is kept free on the left as well.
    const auto mark = edited ? roundedUpWidth (markFont(), "*") + 3.0f : 0.0f;
    return cutToFit (name, textArea().getWidth() - 2.0f * mark,
                     [&font] (const juce::String& text) { return font.getStringWidthFloat (text); });
}

juce::String PresetField::cutToFit (const juce::String& name, float room,
                                    const std::function<float (const juce::String&)>& widthOf)
{
    if (std::ceil (widthOf (name)) <= room)
        return name;

    // The longest start that fits with "...", by halving: the width grows with the length.
    auto fits = 1, tooLong = name.length() + 1;
    // fits is a length known to fit, or the one-character floor, and tooLong one known not to; the
    // loop narrows them until they are adjacent.
    while (tooLong - fits > 1)
    {
        const auto middle = fits + (tooLong - fits) / 2;
        if (widthOf (name.substring (0, middle) + "...") <= room)
            fits = middle;
        else
            tooLong = middle;
    }

    return name.substring (0, fits).trimEnd() + "...";
}

void PresetField::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto w = getWidth(), h = getHeight();

    if (hover)
    {
        g.setColour (p.isInstrumentSkin() ? juce::Colours::black.withAlpha (0.05f)
                                          : p.surface5.withAlpha (0.7f));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
    }

    const auto f = juce::jmax (0, w - 20);
    const auto chevron = juce::jmin (f, 12);
    drawIcon (g, chevronDownIcon(),
              { (float) (10 + f - chevron), 0.0f, (float) chevron, (float) juce::jmax (0, h) },
              p.textSecondary, 1.8f);

    const auto area = textArea();
    const auto font = nameFont();
    const auto text = fittedName();
    const auto centreX = area.getCentreX();
    const auto baseline = (float) h / 2.0f + (font.getAscent() - font.getDescent()) / 2.0f;

    g.setFont (font);
    g.setColour (p.text);
    drawTextLinePixelAligned (g, text, centreX, baseline, juce::Justification::horizontallyCentred);

    if (edited)
    {
        g.setFont (markFont());
        g.setColour (p.strongAccent());
        // Placed 3 units past the right edge of the centred text, the same gap that fittedName
        // reserves.
        drawTextLinePixelAligned (g, "*", centreX + font.getStringWidthFloat (text) / 2.0f + 3.0f, baseline,
                                  juce::Justification::left);
    }
}
} // namespace tamber
