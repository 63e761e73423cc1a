// Eight-float vectors stay inside this file's inline functions, never crossing a call boundary, where
// their calling convention would differ between SSE and AVX code (which GCC warns of).
#pragma GCC diagnostic ignored "-Wpsabi"

#include "engine/PartitionedConvolver.h"

#include "processor/RaisedCosine.h"

#include "engine/Lanes.h"

#include <algorithm>
#include <cmath>

namespace ostrel
{
namespace
{
    // The complex multiply-add of one input spectrum with the three bands' partition spectra, a
    // register of bins at a time. Both widths do exactly the same arithmetic in every lane (no fused
    // multiply-add), so their results are equal.
    template <typename Lanes>
    [[gnu::always_inline]] inline void multiplyAddLanes (float* acc, const float* x, const float* h,
                                                         std::size_t hStride, std::size_t imaginaryOffset,
                                                         std::size_t n) noexcept
    {
        // Four lanes for Float4 and eight for Float8; n must be a multiple of the width, which
        // macLength's rounding up to 8 gives for both.
        constexpr auto width = sizeof (Lanes) / sizeof (float);
        const auto* xRe = x;
        const auto* xIm = x + imaginaryOffset;

        // Each input bin is loaded once and used against all three kernels before moving on.
        for (std::size_t m = 0; m < n; m += width)
        {
            const auto re = loadLanes<Lanes> (xRe + m);
            const auto im = loadLanes<Lanes> (xIm + m);

            for (std::size_t b = 0; b < 3; ++b)
            {
                // A band's kernel spectra lie hStride floats apart. The accumulators are stepped
                // by twice the imaginary offset, which matches accumulator()'s spectrumStride
                // spacing only while the spectrum size is twice that offset.
                const auto* hb = h + b * hStride;
                auto* ab = acc + 2 * b * imaginaryOffset;
                const auto hRe = loadLanes<Lanes> (hb + m);
                const auto hIm = loadLanes<Lanes> (hb + imaginaryOffset + m);
                // (a + bi)(c + di) = (ac - bd) + (ad + bc)i, split across the real and imaginary
                // planes.
                storeLanes (ab + m, loadLanes<Lanes> (ab + m) + (re * hRe - im * hIm));
                storeLanes (ab + imaginaryOffset + m,
                            loadLanes<Lanes> (ab + imaginaryOffset + m) + (re * hIm + im * hRe));
            }
        }
    }

    void multiplyAddSse (float* acc, const float* x, const float* h, std::size_t hStride,
                         std::size_t imaginaryOffset, std::size_t n) noexcept
    {
        multiplyAddLanes<Float4> (acc, x, h, hStride, imaginaryOffset, n);
    }

    // Built for AVX through the target attribute alone, so prepare must call it only after
    // checking that the CPU supports AVX.
    [[gnu::target ("avx")]] void multiplyAddAvx (float* acc, const float* x, const float* h,
                                                 std::size_t hStride, std::size_t imaginaryOffset,
                                                 std::size_t n) noexcept
    {
        multiplyAddLanes<Float8> (acc, x, h, hStride, imaginaryOffset, n);
    }

