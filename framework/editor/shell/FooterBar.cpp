/*
 * Shows the editor's footer: the shell's controls packed against its right end and, in the space
 * left of them, a help line. As a deep mouse listener on the watched component it takes, on each
 * enter, the helpProperty value of the entered component or its nearest ancestor, and clears it on
 * exit. helpLine turns that text, or the standing knob hint when it is empty, into text, font,
 * colour and area, and paint draws the result. helpLine reads the item positions that resized set.
 */
#include "editor/shell/FooterBar.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/UiSettings.h"

#include <cmath>

namespace tamber
{
namespace
{
    // Shown whenever no help text is set, and replaced by the short form when it does not fit.
    const juce::String knobHint {
        "Knobs: drag, Shift = fine, double-click = type value, Ctrl-click = reset"
    };
    const juce::String shortKnobHint { "Shift = fine, double-click = type, Ctrl-click = reset" };

    // Text areas narrower than this stay empty and nothing is drawn.
    constexpr int minimumTextWidth = 90;

    juce::Font helpFont()
    {
        const auto size = isCurrentSkin (Skin::instrument) ? 11.5f : 12.0f;
        return labelFont (size, 0);
    }

    juce::Font smallHelpFont()
    {
        return isCurrentSkin (Skin::black) ? interFont (11.0f, 0) : geistFont (12.32f, 0);
    }

    // Compares against the width rounded up, so a text 89.3 pixels wide does not fit in 89.
    bool fits (const juce::Font& font, const juce::String& text, int width)
    {
        return width >= (int) roundedUpWidth (font, text);
    }
} // namespace

FooterBar::FooterBar (juce::Component& watchedComponent)
    : watched (&watchedComponent)
{
    // The watched component must outlive the footer, because the destructor removes the listener
    // through this pointer.
    watched->addMouseListener (this, true);
}

FooterBar::~FooterBar() { watched->removeMouseListener (this); }

void FooterBar::addItem (juce::Component* item, int width)
{
    items.emplace_back (item, width);
    addAndMakeVisible (item);
    // Lays out at once so the new item is placed without waiting for a size change.
    resized();
}

void FooterBar::mouseEnter (const juce::MouseEvent& e)
{
    juce::String text;

    // The nearest component with the property wins. With none, the text stays empty and the knob
    // hint shows.
    for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
    {
        if (const auto* help = c->getProperties().getVarPointer (helpProperty))
        {
            text = help->toString();
            break;
        }
    }

    if (text != helpText)
    {
        helpText = text;
        repaint();
    }
}

void FooterBar::mouseExit (const juce::MouseEvent&)
{
    if (helpText.isNotEmpty())
    {
        helpText.clear();
        repaint();
    }
}

void FooterBar::resized()
{
    const auto b = getLocalBounds();
    const auto innerHeight = juce::jmax (0, b.getHeight() - 2);
    // Example: height 32 gives an inner height of 30, and items 22 high at top 2 + (30 - 22) / 2 =
    // 6.
    const auto itemHeight = juce::jmax (0, juce::jmin (innerHeight - 8, 22));
    const auto itemTop = b.getY() + 2 + (innerHeight - itemHeight) / 2;

    // Items fill from the right, each taking at most what is left. Width 300 leaves 284; an item
    // of 100 sits at x 192 and leaves 176 after an 8-pixel gap, and a next item of 200 is cut to
    // 176 at x 8.
    auto free = juce::jmax (0, b.getWidth() - 16);

    for (const auto& [item, width] : items)
    {
        const auto w = juce::jmin (width, free);
        item->setBounds (b.getX() + 8 + free - w, itemTop, w, itemHeight);
        free -= w + juce::jmin (8, free - w);
    }

    repaint();
}

FooterBar::HelpLine FooterBar::helpLine() const
{
    const auto& palette = currentPalette();
    const auto b = getLocalBounds();

    auto tx = b.getX() + 14;
    auto tw = juce::jmax (0, b.getWidth() - 28);

    // Later items lie further left, so the last visible one bounds the text, which ends 12 pixels
    // before it.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        if (it->first->isVisible())
        {
            const auto end = it->first->getX() - 12;
            tx = juce::jmin (tx, end);
            tw = end - tx;
            break;
        }
    }

    HelpLine line;
    line.text = helpText.isNotEmpty() ? helpText : knobHint;
    line.colour = helpText.isNotEmpty() ? palette.textSecondary : palette.textTertiary;
    line.font = helpFont();

    // The area stays empty, which paint takes as nothing to draw.
    if (tw < minimumTextWidth)
        return line;

    line.area = { tx, b.getY() + 2, tw, juce::jmax (0, b.getHeight() - 2) };

    // Only the standing hint is swapped for its short form. A control's own help keeps its words
    // and falls back to two lines in the smaller font instead.
    if (helpText.isEmpty() && ! fits (line.font, line.text, tw))
        line.text = shortKnobHint;

    if (! fits (line.font, line.text, tw))
    {
        line.font = smallHelpFont();
        line.lines = 2;
    }

    return line;
}

void FooterBar::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto w = (float) getWidth();

    // The instrument skin draws only a rule near the top; the other skins fill a translucent
    // surface under a top line.
    if (isCurrentSkin (Skin::instrument))
    {
        g.setColour (palette.text);
        g.fillRect (0.0f, 1.0f, w, 1.5f);
    }
    else
    {
        g.fillAll (palette.surface0.withAlpha (0.7f));
        g.setColour (palette.line);
        g.drawHorizontalLine (0, 0.0f, w);
    }

    const auto line = helpLine();
    if (line.area.isEmpty())
        return;

    g.setFont (line.font);
    g.setColour (line.colour);

    if (line.lines == 1)
        drawTextPixelAligned (g, line.text, line.area.toFloat(), juce::Justification::centredLeft, true);
    else
        drawFittedTextPixelAligned (g, line.text, line.area, juce::Justification::centredLeft, 2, 1.0f);
}
} // namespace tamber
