#pragma once

#include "processor/LevelMeterSource.h"

#include <array>

namespace tamber
{
/** The ballistics of a two-channel peak meter display: bars that rise at once and fall at 15 dB/s, hold
    lines that stay 1.5 s, clip lamps that stay lit until a reset, and the highest peak since then. Time
    is display time, counted by the updates. Message thread; no GUI.
*/
class PeakHoldMeter
{
public:
    struct ChannelState
    {
        float levelDb = -120.0f; // bar
        float holdDb = -120.0f;  // peak-hold line
        double holdTime = 0.0;   // clock when the hold was last set
        bool clipped = false;    // clip lamp lit
    };

    static constexpr float floorDb = -120.0f;
    static constexpr float fallDbPerSecond = 15.0f;
    static constexpr double holdSeconds = 1.5;
    static constexpr float clipDb = -0.001f;

    using Readings = std::array<LevelMeterSource::Reading, 2>;

    /** Takes what the meter gathered since the last reading, per channel; a one-channel meter gives
        its channel twice.
    */
    static Readings takeReadings (LevelMeterSource& meter) noexcept;

    /** Advances the clock by dt seconds and applies the readings. */
    void update (const Readings& readings, double dt) noexcept;

    /** Takes the meter's readings and applies them. */
    void update (LevelMeterSource& meter, double dt) noexcept { update (takeReadings (meter), dt); }

    /** Hold lines down to the bars, lamps off, the maximum forgotten. */
    void resetPeaks() noexcept;

    const ChannelState& getChannel (int index) const noexcept { return channels[(size_t) index]; }
    float getMaxDb() const noexcept { return maxDb; }

private:
    void updateChannel (ChannelState& channel, const LevelMeterSource::Reading& reading, float dt) noexcept;

    std::array<ChannelState, 2> channels;
    float maxDb = floorDb;
    double clock = 0.0;
};
} // namespace tamber
