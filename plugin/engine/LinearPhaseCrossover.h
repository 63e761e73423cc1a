#pragma once

#include <array>
#include <atomic>
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace juce::dsp
{
class FFT;
}

namespace ostrel
{
/** Linear-phase split into Low, Low Mid and High Mid by three FIR kernels (zero-phase fourth-order
    Linkwitz-Riley magnitudes, windowed), run as a uniformly partitioned overlap-save convolution.
    The caller forms High as delayedInput() minus the three bands.

    Kernel sets are designed in small steps: in the background while the engine is idle
    (backgroundDesign), or one step per partition while it runs, in which case a finished set takes
    over with a one-partition cross-fade. Two spectrum sets exist: the one in use and the one being
    designed.

    Per sample, for each channel: pushInput, then bandOutput and delayedInput; then, once for all
    channels, advanceSample. prepare() allocates and nothing else does; prepare and the designNow that
    follows it run while no audio is processed, everything else on the audio thread.
*/
class LinearPhaseCrossover
{
public:
    static constexpr int numKernels = 3;
    static constexpr int maxChannels = 2;
    using Targets = std::array<float, 3>;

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
    void designStep (int maxSteps) noexcept;

    /** The crossovers the caller wants; call at the start of every block. */
    void setTargets (float f1, float f2, float f3) noexcept;

    /** Designs at once if the kernels in use are not those of the targets, and restarts the wait for
        stable targets. For the first block after a reset.
    */
    void designIfStale() noexcept;

    /** Paces the design while the engine is idle: once the targets have been stable for 0.25 s, one
        step per partition's worth of samples, at most one per call. Call once per block.
    */
    void backgroundDesign (int numSamples) noexcept;

    /** firLength / 2 + partitionSize. Safe to call from any thread. */
    int getLatencySamples() const noexcept { return latencySamples.load (std::memory_order_relaxed); }

    //==============================================================================
    /** The channel's input for this sample. */
    void pushInput (int channel, float x) noexcept
    {
        inputBlocks[(size_t) (channel * 2 * partitionSize + partitionSize + blockPos)] = x;
        delayLines[(size_t) (channel * delaySize + delayWritePos)] = x;
    }

    /** Band 0 (Low), 1 (Low Mid) or 2 (High Mid) of the channel, delayed by the latency. */
    float bandOutput (int channel, int band) const noexcept
    {
        return bandOutputs[(size_t) ((channel * numKernels + band) * partitionSize + blockPos)];
    }

    /** The input delayed by the latency. */
    float delayedInput (int channel) const noexcept
    {
        const auto readPos = (delayWritePos - latency) & (delaySize - 1);
        return delayLines[(size_t) (channel * delaySize + readPos)];
    }

    /** Moves to the next sample; spreads the multiply-adds over the partition and closes it at its end. */
    void advanceSample() noexcept
    {
        delayWritePos = (delayWritePos + 1) & (delaySize - 1);

        if (++blockPos < partitionSize)
        {
            const auto target = ((numPartitions - 1) * blockPos) >> partitionOrder;

            while (partitionsDone < target)
                accumulatePartition (++partitionsDone);
        }
        else
        {
            finishPartition();
        }
    }

    //==============================================================================
    int getNumChannels() const noexcept { return numChannels; }
    int getFirLength() const noexcept { return firLength; }
    int getPartitionSize() const noexcept { return partitionSize; }
    int getNumPartitions() const noexcept { return numPartitions; }
    int getDelaySize() const noexcept { return delaySize; }
    int getStagesPerStep() const noexcept { return stagesPerStep; }
    int getStepsPerKernel() const noexcept { return stepsPerKernel; }
    int getStepsPerDesign() const noexcept;

    bool isDesigning() const noexcept { return designing; }
    bool isNewSetReady() const noexcept { return newReady; }
    int getDesignStepIndex() const noexcept { return designStepIndex; }
    Targets getCommittedTargets() const noexcept { return committedTargets; }

    /** The impulse response of the latest design of kernel 0, 1 or 2 (firLength taps). */
    const float* getKernel (int kernel) const noexcept { return kernels[(size_t) kernel].data(); }

private:
    using Complex = std::complex<float>;

    void performDesignStep() noexcept;
    void writeTargetSpectrum (int kernel) noexcept;
    void runTransformStages (int firstStage, int endStage) noexcept;
    void windowKernel (int kernel) noexcept;
    void writePartitionSpectra (int set, int first, int end) noexcept;
    void forwardTransformPair (const float* first, const float* second, int length, float* firstSpectrum,
                               float* secondSpectrum) noexcept;
    void inverseTransformPair (const float* firstSpectrum, const float* secondSpectrum, float* firstOutput,
                               float* secondOutput) noexcept;
    void inverseTransforms (const std::vector<float>& spectra, std::vector<float>& outputs) noexcept;
    void commitNewSet() noexcept;

    void beginPartition() noexcept;
    void accumulatePartition (int k) noexcept;
    void endPartition() noexcept;
    void finishPartition() noexcept;

    float* kernelSpectrum (int set, int kernel, int partition) noexcept;
    float* inputSpectrum (int channel, int slot) noexcept;
    float* accumulator (int which, int channel, int kernel) noexcept;

    double sampleRate = 48000.0;
    int numChannels = 2;
    int firOrder = 13;
    int firLength = 8192;
    int partitionOrder = 9;
    int partitionSize = 512;
    int numPartitions = 16;
    int numBins = 513;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<Complex> designBuffer;
    std::vector<Complex> twiddles;
    std::vector<int> bitReverse;
    int stagesPerStep = 2;
    int stepsPerKernel = 10;
    std::array<std::vector<float>, numKernels> kernels;
    std::array<std::vector<float>, 2> kernelSpectra;
    int activeSet = 0;
    int newSet = 1;

    // Convolution state
    std::vector<float> inputSpectra;
    std::vector<float> inputBlocks;
    std::vector<float> bandOutputs;
    std::vector<float> delayLines;
    std::vector<Complex> scratch;
    std::vector<Complex> transformed;
    std::array<std::vector<float>, 2> accumulators;
    std::vector<float> previousOutputs;
    std::vector<float> fadeWeights;
    int currentSet = 0;
    int previousSet = 0;
    int partitionsDone = 0;
    bool fading = false;
    int blockPos = 0;
    int newestSlot = 0;
    int delayWritePos = 0;
    int delaySize = 1;
    int latency = 4608;
    std::atomic<int> latencySamples { 4608 };

    // Design pacing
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
