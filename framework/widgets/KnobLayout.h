#pragma once

#include "editor/paint/Palette.h"
#include "widgets/Knob.h"

namespace tamber
{
/** Where a knob draws its dial, its caption and its value readout, by the panel palette's skin. */
struct KnobLayout
{
    juce::Rectangle<float> dial;
    juce::Rectangle<int> caption, value;

    /** The layout in the knob's local bounds: the instrument skin sizes the dial by the knob's size,
        the studio skin puts the texts under the dial, the black skin the caption above it and the
        value box below it (or only the value box when compact). */
    static KnobLayout of (const Palette& palette, Knob::Size size, bool compact, juce::Rectangle<int> bounds);
};
} // namespace tamber
