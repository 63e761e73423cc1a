#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
class Knob;

/** Paints the knob as it stands, by the panel palette's skin: the dial (faded when the knob is
    disabled) with its focus ring, then the caption and, unless a text entry is open, the value. */
void paintKnob (juce::Graphics& g, const Knob& knob);
} // namespace tamber
