/*
 * Draws and drives an on/off chip whose state either follows a bound parameter or is kept locally.
 * Clicks, Return and the accessibility press all go through toggle. When bound, toggle writes the
 * parameter as one gesture; otherwise it sets on itself; either way it then calls onToggle. The
 * state and the hover feed two animated values, which the frame clock steps in advanceFrame. Paint
 * reads only their current values and draws either a flat pill or a raised key, chosen by the
 * palette's skin.
 */
#include "widgets/ToggleChip.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/Icons.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/TextTransforms.h"
#include "widgets/PressHandler.h"

namespace tamber
{
ToggleChip::ToggleChip (const juce::String& textToShow, juce::RangedAudioParameter* parameter,
                        juce::UndoManager* undoManager)
    : text (textToShow)
    , vblank (*this, [this] (double t) { advanceFrame (t); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // The chip can take focus for Return, but a click leaves focus where it was, so mouse use
    // never brings up the focus ring.
    setMouseClickGrabsKeyboardFocus (false);
    setTitle (text);

    if (parameter != nullptr)
    {
        attachment = std::make_unique<ControlAttachment> (
            *parameter, [this] (float v) { parameterChanged (v); }, undoManager);
        attachment->sendInitialUpdate();
        // The initial update sets on; snapping current to target as well keeps the chip from
        // animating in from off when it opens.
        onAnim.current = onAnim.target = on ? 1.0f : 0.0f;
    }
}

ToggleChip::~ToggleChip() = default;

void ToggleChip::parameterChanged (float value)
{
    on = value >= 0.5f;
    onAnim.target = on ? 1.0f : 0.0f;
    repaint();
}

void ToggleChip::toggle()
{
    const auto next = ! on;
    // When bound, on is not changed here; it changes only when parameterChanged reports the new
    // value. onToggle still gets next in both cases.
    if (attachment != nullptr)
    {
        attachment->setValueAsCompleteGesture (next ? 1.0f : 0.0f);
    }
    else
    {
        on = next;
        onAnim.target = on ? 1.0f : 0.0f;
        repaint();
    }

    if (onToggle)
        onToggle (next);
}

bool ToggleChip::advanceFrame (double timestampSeconds)
{
    const auto dt = frameDelta.next (timestampSeconds);
    const auto hoverMoved = smoothTowards (hoverAnim, dt);
    const auto onMoved = smoothTowards (onAnim, dt);
    // Nothing moved, so there is no repaint, and false tells the caller the chip is at rest.
    if (! (hoverMoved || onMoved))
        return false;
    repaint();
    return true;
}

void ToggleChip::mouseEnter (const juce::MouseEvent&) { hoverAnim.target = isEnabled() ? 1.0f : 0.0f; }

void ToggleChip::mouseExit (const juce::MouseEvent&) { hoverAnim.target = 0.0f; }

void ToggleChip::mouseUp (const juce::MouseEvent& e)
{
    // A press released outside the chip does nothing, so dragging off the chip cancels it.
    if (! isEnabled() || ! getLocalBounds().contains (e.getPosition()))
        return;

    if (onAltClick && e.mods.isAltDown())
        onAltClick();
    else
        toggle();
}

bool ToggleChip::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled() || ! isPlainReturn (key))
        return false;
    toggle();
    return true;
}

void ToggleChip::enablementChanged()
{
    // Hover is cleared so that a chip disabled under the mouse does not keep its highlight.
    hoverAnim.target = 0.0f;
    repaint();
}

void ToggleChip::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto h = hoverAnim.current;
    const auto f = onAnim.current;
    const auto onColour = redWhenOn ? p.red : (p.isInstrumentSkin() ? p.strongAccent() : p.accent.primary);

    const auto disabled = ! isEnabled();
    // The whole chip is drawn into a layer at 40% opacity, which dims it.
    if (disabled)
        g.beginTransparencyLayer (0.4f);

    if (p.isInstrumentSkin())
        paintKey (g, onColour, h, f);
    else
        paintPill (g, onColour, h, f);

    if (disabled)
        g.endTransparencyLayer();
}

