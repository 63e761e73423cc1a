/*
 * Turns per-refresh peak readings into bar, hold-line, clip-lamp and maximum values for two
 * channels. update advances the shared clock by dt before running updateChannel on each channel,
 * so hold expiry is measured against the new time. resetPeaks restarts every hold from the current
 * clock.
 */
#include "widgets/PeakHoldMeter.h"

#include <algorithm>
#include <cmath>

namespace tamber
{
PeakHoldMeter::Readings PeakHoldMeter::takeReadings (LevelMeterSource& meter) noexcept
{
    const auto left = meter.take (0);
    return { left, meter.getNumChannels() >= 2 ? meter.take (1) : left };
}

void PeakHoldMeter::update (const Readings& readings, double dt) noexcept
{
    clock += dt;
    updateChannel (channels[0], readings[0], (float) dt);
    updateChannel (channels[1], readings[1], (float) dt);
}

void PeakHoldMeter::updateChannel (ChannelState& channel, const LevelMeterSource::Reading& reading,
                                   float dt) noexcept
{
    // A non-finite peak counts as no reading: the bar and the hold go on from their last values.
    const auto fresh = reading.hasData() && std::isfinite (reading.peak);
    // Linear peak to dB, floored at floorDb: a peak of 0.5 gives about -6.02 dB, while zero,
    // negative or stale readings give floorDb.
    const auto d =
        fresh && reading.peak > 0.0f ? std::max (20.0f * std::log10 (reading.peak), floorDb) : floorDb;

    // The bar falls by fallDbPerSecond * dt but jumps to any louder fresh reading: at -10 dB with
    // dt 0.1 s it drops to -11.5 unless d is higher.
    channel.levelDb = std::max (channel.levelDb - fallDbPerSecond * dt, fresh ? d : floorDb);
    channel.levelDb = std::max (channel.levelDb, floorDb);

    // The hold follows any reading at or above it, or drops to the bar once held longer than
    // holdSeconds.
    if (d >= channel.holdDb || clock - channel.holdTime > holdSeconds)
    {
        channel.holdDb = channel.levelDb;
        channel.holdTime = clock;
    }

    if (fresh)
    {
        if (d >= clipDb)
            channel.clipped = true;
        maxDb = std::max (maxDb, d);
    }
}

void PeakHoldMeter::resetPeaks() noexcept
{
    for (auto& channel : channels)
    {
        channel.holdDb = channel.levelDb;
        channel.clipped = false;
        channel.holdTime = clock;
    }
    maxDb = floorDb;
}
} // namespace tamber
