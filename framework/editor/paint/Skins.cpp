/*
 * Builds the panel and screen palettes for each skin and keeps them as two process-wide statics
 * that painters read. Each skin palette starts from makeDefaultPalette and overrides only some
 * fields. applySkin replaces both statics and then writes the accent and skin fields.
 * applyPaletteColours copies the panel palette into a LookAndFeel_V4, so it gives the new colours
 * only when called after applySkin.
 */
#include "editor/paint/Skins.h"

namespace tamber
{
namespace
{
    // Fields not set here, such as the accent and skin, keep the default palette's values until
    // applySkin overwrites them.
    Palette instrumentPanelPalette()
    {
        auto p = makeDefaultPalette();
        p.surface0 = juce::Colour (0xffc6c6bf);
        p.surface1 = juce::Colour (0xffd4d4ce);
        p.surface2 = juce::Colour (0xffe2e2dc);
        p.surface3 = juce::Colour (0xffdcdcd6);
        p.surface4 = juce::Colour (0xffecece7);
        p.surface5 = juce::Colour (0xffecece7);
        p.surface6 = juce::Colour (0xfff6f6f2);
        p.line = juce::Colour (0x26141514);
        p.lineStrong = juce::Colour (0x55141514);
        p.lineFaint = juce::Colour (0x14141514);
        p.lineMedium = juce::Colour (0x33141514);
        p.text = juce::Colour (0xff141514);
        p.textSecondary = juce::Colour (0xff4a4c49);
        p.textTertiary = juce::Colour (0xff585a55);
        p.textQuaternary = juce::Colour (0xffa3a59f);
        p.red = juce::Colour (0xffd93b2b);
        p.amber = juce::Colour (0xffe0a106);
        p.green = juce::Colour (0xff2f9e5b);
        p.editorBackground = juce::Colour (0xffbfc1bd);
        p.bright = juce::Colour (0xffdcdcd6);
        p.isDark = false;
        return p;
    }

    // The line and text tones are the single ink colour at different alphas. Green is the ink
    // itself.
    Palette instrumentScreenPalette()
    {
        const juce::Colour ink (0xff1c2218);

        auto p = makeDefaultPalette();
        p.surface0 = juce::Colour (0xffc4cbb3);
        p.surface1 = juce::Colour (0xffbac1a9);
        p.surface2 = juce::Colour (0xffb3bba2);
        p.surface3 = juce::Colour (0xffb3bba2);
        p.surface4 = juce::Colour (0xffbec5ad);
        p.surface5 = juce::Colour (0xffbec5ad);
        p.surface6 = juce::Colour (0xffc7cdb6);
        p.line = ink.withAlpha (0.18f);
        p.lineStrong = ink.withAlpha (0.38f);
        p.lineFaint = ink.withAlpha (0.09f);
        p.lineMedium = ink.withAlpha (0.2f);
        p.text = ink;
        p.textSecondary = ink.withAlpha (0.86f);
        p.textTertiary = ink.withAlpha (0.78f);
        p.textQuaternary = ink.withAlpha (0.3f);
        p.red = juce::Colour (0xff7a2416);
        p.amber = juce::Colour (0xff4f4210);
        p.green = ink;
        p.bright = juce::Colour (0xffcfd5c0);
        p.isDark = false;
        return p;
    }

