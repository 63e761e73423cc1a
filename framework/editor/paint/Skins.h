#pragma once

#include "editor/paint/Palette.h"
#include "editor/paint/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tamber
{
/** The process-wide panel palette every painter of the framework reads (message thread). */
Palette& currentPalette();

/** The process-wide palette of the spectrum analyzer's screen (message thread). */
Palette& screenPalette();

/** Whether the panel palette is the skin's. */
bool isCurrentSkin (Skin skin);

/** A product's forced skin, set before it creates its editor; empty at load. */
std::optional<Skin>& forcedSkin();

/** Refills both process-wide palettes for the skin with the product's accent (the black skin installs
    its own accent instead).
*/
void applySkin (Skin skin, Accent productAccent);

/** Writes the panel palette into the look-and-feel's colour scheme and colour IDs. */
void applyPaletteColours (juce::LookAndFeel_V4& lookAndFeel);
} // namespace tamber
