#pragma once

#include "editor/paint/Accent.h"
#include "editor/paint/Skin.h"

namespace tamber
{
/** The colour table of the framework's painting: twenty roles, then the flags and the accent. */
struct Palette
{
    juce::Colour surface0; // deepest: text-field wells
    juce::Colour surface1; // window
    juce::Colour surface2;
    juce::Colour surface3; // widgets
    juce::Colour surface4; // menus, alerts, pressed buttons
    juce::Colour surface5; // buttons
    juce::Colour surface6; // buttons under the mouse
    juce::Colour line;     // hairline
    juce::Colour lineStrong;
    juce::Colour lineFaint;
    juce::Colour lineMedium;
    juce::Colour text; // primary
    juce::Colour textSecondary;
    juce::Colour textTertiary;
    juce::Colour textQuaternary; // disabled, placeholders
    juce::Colour red;
    juce::Colour amber;
    juce::Colour green;
    juce::Colour editorBackground;
    juce::Colour bright;

    bool isDark = true;
    Accent accent;
    int skin = 1;

    /** Whether the palette is the skin's. */
    bool isInstrumentSkin() const noexcept { return skin == static_cast<int> (Skin::instrument); }
    bool isStudioSkin() const noexcept { return skin == static_cast<int> (Skin::studio); }

    /** The accent for strong marks (focus outlines, selected-text backgrounds). */
    juce::Colour strongAccent() const;

    /** A linear gradient from accent.primary at start to accent.secondary at end, alphas scaled. */
    juce::ColourGradient accentGradient (juce::Point<float> start, juce::Point<float> end,
                                         float alphaScale) const;
};

/** The palette before any skin: dark, with the default accent and skin 1. */
Palette makeDefaultPalette();

/** The black skin's palette; accent and skin stay the default palette's until applySkin sets them. */
Palette makeBlackPalette();

/** The fill of a highlighted popup-menu row. */
juce::Colour menuHighlightColour (const Palette& palette);
} // namespace tamber
