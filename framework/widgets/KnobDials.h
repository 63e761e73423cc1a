#pragma once

#include <juce_graphics/juce_graphics.h>

// The knob's dials, one per skin. Angles are in radians, clockwise from 12 o'clock: -135 degrees at the
// minimum, +135 at the maximum. Values that are not finite are drawn as 0.

namespace tamber
{
class Knob;

/** The black skin's machined metal knob with a groove across its face and a painted pointer; centre and
    radius are snapped to physical pixels. ticks draws the eleven dots around it; hover (0..1) darkens
    the rim.
*/
void paintVeskDial (juce::Graphics& g, juce::Point<float> centre, float radius, float value, bool ticks,
                    float hover);

/** The instrument skin's light moulded cap ringed by eleven dots, lit over the value's range, in the
    knob's dial area; with the knob's focus ring.
*/
void paintInstrumentDial (juce::Graphics& g, const Knob& knob, float angle);

/** The studio skin's dark cap inside a glowing accent arc, in the knob's dial area; with the knob's
    focus ring.
*/
void paintStudioDial (juce::Graphics& g, const Knob& knob, float angle);
} // namespace tamber
