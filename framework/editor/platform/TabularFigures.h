#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** A typeface that sets the digits 0 to 9 of the given one in cells as wide as its widest digit, each
    digit centred in its cell: tabular figures (the OpenType feature "tnum"), which JUCE 7 cannot select.
    Name, style, metrics and glyph shapes are those of the given typeface.
*/
juce::Typeface::Ptr withTabularFigures (juce::Typeface::Ptr typeface);
} // namespace tamber
