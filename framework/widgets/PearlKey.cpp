/*
 * A focusable light key that runs onClick on mouse press, plain Return or an accessibility press,
 * all through press, which does nothing while the key is disabled. Mouse enter and exit set hover,
 * which brightens the face. When isOn is set it lights the face and makes the accessibility
 * handler a toggle button whose checked state follows it. The drawing itself is done by the free
 * function paintPearlKey.
 */
#include "widgets/PearlKey.h"

#include "editor/paint/Icons.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Shadows.h"
#include "widgets/PressHandler.h"

namespace tamber::vesk
{
PearlKey::PearlKey (const juce::Path& iconToUse, const juce::String& title)
    : icon (iconToUse)
{
    setTitle (title);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // A click presses the key without moving keyboard focus to it.
    setMouseClickGrabsKeyboardFocus (false);
}

PearlKey::~PearlKey() = default;

void PearlKey::press()
{
    if (! isEnabled())
        return;
    if (onClick)
        onClick();
    // Repaints after onClick, so a lit state changed by onClick and read through isOn shows at
    // once.
    repaint();
}

void PearlKey::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void PearlKey::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void PearlKey::mouseDown (const juce::MouseEvent&) { press(); }

bool PearlKey::keyPressed (const juce::KeyPress& key)
{
    // Returning false for any other key lets the key event go on to other listeners.
    if (! isEnabled() || ! isPlainReturn (key))
        return false;
    press();
    return true;
}

void PearlKey::paint (juce::Graphics& g)
{
    const auto lit = isOn && isOn();
    paintPearlKey (g, getLocalBounds().toFloat().reduced (2.5f), icon, lit, hover ? 1.0f : 0.0f);
    drawGlassFocusOutline (*this, g, 2.0f);
}

std::unique_ptr<juce::AccessibilityHandler> PearlKey::createAccessibilityHandler()
{
    // The role is chosen when the handler is created, from whether isOn is set at that moment;
    // without it the key reports as a plain button with an empty state.
    if (! isOn)
        return std::make_unique<PressHandler> (
            *this, juce::AccessibilityRole::button, [this] { press(); },
            [] { return juce::AccessibleState(); });

    return std::make_unique<PressHandler> (
        *this, juce::AccessibilityRole::toggleButton, [this] { press(); },
        [this]
        {
            auto state = juce::AccessibleState().withCheckable();
            // isOn is tested again here because it may be emptied after the handler was built.
            return isOn && isOn() ? state.withChecked() : state;
        });
}

void paintPearlKey (juce::Graphics& g, juce::Rectangle<float> r, const juce::Path& icon, bool lit,
                    float hover)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    juce::Path shadow;
    // The shadow shape is offset 1.5 right and 3 down from the key; a lit key casts a fainter
    // shadow (alpha 0.4 instead of 0.8).
    shadow.addRectangle (x + 1.5f, y + 3.0f, w, h);
    drawShadowCached (g, shadow, juce::Colours::black.withAlpha (lit ? 0.4f : 0.8f), 3, {}, "key");

    g.setColour (juce::Colour (0xff0b0b0d));
    g.fillRect (r.expanded (1.5f));

    // When lit, the face shifts 0.5 right and 1.3 down and loses one unit at the right and bottom,
    // so it looks pressed into the well: a 20 by 20 area at 0,0 gives a 19 by 19 face at 0.5,1.3.
    const auto face = lit ? juce::Rectangle<float> (x + 0.5f, y + 1.3f, w, h)
                                .withTrimmedRight (1.0f)
                                .withTrimmedBottom (1.0f)
                          : r;
    juce::ColourGradient gradient (lit ? juce::Colour (0xffd0d0d6) : juce::Colours::white, face.getX(),
                                   face.getY(), lit ? juce::Colour (0xff8a8a92) : juce::Colour (0xffa6a6ae),
                                   face.getRight(), face.getBottom(), false);
    // The middle stop is brightened by brighter (0.08 * hover), which leaves it unchanged at hover
    // 0.
    gradient.addColour (
        0.5, (lit ? juce::Colour (0xffc4c4ca) : juce::Colour (0xffe8e8ec)).brighter (0.08f * hover));
    g.setGradientFill (gradient);
    g.fillRect (face);

    // A light edge along the left and top and a dark one along the right and bottom, half a unit
    // inside the face, give it a bevel.
    juce::Path light;
    light.startNewSubPath (face.getX() + 0.5f, face.getBottom());
    light.lineTo (face.getX() + 0.5f, face.getY() + 0.5f);
    light.lineTo (face.getRight(), face.getY() + 0.5f);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.4f : 0.9f));
    g.strokePath (light, juce::PathStrokeType (1.0f));

    juce::Path dark;
    dark.startNewSubPath (face.getRight() - 0.5f, face.getY());
    dark.lineTo (face.getRight() - 0.5f, face.getBottom() - 0.5f);
    dark.lineTo (face.getX(), face.getBottom() - 0.5f);
    g.setColour (juce::Colour (0xff3c3c46).withAlpha (0.6f));
    g.strokePath (dark, juce::PathStrokeType (1.0f));

    // The icon is inset on each side by 17 % of the face width.
    drawIcon (g, icon, face.reduced (0.17f * face.getWidth()), juce::Colour (0xff141416), 2.0f);
}
} // namespace tamber::vesk