    // The default palette with only the two lighter text tones replaced.
    Palette studioPalette()
    {
        auto p = makeDefaultPalette();
        p.textSecondary = juce::Colour (0xff9aa4b3);
        p.textTertiary = juce::Colour (0xff808a9a);
        return p;
    }
} // namespace

Palette& currentPalette()
{
    // Built on the first call, so painters that run before any applySkin see the default palette.
    static Palette palette = makeDefaultPalette();
    return palette;
}

Palette& screenPalette()
{
    static Palette palette = makeDefaultPalette();
    return palette;
}

// Checks only the panel palette's skin field, not the screen's.
bool isCurrentSkin (Skin skin) { return currentPalette().skin == static_cast<int> (skin); }

std::optional<Skin>& forcedSkin()
{
    // Empty until a product sets it; applySkin does not read it.
    static std::optional<Skin> skin;
    return skin;
}

void applySkin (Skin skin, Accent productAccent)
{
    auto& panel = currentPalette();
    auto& screen = screenPalette();
    // A copy, so that the black skin can replace it without touching the caller's accent.
    auto accent = productAccent;

    if (skin == Skin::instrument)
    {
        panel = instrumentPanelPalette();
        screen = instrumentScreenPalette();
    }
    else if (skin == Skin::black)
    {
        // The black and studio skins give both palettes the same colours.
        panel = screen = makeBlackPalette();
        accent = blackSkinAccent();
    }
    else
    {
        panel = screen = studioPalette();
    }

    // Set after the whole palettes are assigned above, which would otherwise overwrite these
    // fields.
    panel.accent = screen.accent = accent;
    panel.skin = screen.skin = static_cast<int> (skin);

    // On the instrument screen the accents become the screen ink (80 % alpha for secondary). The
    // studio screen keeps the product accent.
    if (skin == Skin::instrument)
    {
        screen.accent.primary = screen.text;
        screen.accent.secondary = screen.text.withAlpha (0.8f);
    }
    else if (skin == Skin::black)
    {
        screen.accent.primary = juce::Colour (0xffedeaf2);
        screen.accent.secondary = juce::Colour (0xffc9c4dc);
    }
    // Replaces the skin value written just above: the instrument screen palette carries 1
    // (studio's value in Skin) rather than 0, and black keeps 2.
    screen.skin = skin == Skin::black ? 2 : 1;
}

void applyPaletteColours (juce::LookAndFeel_V4& lookAndFeel)
{
    const auto& p = currentPalette();
    const auto instrument = p.isInstrumentSkin();

    // JUCE's scheme order sets these roles: window background surface1, widget background
    // surface3, menu background surface4, outline line, default text text, default fill surface4,
    // highlighted text surface0, highlighted fill accent, menu text text.
    lookAndFeel.setColourScheme ({ p.surface1, p.surface3, p.surface4, p.line, p.text, p.surface4, p.surface0,
                                   p.accent.primary, p.text });

    // Set after the scheme, which has already written these IDs, so these values take effect for
    // these components.
    const std::pair<int, juce::Colour> colours[] = {
        { juce::PopupMenu::backgroundColourId, p.surface4 },
        { juce::PopupMenu::textColourId, p.text },
        { juce::PopupMenu::highlightedBackgroundColourId, menuHighlightColour (p) },
        { juce::PopupMenu::highlightedTextColourId, p.text },
        { juce::TextEditor::backgroundColourId, p.surface0 },
        { juce::TextEditor::textColourId, p.text },
        { juce::TextEditor::highlightColourId, p.strongAccent().withAlpha (0.35f) },
        // The scheme's highlighted text is surface0, too close to the tinted highlight to read.
        { juce::TextEditor::highlightedTextColourId, p.text },
        { juce::TextEditor::outlineColourId, p.lineStrong },
        { juce::TextEditor::focusedOutlineColourId, p.strongAccent() },
        { juce::CaretComponent::caretColourId, instrument ? p.text : p.accent.primary },
        { juce::AlertWindow::backgroundColourId, p.surface4 },
        { juce::AlertWindow::textColourId, p.text },
        { juce::AlertWindow::outlineColourId, p.lineStrong },
        { juce::TextButton::buttonColourId, p.surface5 },
        { juce::TextButton::textColourOffId, p.text },
        { juce::TextButton::textColourOnId, p.text },
        { juce::ScrollBar::thumbColourId, p.lineStrong },
        // Tooltips always show light text on a dark ground: the light skin swaps the two roles.
        { juce::TooltipWindow::backgroundColourId, instrument ? p.text : p.surface4 },
        { juce::TooltipWindow::textColourId, instrument ? p.surface4 : p.text },
        { juce::TooltipWindow::outlineColourId, p.lineStrong },
    };

    // Each pair is applied in order; a repeated ID would keep the last colour.
    for (const auto& [id, colour] : colours)
        lookAndFeel.setColour (id, colour);
}
} // namespace tamber
