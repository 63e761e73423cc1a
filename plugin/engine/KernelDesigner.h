#pragma once

#include "processor/AlignedBuffer.h"
#include "processor/RealFft.h"

#include <array>
#include <complex>
#include <vector>

namespace ostrel
{
/** Designs the linear-phase crossover's three kernels (Low, Low Mid, High Mid: zero-phase
    fourth-order Linkwitz-Riley magnitudes, windowed) and their partition spectra, in steps of
    bounded cost, into the one of its two spectrum sets that is not in use.

    A design is 3 stepsPerKernel steps (per kernel: the target spectrum, radix-2 stages of an
    in-place transform that can stop after any stage, the window) and then the partition spectra,
    sixteen transforms a step. It is paced by the caller's rules: backgroundDesign while the
    convolution is idle, partitionStep at each partition end while it runs, designNow when a
    discontinuity is acceptable.

    Partition spectra are the transform's split spectra (bins from numBins up are zero) and carry the inverse
   transform's 1 / (2 partitionSize), so that the convolver's unscaled inverse gives the filtered signal
   itself.
*/
class KernelDesigner
{
public:
    static constexpr int numKernels = 3;
    using Targets = std::array<float, 3>;

    /** Sizes everything for the rate and the partitions (allocating); all kernels and both sets are
        zero and no design is in progress or waiting. */
    void prepare (double sampleRate, int partitionOrder, const tamber::RealFft& transform);

    //==============================================================================
    /** The crossovers the caller wants. */
    void setTargets (const Targets& targets) noexcept { pendingTargets = targets; }

    /** Designs the whole set for the targets at once and puts it in use. */
    void designNow (const Targets& targets) noexcept;

    /** Performs up to maxSteps steps of the design in progress. */
    void designStep (int maxSteps) noexcept;

    /** designNow of the pending targets unless the set in use is theirs and nothing is in progress
        or waiting; then restarts the wait for stable targets. Returns true when it designed. */
    bool designIfStale() noexcept;

    /** Once the targets have been stable for 0.25 s, one step per partition's worth of samples, at
        most one per call; a finished design goes in use at once. */
    void backgroundDesign (int numSamples) noexcept;

    /** The step at a partition end while the convolution runs: continues a design, or starts one
        when the targets differ from the last design and none waits. */
    void partitionStep() noexcept;

    /** Puts the finished design in use (the caller's cross-fade has ended, or none is needed). */
    void commit() noexcept;

    //==============================================================================
    /** Band b, partition q of a set: the split spectrum at (q + b numPartitions) spectrumSize. */
    const float* getSpectra (int set) const noexcept { return spectra[(size_t) set].data(); }
    int getActiveSet() const noexcept { return activeSet; }
    int getNewSet() const noexcept { return newSet; }

    bool isDesigning() const noexcept { return designing; }
    bool isNewSetReady() const noexcept { return newReady; }
    int getDesignStepIndex() const noexcept { return designStepIndex; }
    Targets getCommittedTargets() const noexcept { return committedTargets; }

    int getFirLength() const noexcept { return firLength; }
    int getStagesPerStep() const noexcept { return stagesPerStep; }
    int getStepsPerKernel() const noexcept { return stepsPerKernel; }
    int getStepsPerDesign() const noexcept;

    /** The impulse response of the latest design of kernel 0, 1 or 2 (firLength taps). */
    const float* getKernel (int kernel) const noexcept { return kernels[(size_t) kernel].data(); }

private:
    using Complex = std::complex<float>;

    void performDesignStep() noexcept;
    void writeTargetSpectrum (int kernel) noexcept;
    void runTransformStages (int firstStage, int endStage) noexcept;
    void runTransformStage (int stage) noexcept;
    void windowKernel (int kernel) noexcept;
    void writePartitionSpectra (int set, int first, int end) noexcept;

    const tamber::RealFft* transform = nullptr;
    double sampleRate = 48000.0;
    int firOrder = 13;
    int firLength = 8192;
    int partitionSize = 512;
    int numPartitions = 16;
    std::size_t spectrumStride = 1056;
    std::vector<Complex> designBuffer;
    std::vector<Complex> twiddles;
    std::vector<int> bitReverse;
    int stagesPerStep = 2;
    int stepsPerKernel = 10;
    std::array<std::vector<float>, numKernels> kernels;
    std::vector<float> flank; // the window's first L/8 taps
    std::array<tamber::AlignedBuffer, 2> spectra;
    tamber::AlignedBuffer paddedPartition;
    int activeSet = 0;
    int newSet = 1;

    Targets pendingTargets { -1.0f, -1.0f, -1.0f };
    Targets designedTargets { -1.0f, -1.0f, -1.0f };
    Targets designTargets {};
    Targets readyTargets {};
    Targets committedTargets {};
    int designStepIndex = 0;
    int sampleAccumulator = 0;
    int stableSamples = 0;
    Targets lastChangeTargets { -1.0f, -1.0f, -1.0f };
    bool designing = false;
    bool newReady = false;
};
} // namespace ostrel
