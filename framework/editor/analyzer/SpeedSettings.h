#pragma once

namespace tamber
{
/** The analysis parameters of one analyzer frame. */
struct SpeedSettings
{
    float averagingMs = 50.0f;             // time constant of the per-bin power average
    float riseMs = 20.0f;                  // time constant of a displayed point moving up
    float fallMs = 300.0f;                 // time constant of a displayed point moving down
    float slopeDbPerOct = 4.5f;            // display tilt about 1 kHz
    float smoothingOctaves = 1.0f / 12.0f; // each point shows at least this many octaves centred on it

    /** The values of a speed (0 slow, 2 fast, anything else medium) with the tilt. */
    static SpeedSettings forSpeed (int speed, float slopeDbPerOct);
};
} // namespace tamber
