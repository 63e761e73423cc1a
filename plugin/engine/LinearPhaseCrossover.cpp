#include "engine/LinearPhaseCrossover.h"

#include <algorithm>
#include <cmath>

namespace ostrel
{
LinearPhaseCrossover::LinearPhaseCrossover() = default;
LinearPhaseCrossover::~LinearPhaseCrossover() = default;

void LinearPhaseCrossover::prepare (double sampleRate, int channels)
{
    const auto partitionOrder =
        std::clamp ((int) std::round (std::log2 (512.0 * sampleRate / 48000.0)), 6, 9);

    // The transform goes last: the designer and the convolver keep a reference to it.
    auto transform = std::make_unique<tamber::RealFft> (partitionOrder + 1);
    designer.prepare (sampleRate, partitionOrder, *transform);

    const auto partitionSize = 1 << partitionOrder;
    const auto latency = designer.getFirLength() / 2 + partitionSize;
    convolver.prepare (partitionOrder, designer.getFirLength() / partitionSize, channels <= 0 ? 1 : channels,
                       latency, *transform);
    fft = std::move (transform);
    latencySamples.store (latency, std::memory_order_relaxed);

    reset();
}

void LinearPhaseCrossover::reset() noexcept
{
    convolver.reset();

    if (designer.isNewSetReady())
        designer.commit();

    beginPartition();
}

void LinearPhaseCrossover::designNow (float f1, float f2, float f3) noexcept
{
    designer.designNow ({ f1, f2, f3 });
    beginPartition();
}

void LinearPhaseCrossover::designIfStale() noexcept
{
    if (designer.designIfStale())
        beginPartition();
}

void LinearPhaseCrossover::beginPartition() noexcept
{
    // A finished design is faded in over the partition, from the set in use.
    const auto active = designer.getSpectra (designer.getActiveSet());

    if (designer.isNewSetReady())
        convolver.beginPartition (designer.getSpectra (designer.getNewSet()), active);
    else
        convolver.beginPartition (active, nullptr);
}

void LinearPhaseCrossover::finishPartition() noexcept
{
    convolver.endPartition();

    // The faded partition is written: the new set is the one in use from now on.
    if (convolver.isFading())
        designer.commit();

    designer.partitionStep();
    beginPartition();
}
} // namespace ostrel
