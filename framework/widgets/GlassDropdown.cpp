/*
 * Routes every input to the dropdown's callbacks. A mouse press, Return and the accessibility
 * press all go through showPopup, which builds a fresh menu with fillMenu each time and shows it
 * asynchronously under the component. The arrow keys step through items with index, count and
 * select, clamped at both ends. Painting draws the glass in the chosen finish and a chevron at the
 * right. It adds the icon only when there is room for it, then draws the text, split by
 * shownNumberAndUnit. Hover is the only state kept, and it only changes the drawing alpha.
 */
#include "widgets/GlassDropdown.h"

#include "editor/paint/Colours.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Icons.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Skin.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "widgets/PressHandler.h"
#include "widgets/TextValue.h"

#include <cmath>

namespace tamber::vesk
{
namespace
{
    // A "V" on the 24-unit grid, from (6, 9) down to (12, 15) and back up to (18, 9).
    juce::Path chevron()
    {
        juce::Path path;
        path.startNewSubPath (6.0f, 9.0f);
        path.lineTo (12.0f, 15.0f);
        path.lineTo (18.0f, 9.0f);
        return path;
    }
} // namespace

GlassDropdown::GlassDropdown()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // A click opens the menu without taking keyboard focus, so the focus outline shows only after
    // keyboard traversal.
    setMouseClickGrabsKeyboardFocus (false);
}

GlassDropdown::~GlassDropdown() = default;

std::pair<juce::String, juce::String> GlassDropdown::shownNumberAndUnit() const
{
    const auto t = text ? text() : juce::String();
    const auto i = t.indexOfChar (' ');
    // Example: "12.5 ms" gives ("12.5", "MS"). "Auto mode" stays whole with no unit, because
    // "Auto" has letters. A leading blank makes i 0, so the text also stays whole.
    if (i >= 1 && t.substring (0, i).containsOnly ("0123456789."))
        return { t.substring (0, i).toUpperCase(), t.substring (i + 1).toUpperCase() };
    return { t.toUpperCase(), {} };
}

void GlassDropdown::showPopup()
{
    if (! isEnabled() || ! fillMenu)
        return;

    juce::PopupMenu menu;
    fillMenu (menu);
    // The call returns at once and each item runs its own action later, so the dropdown keeps no
    // result.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()));
}

void GlassDropdown::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void GlassDropdown::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void GlassDropdown::mouseDown (const juce::MouseEvent&) { showPopup(); }

bool GlassDropdown::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();
    // Return opens the menu even when the stepping callbacks are empty.
    if (code == juce::KeyPress::returnKey)
    {
        showPopup();
        return true;
    }

    int step = 0;
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey)
        step = -1;
    else if (code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey)
        step = 1;
    // The arrows need all three stepping callbacks; otherwise the key is left to other components.
    if (step == 0 || ! index || ! count || ! select)
        return false;

    const auto current = index();
    // jmax keeps the upper bound at 0 when count is 0. Example: count 5, current 4, step +1 gives
    // jlimit (0, 4, 5) = 4, so select is not called, but the key is still consumed.
    const auto j = juce::jlimit (0, juce::jmax (count() - 1, 0), current + step);
    if (j != current)
        select (j);
    return true;
}

void GlassDropdown::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    paintGlassPanel (g, r, finish ? finish() : Finish::purple);

    // Disabled 0.4, hovered 1.0, otherwise 0.95.
    const auto alpha = ! isEnabled() ? 0.4f : (hover ? 1.0f : 0.95f);
    auto x = r.getX() + 7.2f;
    auto w = juce::jmax (r.getWidth() - 14.4f, 0.0f);

    // The chevron takes an 8.8-wide slot at the right edge. When less width is left, c shrinks and
    // the (c - 8.8) / 2 offset centres the full-size box over the narrower slot. w then loses that
    // slot.
    const auto c = juce::jmin (w, 8.8f);
    drawIcon (g, chevron(), { x + w - c + (c - 8.8f) / 2.0f, r.getCentreY() - 4.4f, 8.8f, 8.8f },
              colours::guide.withAlpha (0.8f * alpha), 1.6f);
    w -= c;

    const auto [number, unit] = shownNumberAndUnit();

    if (icon)
    {
        const auto black = isCurrentSkin (Skin::black);
        const auto numberFont = black ? condensedFont (14.0f, 3, true) : geistFont (15.12f, 3, true);
        const auto unitFont = black ? condensedFont (10.08f, 2) : geistFont (11.2896f, 2);
        // The icon is drawn only if the rest still fits: the number, the unit plus a 3 px gap,
        // 22.4 for the icon and its gap, and 4 spare, all measured with the skin's fonts.
        const auto needed = roundedUpWidth (numberFont, number) +
                            (unit.isNotEmpty() ? roundedUpWidth (unitFont, unit) + 3.0f : 0.0f) + 22.4f +
                            4.0f;
        if (w >= needed)
        {
            const auto s = juce::jmin (w, 19.2f);
            auto path = icon();
            // The icon slot is up to 19.2 wide. The path is scaled, keeping its proportions, into
            // a 17.6 x 12.8 box centred vertically. The text then moves right by the slot plus a
            // gap of up to 3.2.
            const juce::Rectangle<float> box (x + (s - 17.6f) / 2.0f, r.getCentreY() - 6.4f, 17.6f, 12.8f);
            path.applyTransform (path.getTransformToScaleToFit (box, true));
            g.setColour (colours::glassText.withAlpha (alpha));
            g.strokePath (path, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
            const auto shift = s + juce::jmin (w - s, 3.2f);
            x += shift;
            w -= shift;
        }
    }

    // jmax keeps the text width at zero or more when the chevron and icon have used it all.
    drawValueWithUnit (g, { x, r.getY(), juce::jmax (w, 0.0f), r.getHeight() }, number, 14.0f, unit, alpha,
                       true, colours::glassText);
    drawGlassFocusOutline (*this, g, 3.5f);
}

std::unique_ptr<juce::AccessibilityHandler> GlassDropdown::createAccessibilityHandler()
{
    // Screen readers see a combo box whose press opens the same popup and whose value is the
    // unsplit text().
    return std::make_unique<PressHandler> (
        *this, juce::AccessibilityRole::comboBox, [this] { showPopup(); }, nullptr,
        juce::AccessibilityHandler::Interfaces (
            std::make_unique<TextValue> ([this] { return text ? text() : juce::String(); })));
}
} // namespace tamber::vesk
