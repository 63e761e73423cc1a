#pragma once

namespace tamber
{
/** A value gliding towards its target with a time constant in milliseconds. */
struct AnimatedValue
{
    float current = 0.0f;
    float target = 0.0f;
    float timeMs = 100.0f;
};

/** Advances the value by dt seconds (exponentially, landing on the target when within 0.0001); true
    while it moved. A time constant of 0 or less jumps to the target.
*/
bool smoothTowards (AnimatedValue& value, double dt);
} // namespace tamber
