#pragma once

#include <juce_graphics/juce_graphics.h>

// The embedded typefaces and the fonts every painter uses. Weights are small indices clamped into each
// family's range: Geist 0 Regular .. 4 ExtraBold, Inter 0 Regular .. 3 Bold, Roboto Condensed 0 Medium,
// 1 Bold. Typefaces are loaded once per process, on first use (message thread).

namespace tamber
{
/** Loads every embedded typeface now (and with the first, JUCE's list of the system's fonts, which it
    reads on first use), so that an editor's first paint does not. Message thread.
*/
void prepareFonts();

/** Geist at the weight (0 Regular, 1 Medium, 2 SemiBold, 3 Bold, 4 ExtraBold). */
juce::Typeface::Ptr geistTypeface (int weight);

/** Roboto Condensed at the weight (0 Medium, 1 Bold). */
juce::Typeface::Ptr condensedTypeface (int weight);

/** Geist at the weight, height = size; tabular figures when asked. */
juce::Font geistFont (float size, int weight, bool tabular = false);

/** Inter at the weight (0..3), height = max (size, 12.5). */
juce::Font interFont (float size, int weight);

/** Roboto Condensed, Bold for weights above 3, else Medium; height = size x 1.355; extra kerning 0.02. */
juce::Font condensedFont (float size, int weight, bool tabular = false);

/** The brand lettering: Sedgwick Ave Display when display is true, else Sedgwick Ave; height = size. */
juce::Font brandFont (float size, bool display);

/** The standard interface font: Inter under the black skin, else Geist at 1.12 x size. */
juce::Font labelFont (float size, int weight);

/** The condensed interface font of captions, units and display lettering: Roboto Condensed under the
    black skin, else Geist at 1.12 x size (as labelFont). */
juce::Font condensedLabelFont (float size, int weight);

/** The font for numbers, with tabular figures: sizes below 13 become max (size + 1, 11); Roboto Condensed
    under the black skin, else Geist at 1.08 x size.
*/
juce::Font valueFont (float size, int weight);
} // namespace tamber
