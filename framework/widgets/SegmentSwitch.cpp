/*
 * A row of equal-width labelled segments with one selected, chosen by click, arrow keys, Return or
 * an accessibility press. A one-segment switch and an OFF/ON pair act as toggles: a click flips
 * them rather than picking the segment under the pointer. Every user path goes through pick, which
 * ignores a disabled switch and the current index, and passes onSelect the selection after
 * setSelected has clamped it. Calling setSelected directly changes the selection without onSelect.
 * A one-segment switch uses -1 for unselected, so its range is -1..0.
 */
#include "widgets/SegmentSwitch.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Skin.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "widgets/PressHandler.h"
#include "widgets/TextValue.h"

#include <cmath>

namespace tamber::vesk
{
SegmentSwitch::SegmentSwitch (juce::StringArray segmentsToShow, const juce::String& title)
    : segments (std::move (segmentsToShow))
    , selected (segments.size() == 1 ? -1 : 0)
{
    jassert (! segments.isEmpty());
    setTitle (title);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

SegmentSwitch::~SegmentSwitch() = default;

int SegmentSwitch::lowestIndex() const noexcept { return segments.size() == 1 ? -1 : 0; }

int SegmentSwitch::limited (int index) const noexcept
{
    // Clamps to lowestIndex..size-1: with three segments, -1 becomes 0 and 5 becomes 2; with one
    // segment the range is -1..0.
    return juce::jlimit (lowestIndex(), juce::jmax (segments.size() - 1, lowestIndex()), index);
}

bool SegmentSwitch::isOffOn() const
{
    return segments.size() == 2 && segments[0] == "OFF" && segments[1] == "ON";
}

/** The index a one-segment switch or an "OFF" / "ON" pair goes to on a click. */
int SegmentSwitch::toggledIndex() const noexcept
{
    // A single segment flips between 0 and -1; a pair goes to 0 from 1 and to 1 from anything
    // else.
    if (segments.size() == 1)
        return selected == 0 ? -1 : 0;
    return selected == 1 ? 0 : 1;
}

void SegmentSwitch::setSelected (int index)
{
    index = limited (index);
    if (index == selected)
        return;
    selected = index;
    repaint();
}

void SegmentSwitch::pick (int index)
{
    if (index == selected || ! isEnabled())
        return;

    setSelected (index);
    if (onSelect)
        onSelect (selected);
}

void SegmentSwitch::mouseDown (const juce::MouseEvent& e)
{
    const auto n = segments.size();
    if (n == 1 || isOffOn())
    {
        pick (toggledIndex());
        return;
    }
    const auto width = juce::jmax (getWidth(), 1);
    // Segment under the pointer is x * n / width: x 70 on a 90-wide switch of 3 segments gives 2.
    // The clamp keeps x at or past either edge on an end segment, and a width of at least 1 avoids
    // dividing by zero.
    pick (juce::jlimit (0, n - 1, (int) (e.position.x / (float) width * (float) n)));
}

bool SegmentSwitch::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto n = segments.size();
    const auto code = key.getKeyCode();

    // Return steps forward and wraps, e.g. from 2 to 0 on three segments; on one segment it
    // toggles, and on a pair it flips.
    if (code == juce::KeyPress::returnKey)
        pick (n == 1 ? toggledIndex() : (selected + 1) % n);
    else if (code == juce::KeyPress::leftKey && n > 1)
        pick (selected - 1);
    else if (code == juce::KeyPress::rightKey && n >= 2)
        pick (selected + 1);
    else
        return false;
    return true;
}

void SegmentSwitch::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    paintGlassPanel (g, r, finish ? finish() : Finish::purple);

    const auto n = segments.size();
    // Segment width m is the inner width less a 2.4 margin on each side, divided by the segment
    // count: a width of 100 with 4 segments gives 23.8.
    const auto m = juce::jmax ((r.getWidth() - 4.8f) / (float) juce::jmax (n, 1), 0.0f);
    const auto height = juce::jmax (r.getHeight() - 4.8f, 0.0f);
    const auto top = r.getY() + 2.4f;
    const auto left = [&] (int i) { return r.getX() + 2.4f + (float) i * m; };

    // The cap is drawn only for a valid selection, so an unselected one-segment switch shows none.
    if (selected >= 0 && selected < n)
    {
        const juce::Rectangle<float> cap (left (selected), top, m, height);
        juce::Path capPath;
        capPath.addRoundedRectangle (cap, 2.0f);
        capShadow.drawForPath (g, capPath);

        juce::ColourGradient fill (juce::Colours::white, 0.0f, top, juce::Colour (0xffb3b3ba), 0.0f,
                                   top + height, false);
        fill.addColour (0.55, juce::Colour (0xffe2e2e6));
        g.setGradientFill (fill);
        g.fillPath (capPath);

        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.drawHorizontalLine ((int) std::round (top + 0.7f), cap.getX() + 2.0f, cap.getRight() - 2.0f);
    }

    const auto black = isCurrentSkin (Skin::black);
    for (int i = 0; i < n; ++i)
    {
        auto font = black ? condensedFont (10.5f, 3) : geistFont (11.76f, 3);
        const auto& label = segments[i];
        auto width = std::ceil (font.getStringWidthFloat (label));
        // A label wider than its segment less 2 units first loses its extra kerning, then is
        // squeezed horizontally by at most a factor of 0.72, so it may still overflow.
        if (width > m - 2.0f)
        {
            font.setExtraKerningFactor (0.0f);
            width = std::ceil (font.getStringWidthFloat (label));
            if (width > m - 2.0f && width > 0.0f)
                font.setHorizontalScale (font.getHorizontalScale() * juce::jmax ((m - 2.0f) / width, 0.72f));
        }

        g.setFont (font);
        // The selected label is dark on the light cap; the others are light grey at 80 % alpha.
        g.setColour (i == selected ? juce::Colour (0xff1c1c20) : juce::Colour (0xffc8c8d0).withAlpha (0.8f));
        drawTextPixelAligned (g, label, { left (i), top, m, height }, juce::Justification::centred, true);
    }

    drawGlassFocusOutline (*this, g, 3.5f);
}

std::unique_ptr<juce::AccessibilityHandler> SegmentSwitch::createAccessibilityHandler()
{
    const auto n = segments.size();
    // With more than two segments the switch reports as a combo box whose press cycles forward and
    // whose text value is the selected label; it has no state callback, so the base state is
    // reported.
    if (n > 2)
        return std::make_unique<PressHandler> (
            *this, juce::AccessibilityRole::comboBox, [this, n] { pick ((selected + 1) % n); }, nullptr,
            juce::AccessibilityHandler::Interfaces (std::make_unique<TextValue> (
                [this] { return selected >= 0 ? segments[selected] : juce::String(); })));

    return std::make_unique<PressHandler> (
        *this, juce::AccessibilityRole::toggleButton,
        [this, n]
        {
            // n is captured when the handler is built: a pair flips between 0 and 1, and a single
            // segment toggles between 0 and -1.
            if (n == 2)
                pick (1 - selected);
            else
                pick (selected == 0 ? -1 : 0);
        },
        [this, n]
        {
            auto state = juce::AccessibleState().withCheckable();
            // Checked means the last segment is selected: ON for an OFF/ON pair, or segment 0 for
            // a single segment.
            return selected == n - 1 ? state.withChecked() : state;
        });
}
} // namespace tamber::vesk
