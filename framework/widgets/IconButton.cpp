/*
 * Drives a push button through a single click path. A release inside the bounds, a plain Return
 * and the accessibility press all call click, which runs onClick only when the button is active
 * and enabled. The mouse events set the hover and pressed flags, and enablementChanged clears
 * them. paint chooses the fill and the ink from those flags, together with lit, active, onDark and
 * the current palette.
 */
#include "widgets/IconButton.h"

#include "editor/paint/Icons.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Skins.h"
#include "editor/paint/UiSettings.h"
#include "widgets/PressHandler.h"

namespace tamber
{
IconButton::IconButton (const juce::Path& iconToUse, const juce::String& help)
    : icon (iconToUse)
{
    setHelp (*this, help);
    // Example: "Undo: revert the last edit" gives the title "Undo". Help text without ":" is used
    // whole.
    setTitle (help.upToFirstOccurrenceOf (":", false, false));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

IconButton::~IconButton() = default;

void IconButton::click()
{
    if (onClick && active && isEnabled())
        onClick();
}

void IconButton::mouseEnter (const juce::MouseEvent&)
{
    // Storing isEnabled() means a disabled button never shows hover or pressed.
    hover = isEnabled();
    repaint();
}

void IconButton::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void IconButton::mouseDown (const juce::MouseEvent&)
{
    pressed = isEnabled();
    repaint();
}

void IconButton::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();
    // Releasing outside the button cancels the click.
    if (getLocalBounds().contains (e.getPosition()))
        click();
}

void IconButton::enablementChanged()
{
    // Clears both flags so that a button disabled mid-press or mid-hover is not left drawn
    // highlighted.
    hover = pressed = false;
    repaint();
}

bool IconButton::keyPressed (const juce::KeyPress& key)
{
    // An inactive button still takes its Return; a disabled one leaves it to others.
    if (! isPlainReturn (key) || ! isEnabled())
        return false;
    click();
    return true;
}

void IconButton::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto instrument = p.isInstrumentSkin();
    const auto r = getLocalBounds().toFloat().reduced (1.0f); // JUCE keeps sizes at 0 or more

    juce::Colour ink;
    // Under the instrument skin, onDark uses white fills and white ink, draws no focus ring, and
    // ignores lit and active in the drawing.
    if (onDark && instrument)
    {
        if (hover)
        {
            g.setColour (juce::Colours::white.withAlpha (pressed ? 0.22f : 0.12f));
            g.fillRoundedRectangle (r, 5.0f);
        }
        ink = juce::Colours::white.withAlpha (hover ? 1.0f : 0.8f);
    }
    else
    {
        // Hovering an inactive button draws no fill, but lit fills whether or not the button is
        // hovered.
        if ((hover && active) || lit)
        {
            if (instrument)
                g.setColour (lit ? p.strongAccent().withAlpha (0.18f)
                                 : juce::Colours::black.withAlpha (pressed ? 0.12f : 0.06f));
            else
                g.setColour (lit ? p.accent.primary.withAlpha (0.16f)
                                 : p.surface5.withAlpha (pressed ? 1.0f : 0.7f));
            g.fillRoundedRectangle (r, 5.0f);
        }

        if (hasKeyboardFocus (false))
            drawFocusRing (g, r.reduced (3.0f), 5.0f);

        if (! active)
            ink = p.textQuaternary;
        else if (! lit)
            ink = hover ? p.text : p.textSecondary;
        else
            ink = instrument ? p.strongAccent() : p.accent.primary;
    }

    // The icon is inset by 20% of the height on each side; for example, a 28 px button gives r of
    // height 26 and an inset of 5.2.
    drawIcon (g, icon, r.reduced (0.2f * r.getHeight()), ink, 1.7f);
}

std::unique_ptr<juce::AccessibilityHandler> IconButton::createAccessibilityHandler()
{
    // The accessibility press goes through click, so it is refused exactly as a mouse click is.
    return pressHandler (*this, juce::AccessibilityRole::button, [this] { click(); }, {});
}
} // namespace tamber
