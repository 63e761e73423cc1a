#pragma once

namespace tamber
{
/** The time step of an animation driven by display refreshes: 1/60 s on the first refresh, otherwise
    the time since the previous refresh limited to 0..0.1 s.
*/
class FrameDelta
{
public:
    /** The step for a refresh at the timestamp (seconds). */
    double next (double timestampSeconds) noexcept;

    /** Makes the next refresh count as the first. */
    void reset() noexcept { hasPrevious = false; }

private:
    double previous = 0.0;
    bool hasPrevious = false;
};
} // namespace tamber