    int smallestPowerOfTwoAbove (int n) noexcept
    {
        // Strictly above n: 4608 gives 8192, and 4096 also gives 8192, so the delay ring is always
        // longer than the latency and a read never lands on the slot being written.
        int p = 1;

        while (p <= n)
            p <<= 1;

        return p;
    }
} // namespace

void PartitionedConvolver::prepare (int newPartitionOrder, int partitions, int channels, int newLatency,
                                    const tamber::RealFft& fft)
{
    transform = &fft;
    // Picked once per prepare; since both widths do the same arithmetic, the output does not
    // depend on the machine's AVX support.
    multiplyAddKernels = __builtin_cpu_supports ("avx") ? multiplyAddAvx : multiplyAddSse;
    numChannels = std::clamp (channels, 1, maxChannels);
    partitionOrder = newPartitionOrder;
    partitionSize = 1 << partitionOrder;
    numPartitions = partitions;
    imaginaryOffset = fft.getImaginaryOffset();
    spectrumStride = fft.getSpectrumSize();
    // A real transform of 2F samples has F + 1 bins, rounded up to a multiple of 8: F = 512 gives
    // 513, then 520.
    macLength = ((size_t) partitionSize + 1 + 7) & ~(size_t) 7;
    latency = newLatency;
    delaySize = smallestPowerOfTwoAbove (latency);

    const auto channelCount = (size_t) numChannels;
    const auto f = (size_t) partitionSize;
    inputSpectra.assign (channelCount * (size_t) numPartitions * spectrumStride, 0.0f);
    inputBlocks.assign (channelCount * 2 * f, 0.0f);
    outputs.assign (channelCount * numKernels * 2 * f, 0.0f);
    fadeOutputs.assign (channelCount * numKernels * 2 * f, 0.0f);

    // Set 0 accumulates the current kernels, set 1 the kernels being faded out.
    for (auto& acc : accumulators)
        acc.assign (channelCount * numKernels * spectrumStride, 0.0f);

    delayLines.assign (channelCount * (size_t) delaySize, 0.0f);
    fadeWeights.assign (f, 0.0f);

    // Weights are sampled at sample centres, so for F = 512 the first is taken at 0.5 / 512 and
    // the last at 511.5 / 512.
    for (size_t l = 0; l < f; ++l)
        fadeWeights[l] = tamber::raisedCosineRise (((float) l + 0.5f) / (float) partitionSize);

    // No kernel set until the caller's beginPartition, which also means no fade.
    currentSpectra = previousSpectra = nullptr;
    reset();
}

void PartitionedConvolver::reset() noexcept
{
    // Accumulators are not cleared here because beginPartition zeroes them before each partition.
    inputSpectra.fill (0.0f);
    inputBlocks.fill (0.0f);
    outputs.fill (0.0f);
    delayLines.fill (0.0f);
    blockPos = 0;
    newestSlot = 0;
    delayWritePos = 0;
}

//==============================================================================
float* PartitionedConvolver::inputSpectrum (int channel, int slot) noexcept
{
    // Slot s of channel c; each spectrum takes spectrumStride floats.
    return inputSpectra.data() + (size_t) (channel * numPartitions + slot) * spectrumStride;
}

float* PartitionedConvolver::accumulator (int which, int channel, int kernel) noexcept
{
    return accumulators[which].data() + (size_t) (channel * numKernels + kernel) * spectrumStride;
}

void PartitionedConvolver::beginPartition (const float* current, const float* previous) noexcept
{
    currentSpectra = current;
    previousSpectra = previous;

    // The faded-out set's accumulators are used only during a fade.
    accumulators[0].fill (0.0f);
    // The previous set's accumulators are zeroed only when a fade runs, since only then are they
    // read.
    if (previous != nullptr)
        accumulators[1].fill (0.0f);

    partitionsDone = 0;
}

void PartitionedConvolver::multiplyAdd (int which, int channel, int slot, int partition) noexcept
{
    const auto* spectra = which == 0 ? currentSpectra : previousSpectra;
    // Passes the band-0 spectrum of this partition; bands 1 and 2 lie numPartitions spectra
    // further on each, the kernel set being stored band by band.
    multiplyAddKernels (accumulator (which, channel, 0), inputSpectrum (channel, slot),
                        spectra + (size_t) partition * spectrumStride,
                        (size_t) numPartitions * spectrumStride, imaginaryOffset, macLength);
}

void PartitionedConvolver::accumulatePartition (int k) noexcept
{
    // The input block k partitions old; the newest is 1 old at this time.
    const auto slot = (newestSlot + k - 1) & (numPartitions - 1);

    for (int c = 0; c < numChannels; ++c)
    {
        multiplyAdd (0, c, slot, k);

        if (previousSpectra != nullptr)
            multiplyAdd (1, c, slot, k);
    }
}

void PartitionedConvolver::endPartition() noexcept
{
    // Catches up on the partitions advanceSample did not spread over the block, so all of 1 to P -
    // 1 are added before the outputs are formed.
    while (partitionsDone < numPartitions - 1)
        accumulatePartition (++partitionsDone);

    // Steps the newest slot back by one, reusing the oldest block's slot: with 16 partitions, slot
    // 0 becomes 15.
    newestSlot = (newestSlot + numPartitions - 1) & (numPartitions - 1);

    const auto f = (size_t) partitionSize;
    const auto fading = previousSpectra != nullptr;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* block = inputBlocks.data() + (size_t) c * 2 * f;
        auto* spectrum = inputSpectrum (c, newestSlot);
        // Transforms 2F samples, the previous block followed by the one just filled.
        transform->forward (block, spectrum);
        // The current half becomes the previous half for the next partition's transform.
        std::copy (block + f, block + 2 * f, block);

        // Partition 0 pairs with the newest spectrum, which exists only after the forward
        // transform above.
        multiplyAdd (0, c, newestSlot, 0);

        if (fading)
            multiplyAdd (1, c, newestSlot, 0);

        for (int b = 0; b < numKernels; ++b)
        {
            // Overlap-save: the first half of each inverse is discarded.
            const auto index = (size_t) (c * numKernels + b);
            // bandOutput reads the second half of this buffer, the part overlap-save keeps.
            auto* out = outputs.data() + index * 2 * f;
            auto* acc = accumulator (0, c, b);
            transform->inverse (acc, out);

            if (fading)
            {
                auto* old = fadeOutputs.data() + index * 2 * f;
                auto* previous = accumulator (1, c, b);
                // The faded-out set is inverted in full so that its output can be blended sample
                // by sample.
                transform->inverse (previous, old);

                for (size_t l = 0; l < f; ++l)
                {
                    const auto e = old[f + l];
                    // Equal to w new + (1 - w) old: at w = 0.25 the output is a quarter new and
                    // three quarters old, the old set's part falling away across the partition.
                    out[f + l] = fadeWeights[l] * (out[f + l] - e) + e;
                }
            }
        }
    }
}
} // namespace ostrel
