#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** A font on the given typeface with the given height (in pixels), extra kerning factor and horizontal
    scale; stands in for building a font from juce::FontOptions, which JUCE 7 lacks.
*/
juce::Font makeFont (juce::Typeface::Ptr typeface, float height, float extraKerning = 0.0f,
                     float horizontalScale = 1.0f);
} // namespace tamber
