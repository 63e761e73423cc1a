#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tamber
{
/** The fourteen opaque colours of one widget-set finish:
     0..2   texture base (first, middle and last stop)
     3      light tint (highlights, bevels, markings)
     4      second tint (every third flow line)
     5..8   body gradient (start, stop at 0.22, stop at 0.7, end)
     9..11  screw head (light, middle, dark)
     12, 13 glass panel top and bottom
*/
struct GlassColours
{
    std::array<juce::Colour, 14> colours;

    const juce::Colour& operator[] (size_t index) const { return colours[index]; }
};

/** The purple table for finish 1, the black table for any other value. */
const GlassColours& glassColours (int finish);
} // namespace tamber
