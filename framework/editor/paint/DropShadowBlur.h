#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** juce::DropShadow::drawForPath, pixel for pixel: the same mask, blurred as JUCE blurs it (2 x radius
    passes of a three-pixel average along every row, then along every column) but sixteen pixels at a
    time, then drawn as JUCE draws it. */
void drawDropShadow (juce::Graphics& g, const juce::DropShadow& shadow, const juce::Path& path);
} // namespace tamber
