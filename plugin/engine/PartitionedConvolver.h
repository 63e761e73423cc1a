#pragma once

#include "processor/AlignedBuffer.h"
#include "processor/RealFft.h"

#include <cstddef>

namespace ostrel
{
/** Uniformly partitioned overlap-save convolution of one or two channels with three kernels, plus
    a delay line giving the input delayed by the latency. Each band's output is heard one partition
    after its input block ends, centred kernels adding their own delay.

    Kernel spectra come from the caller at each partition's start (beginPartition): the set to
    convolve and, during a kernel change, the set it replaces, whose output is cross-faded out over
    the partition. Per sample: pushInput for each channel, then bandOutput and delayedInput, then
    advanceSample once; when that returns true the partition is full and the caller closes it with
    endPartition and opens the next with beginPartition.
*/
class PartitionedConvolver
{
public:
    static constexpr int numKernels = 3;
    static constexpr int maxChannels = 2;

    /** Sizes everything (allocating) for partitions of 2^partitionOrder samples, kernels of
        numPartitions of them, and a delay line of `latency` samples, then reset(). Spectra are the
        transform's split spectra (of 2 partitionSize samples), a kernel set band by band, each band
        partition by partition. */
    void prepare (int partitionOrder, int numPartitions, int channels, int latency,
                  const tamber::RealFft& transform);

    /** Silences the input history, the outputs and the delay line and starts a partition. */
    void reset() noexcept;

    /** Starts a partition convolving `current`; with `previous` set, its output fades from
        `previous` to `current`. */
    void beginPartition (const float* current, const float* previous) noexcept;

    /** Accumulates what is left of the partition, transforms the newest input block and writes the
        next partition's outputs. */
    void endPartition() noexcept;

    //==============================================================================
    void pushInput (int channel, float x) noexcept
    {
        inputBlocks[(size_t) (channel * 2 * partitionSize + partitionSize + blockPos)] = x;
        delayLines[(size_t) (channel * delaySize + delayWritePos)] = x;
    }

    float bandOutput (int channel, int band) const noexcept
    {
        return outputs[(size_t) (((channel * numKernels + band) * 2 + 1) * partitionSize + blockPos)];
    }

    float delayedInput (int channel) const noexcept
    {
        const auto readPos = (delayWritePos - latency) & (delaySize - 1);
        return delayLines[(size_t) (channel * delaySize + readPos)];
    }

    /** Moves to the next sample, spreading the older partitions' multiply-adds over the partition;
        true when the partition is full. */
    bool advanceSample() noexcept
    {
        delayWritePos = (delayWritePos + 1) & (delaySize - 1);

        if (++blockPos < partitionSize)
        {
            const auto target = ((numPartitions - 1) * blockPos) >> partitionOrder;

            while (partitionsDone < target)
                accumulatePartition (++partitionsDone);

            return false;
        }

        blockPos = 0;
        return true;
    }

    int getNumChannels() const noexcept { return numChannels; }
    int getPartitionSize() const noexcept { return partitionSize; }
    int getDelaySize() const noexcept { return delaySize; }
    bool isFading() const noexcept { return previousSpectra != nullptr; }

    /** acc += x h (complex) over n bins (a multiple of 8) for the three kernels' spectra at h,
        h + hStride and h + 2 hStride into three accumulators spectrumSize apart; imaginary parts
       imaginaryOffset after the real parts. */
    using MultiplyAdd = void (*) (float* acc, const float* x, const float* h, std::size_t hStride,
                                  std::size_t imaginaryOffset, std::size_t n) noexcept;

private:
    void accumulatePartition (int k) noexcept;
    void multiplyAdd (int which, int channel, int slot, int partition) noexcept;

    float* inputSpectrum (int channel, int slot) noexcept;
    float* accumulator (int which, int channel, int kernel) noexcept;

    const tamber::RealFft* transform = nullptr;
    MultiplyAdd multiplyAddKernels = nullptr;
    int numChannels = 2;
    int partitionOrder = 9;
    int partitionSize = 512;
    int numPartitions = 16;
    std::size_t imaginaryOffset = 528, spectrumStride = 1056, macLength = 520;
    int latency = 4608;
    int delaySize = 1;

    tamber::AlignedBuffer inputSpectra; // channel c, slot s at (c P + s) spectrumStride
    tamber::AlignedBuffer inputBlocks;  // per channel 2F: the previous block, then the current one
    tamber::AlignedBuffer outputs;      // channel c, band b: the 2F-sample inverse at (c 3 + b) 2F
    tamber::AlignedBuffer fadeOutputs;  // the same, for the set faded out
    tamber::AlignedBuffer accumulators[2];
    tamber::AlignedBuffer delayLines;
    tamber::AlignedBuffer fadeWeights;

    const float* currentSpectra = nullptr;
    const float* previousSpectra = nullptr;
    int partitionsDone = 0;
    int blockPos = 0;
    int newestSlot = 0;
    int delayWritePos = 0;
};
} // namespace ostrel
