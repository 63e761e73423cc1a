/*
 * Paints a knob in two passes. paintDial chooses a dial painter by palette skin, then paintText
 * draws the caption and value the same way. Only the dial goes inside the 40% transparency layer
 * used for a disabled knob; the text dims itself through its own enabled checks. The shown value
 * is valueAnim.current, with non-finite values drawn as 0.
 */
#include "widgets/KnobPainter.h"

#include "editor/paint/Colours.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/TextTransforms.h"
#include "widgets/Knob.h"
#include "widgets/KnobDials.h"

#include <cmath>

namespace tamber
{
namespace
{
    void paintBlackDial (juce::Graphics& g, const Knob& knob, float shown)
    {
        const auto focused = knob.hasKeyboardFocus (false);

        // A compact black knob has no dial. When focused it gets only a rounded outline, inset
        // half a pixel, whose size is kept non-negative.
        if (knob.compact)
        {
            if (focused)
            {
                const auto b = knob.getLocalBounds().toFloat();
                g.setColour (colours::guide.withAlpha (0.7f));
                g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f,
                                        juce::jmax (b.getWidth() - 1.0f, 0.0f),
                                        juce::jmax (b.getHeight() - 1.0f, 0.0f), 3.5f, 1.2f);
            }
            return;
        }

        const auto dial = knob.getDialArea();
        const juce::Point<float> centre (dial.getCentreX(), dial.getCentreY() - 1.0f);
        // The vesk radius is the dial area's half-width divided by 1.45, leaving room for tick
        // dots at 1.37 r. E.g. a 58-px dial area gives r = 20.
        const auto radius = dial.getWidth() / 2.0f / 1.45f;
        paintVeskDial (g, centre, radius, shown, true, knob.hoverAnim.current);
        if (focused)
        {
            // The focus ring sits 3.5 px outside the vesk face.
            const auto d = 2.0f * radius + 7.0f;
            g.setColour (colours::guide.withAlpha (0.7f));
            g.drawEllipse (juce::Rectangle<float> (d, d).withCentre (centre), 1.2f);
        }
    }

    void paintDial (juce::Graphics& g, const Knob& knob, const Palette& p)
    {
        const auto shown = std::isfinite (knob.valueAnim.current) ? knob.valueAnim.current : 0.0f;
        // Maps 0..1 onto the dials' sweep in radians: 0 → -135 degrees, 1 → +135. The black dial
        // takes shown instead and maps it itself.
        const auto angle = shown * 4.712389f - 2.3561945f;

        if (p.isInstrumentSkin())
            paintInstrumentDial (g, knob, angle);
        else if (p.isStudioSkin())
            paintStudioDial (g, knob, angle);
        else
            paintBlackDial (g, knob, shown);
    }

    void paintCaptionAndValue (juce::Graphics& g, const Knob& knob, float captionSize, float valueSize)
    {
        const auto& p = currentPalette();
        const auto enabled = knob.isEnabled();
        // The caption moves up to halfway toward the main text colour with hover or drag.
        const auto lit = 0.5f * juce::jmax (knob.hoverAnim.current, knob.dragAnim.current);

        g.setFont (labelFont (captionSize, 1));
        g.setColour (enabled ? p.textSecondary.interpolatedWith (p.text, lit) : p.textTertiary);
        drawFittedTextPixelAligned (g, captionCase (knob.label), knob.getCaptionArea(),
                                    juce::Justification::centred, 1, 0.75f);

        // The value is hidden while a text entry is open, because the entry draws in that place.
        if (knob.showValue && knob.getTextEntry() == nullptr)
        {
            g.setFont (valueFont (valueSize, 2));
            g.setColour (enabled ? p.text : p.textTertiary);
            drawFittedTextPixelAligned (g, knob.getValueText(), knob.getValueArea(),
                                        juce::Justification::centred, 1, 0.8f);
        }
    }

    void paintBlackText (juce::Graphics& g, const Knob& knob)
    {
        const auto enabled = knob.isEnabled();
        const auto caption = knob.getCaptionArea();
        const auto value = knob.getValueArea().toFloat();

        // The engraved caption is centred on the caption area, with its baseline 4 px above the
        // area's bottom.
        if (! knob.compact)
            drawEngravedCaption (g, knob.label, (float) caption.getX() + (float) caption.getWidth() / 2.0f,
                                 (float) caption.getBottom() - 4.0f, 11.5f, enabled ? 0.92f : 0.5f,
                                 (float) knob.getWidth() - 10.0f);

        if (! knob.showValue)
            return;

        // The glass panel stays while a text entry is open; only the number is left out.
        paintGlassPanel (g, value, vesk::Finish::black);
        if (knob.getTextEntry() == nullptr)
        {
            const auto [number, unit] = knob.getReadout();
            drawValueWithUnit (g, value, number, 13.0f, unit, enabled ? 1.0f : 0.5f, false,
                               colours::glassText);
        }
    }

    void paintText (juce::Graphics& g, const Knob& knob, const Palette& p)
    {
        if (p.isInstrumentSkin())
        {
            if (knob.size == Knob::Size::large)
                paintCaptionAndValue (g, knob, 14.0f, 15.0f);
            else if (knob.size == Knob::Size::medium)
                paintCaptionAndValue (g, knob, 12.5f, 13.5f);
            else
                paintCaptionAndValue (g, knob, 12.0f, 12.5f);
        }
        else if (p.isStudioSkin())
        {
            paintCaptionAndValue (g, knob, 12.0f, 13.0f);
        }
        else
        {
            paintBlackText (g, knob);
        }
    }
} // namespace

void paintKnob (juce::Graphics& g, const Knob& knob)
{
    const auto& p = currentPalette();
    const auto disabled = ! knob.isEnabled();

    // Only the dial is faded. The text is drawn after the layer ends and dims itself.
    if (disabled)
        g.beginTransparencyLayer (0.4f);
    paintDial (g, knob, p);
    if (disabled)
        g.endTransparencyLayer();

    paintText (g, knob, p);
}
} // namespace tamber
