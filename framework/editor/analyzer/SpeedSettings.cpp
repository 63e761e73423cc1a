/*
 * Gives each analyzer speed its averaging, rise and fall times and smoothing width; the tilt
 * passes through unchanged.
 */
#include "editor/analyzer/SpeedSettings.h"

namespace tamber
{
SpeedSettings SpeedSettings::forSpeed (int speed, float slopeDbPerOct)
{
    // Speed 0 (slow) smooths over an eighth of an octave; speeds 2 and medium use a twelfth.
    switch (speed)
    {
        case 0:
            return { 110.0f, 35.0f, 650.0f, slopeDbPerOct, 0.125f };
        case 2:
            return { 20.0f, 8.0f, 130.0f, slopeDbPerOct, 1.0f / 12.0f };
        default:
            return { 50.0f, 20.0f, 300.0f, slopeDbPerOct, 1.0f / 12.0f };
    }
}
} // namespace tamber