void ToggleChip::paintPill (juce::Graphics& g, juce::Colour onColour, float h, float f)
{
    const auto& p = currentPalette();
    // Insetting by half a pixel keeps the 1 px outline inside the bounds.
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    const auto corner = r.getHeight() / 2.0f;

    g.setColour (p.surface5.interpolatedWith (p.surface6, h));
    g.fillRoundedRectangle (r, corner);

    // A tiny f counts as off, so the neutral line colour is used instead of an almost invisible
    // tint.
    if (f > 0.001f)
    {
        g.setColour (onColour.withAlpha (0.16f * f));
        g.fillRoundedRectangle (r, corner);
        g.setColour (onColour.withAlpha (0.55f * f));
    }
    else
    {
        g.setColour (p.line);
    }
    g.drawRoundedRectangle (r, corner, 1.0f);

    if (hasKeyboardFocus (false))
        drawFocusRing (g, r, corner);

    auto content = r.withTrimmedLeft (10.0f).withWidth (juce::jmax (r.getWidth() - 20.0f, 0.0f));
    const auto ink =
        p.textSecondary.interpolatedWith (p.text, 0.5f * h).interpolatedWith (onColour.brighter (0.2f), f);

    if (showIcon)
    {
        const auto s = juce::jmin (content.getWidth(), 0.62f * r.getHeight());
        drawIcon (g, icon, { content.getX(), content.getCentreY() - s / 2.0f, s, s }, ink, 1.8f);
        // The gap after the icon is 4 px, or less when the content is narrower, so the caption
        // area never becomes negative.
        content.removeFromLeft (s + juce::jmin (content.getWidth() - s, 4.0f));
    }

    g.setFont (labelFont (12.0f, f > 0.5f ? 2 : 1));
    g.setColour (ink);
    drawTextPixelAligned (g, captionCase (text), content,
                          showIcon ? juce::Justification::centredLeft : juce::Justification::centred, true);
}

void ToggleChip::paintKey (juce::Graphics& g, juce::Colour onColour, float h, float f)
{
    const auto& p = currentPalette();
    auto k = getLocalBounds().toFloat().reduced (0.5f).reduced (1.0f);
    k.setHeight (juce::jmax (k.getHeight() - 3.0f, 0.0f));

    const auto keyColour = p.surface5.interpolatedWith (p.surface6, h).interpolatedWith (onColour, f);
    // Fully on gives pressed 0.7, which lowers the key's top and everything drawn on it by 2.1 px.
    const auto pressed = 0.7f * f;
    paintRaisedKey (g, k, 4.0f, keyColour, pressed);
    const auto top = k.getY() + 3.0f * pressed;

    // The outline shows only while the chip is hovered and off, and it fades out as f rises.
    const auto outline = (1.0f - f) * h;
    if (outline > 0.001f)
    {
        g.setColour (juce::Colours::black.withAlpha (0.16f * outline));
        g.drawRoundedRectangle (k.getX() + 0.5f, top + 0.5f, juce::jmax (k.getWidth() - 1.0f, 0.0f),
                                juce::jmax (k.getHeight() - 1.0f, 0.0f), 4.0f, 1.0f);
    }

    const juce::Point<float> lamp (k.getRight() - 8.5f, top + 8.5f);
    if (f > 0.5f)
    {
        // A darker key gets a pale lamp, and a light key gets the strong accent.
        const auto lampColour =
            keyColour.getPerceivedBrightness() < 0.75f ? juce::Colour (0xfffff8e6) : p.strongAccent();
        g.setColour (lampColour.withAlpha (0.35f));
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (lamp));
        g.setColour (lampColour);
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (lamp));
    }
    else
    {
        g.setColour (p.textQuaternary.darker (0.1f));
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (lamp));
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.drawEllipse (juce::Rectangle<float> (4.5f, 4.5f).withCentre (lamp), 0.75f);
    }

    if (hasKeyboardFocus (false))
        drawFocusRing (g, { k.getX(), top, k.getWidth(), k.getHeight() }, 4.0f);

    // The content starts 11 px in from the left and is 30 px narrower, which leaves 19 px on the
    // right for the lamp and its 9 px halo.
    juce::Rectangle<float> content (k.getX() + 11.0f, top, juce::jmax (k.getWidth() - 30.0f, 0.0f),
                                    k.getHeight());
    if (showIcon)
    {
        const auto s = juce::jmin (content.getWidth(), 0.55f * k.getHeight());
        drawIcon (g, icon, { content.getX(), content.getCentreY() - s / 2.0f, s, s }, p.text, 1.8f);
        content.removeFromLeft (s + juce::jmin (content.getWidth() - s, 4.0f));
    }

    g.setFont (labelFont (13.0f, f > 0.5f ? 2 : 1));
    g.setColour (p.text);
    drawFittedTextPixelAligned (g, captionCase (text), content.toNearestInt(),
                                showIcon ? juce::Justification::centredLeft : juce::Justification::centred, 1,
                                0.85f);
}

std::unique_ptr<juce::AccessibilityHandler> ToggleChip::createAccessibilityHandler()
{
    return pressHandler (
        *this, juce::AccessibilityRole::toggleButton, [this] { toggle(); },
        [this]
        {
            // Accessibility reports a checkable toggle, checked while the chip is on.
            auto state = juce::AccessibleState().withCheckable();
            return on ? state.withChecked() : state;
        });
}
} // namespace tamber
