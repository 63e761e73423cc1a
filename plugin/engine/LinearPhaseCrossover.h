#pragma once

#include "engine/KernelDesigner.h"
#include "engine/PartitionedConvolver.h"
#include "processor/RealFft.h"

#include <array>
#include <atomic>
#include <memory>

namespace ostrel
{
/** Linear-phase split into Low, Low Mid and High Mid by three FIR kernels, run as a uniformly
    partitioned overlap-save convolution; the caller forms High as delayedInput() minus the three
    bands. Built from a real transform, a paced KernelDesigner and a PartitionedConvolver with its
    delay line.

    Kernel sets are designed in small steps: in the background while the engine is idle
    (backgroundDesign), or one step per partition while it runs, in which case a finished set takes
    over with a one-partition cross-fade.

    Per sample, for each channel: pushInput, then bandOutput and delayedInput; then, once for all
    channels, advanceSample. prepare() allocates and nothing else does; prepare and the designNow that
    follows it run while no audio is processed, everything else on the audio thread.
*/
class LinearPhaseCrossover
{
public:
    static constexpr int numKernels = KernelDesigner::numKernels;
    static constexpr int maxChannels = PartitionedConvolver::maxChannels;
    using Targets = KernelDesigner::Targets;

    LinearPhaseCrossover();
    ~LinearPhaseCrossover();

    /** Sizes everything for the rate (allocating), then reset(). All kernels are zero until a
        design is put in use: follow with designNow().
    */
    void prepare (double newSampleRate, int channels);

    /** Silences the convolution and the delay line; a finished design still waiting is put in use. */
    void reset() noexcept;

    //==============================================================================
    /** Designs the kernel set for these crossovers in one call and puts it in use. */
    void designNow (float f1, float f2, float f3) noexcept;

    /** Performs up to maxSteps steps of the design in progress. */
    void designStep (int maxSteps) noexcept { designer.designStep (maxSteps); }

    /** The crossovers the caller wants; call at the start of every block. */
    void setTargets (float f1, float f2, float f3) noexcept { designer.setTargets ({ f1, f2, f3 }); }

    /** Designs at once if the kernels in use are not those of the targets, and restarts the wait for
        stable targets. For the first block after a reset.
    */
    void designIfStale() noexcept;

    /** Paces the design while the engine is idle: once the targets have been stable for 0.25 s, one
        step per partition's worth of samples, at most one per call. Call once per block.
    */
    void backgroundDesign (int numSamples) noexcept { designer.backgroundDesign (numSamples); }

    /** firLength / 2 + partitionSize. Safe to call from any thread. */
    int getLatencySamples() const noexcept { return latencySamples.load (std::memory_order_relaxed); }

    //==============================================================================
    /** The channel's input for this sample. */
    void pushInput (int channel, float x) noexcept { convolver.pushInput (channel, x); }

    /** Band 0 (Low), 1 (Low Mid) or 2 (High Mid) of the channel, delayed by the latency. */
    float bandOutput (int channel, int band) const noexcept { return convolver.bandOutput (channel, band); }

    /** The input delayed by the latency. */
    float delayedInput (int channel) const noexcept { return convolver.delayedInput (channel); }

    /** Moves to the next sample; at a partition's end, closes it, takes one design step and opens the
        next partition. */
    void advanceSample() noexcept
    {
        if (convolver.advanceSample())
            finishPartition();
    }

    //==============================================================================
    int getNumChannels() const noexcept { return convolver.getNumChannels(); }
    int getFirLength() const noexcept { return designer.getFirLength(); }
    int getPartitionSize() const noexcept { return convolver.getPartitionSize(); }
    int getNumPartitions() const noexcept { return designer.getFirLength() / convolver.getPartitionSize(); }
    int getDelaySize() const noexcept { return convolver.getDelaySize(); }

    bool isDesigning() const noexcept { return designer.isDesigning(); }
    bool isNewSetReady() const noexcept { return designer.isNewSetReady(); }
    int getDesignStepIndex() const noexcept { return designer.getDesignStepIndex(); }
    Targets getCommittedTargets() const noexcept { return designer.getCommittedTargets(); }

    /** The impulse response of the latest design of kernel 0, 1 or 2 (firLength taps). */
    const float* getKernel (int kernel) const noexcept { return designer.getKernel (kernel); }

    /** The designer, with its sizes and step counts. */
    const KernelDesigner& getDesigner() const noexcept { return designer; }

private:
    void beginPartition() noexcept;
    void finishPartition() noexcept;

    std::unique_ptr<tamber::RealFft> fft;
    KernelDesigner designer;
    PartitionedConvolver convolver;
    std::atomic<int> latencySamples { 4608 };
};
} // namespace ostrel
