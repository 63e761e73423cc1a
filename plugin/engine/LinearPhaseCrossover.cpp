#include "engine/LinearPhaseCrossover.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace ostrel
{
namespace
{
    constexpr float pi = 3.1415927f;
    constexpr int partitionSpectraPerStep = 16;

    /** Zero-phase magnitude of a fourth-order Linkwitz-Riley low-pass. */
    float lowPassMagnitude (float f, float fc) noexcept
    {
        const auto x = f / fc;
        const auto x2 = x * x;
        return 1.0f / (x2 * x2 + 1.0f);
    }

    float kernelMagnitude (int kernel, float f, const LinearPhaseCrossover::Targets& t) noexcept
    {
        const auto lp1 = lowPassMagnitude (f, t[0]);

        if (kernel == 0)
            return lp1;

        const auto lp2 = lowPassMagnitude (f, t[1]);

        if (kernel == 1)
            return (1.0f - lp1) * lp2;

        return (1.0f - lp2) * (1.0f - lp1) * lowPassMagnitude (f, t[2]);
    }

    /** acc += x * h for complex spectra in split form (n real parts, then n imaginary parts). */
    void multiplyAdd (float* acc, const float* x, const float* h, int n) noexcept
    {
        auto* __restrict accRe = acc;
        auto* __restrict accIm = acc + n;
        const auto* __restrict xRe = x;
        const auto* __restrict xIm = x + n;
        const auto* __restrict hRe = h;
        const auto* __restrict hIm = h + n;

        for (int m = 0; m < n; ++m)
        {
            accRe[m] += xRe[m] * hRe[m] - xIm[m] * hIm[m];
            accIm[m] += xRe[m] * hIm[m] + xIm[m] * hRe[m];
        }
    }

    int smallestPowerOfTwoAbove (int n) noexcept
    {
        int p = 1;

        while (p <= n)
            p <<= 1;

        return p;
    }

    void zero (std::vector<float>& v) noexcept { std::fill (v.begin(), v.end(), 0.0f); }
} // namespace

LinearPhaseCrossover::LinearPhaseCrossover() = default;
LinearPhaseCrossover::~LinearPhaseCrossover() = default;

//==============================================================================
void LinearPhaseCrossover::prepare (double newSampleRate, int channels)
{
    sampleRate = newSampleRate;
    numChannels = channels <= 0 ? 1 : std::min (channels, maxChannels);

    firOrder = std::clamp ((int)std::ceil (std::log2 (0.17 * sampleRate)), 10, 16);
    firLength = 1 << firOrder;
    partitionOrder = std::clamp ((int)std::round (std::log2 (512.0 * sampleRate / 48000.0)), 6, 9);
    partitionSize = 1 << partitionOrder;
    numPartitions = firLength / partitionSize;
    numBins = partitionSize + 1;

    fft.reset();
    fft = std::make_unique<juce::dsp::FFT> (partitionOrder + 1);

    const auto length = (size_t)firLength;
    designBuffer.assign (length, {});
    twiddles.resize (length / 2);

    for (size_t i = 0; i < twiddles.size(); ++i)
    {
        const auto angle = 2.0 * juce::MathConstants<double>::pi * (double)i / (double)firLength;
        twiddles[i] = { (float)std::cos (angle), (float)std::sin (angle) };
    }

    bitReverse.resize (length);

    for (int i = 0; i < firLength; ++i)
    {
        int reversed = 0;

        for (int bit = 0; bit < firOrder; ++bit)
            reversed |= ((i >> bit) & 1) << (firOrder - 1 - bit);

        bitReverse[(size_t)i] = reversed;
    }

    stagesPerStep = std::max (1, 40000 / (firLength / 2));
    stepsPerKernel = (firOrder + stagesPerStep - 1) / stagesPerStep + 2;

    for (auto& k : kernels)
        k.assign (length, 0.0f);

    const auto spectrumSize = (size_t)(numBins * 2);

    for (auto& set : kernelSpectra)
        set.assign (spectrumSize * (size_t)(numPartitions * numKernels), 0.0f);

    const auto channelCount = (size_t)numChannels;
    const auto f = (size_t)partitionSize;
    inputSpectra.assign (channelCount * (size_t)numPartitions * spectrumSize, 0.0f);
    inputBlocks.assign (channelCount * 2 * f, 0.0f);
    bandOutputs.assign (channelCount * numKernels * f, 0.0f);
    scratch.assign (4 * f, 0.0f);

    for (auto& acc : accumulators)
        acc.assign (channelCount * numKernels * spectrumSize, 0.0f);

    fadeWeights.resize (f);

    for (size_t l = 0; l < f; ++l)
        fadeWeights[l] = 0.5f - 0.5f * std::cos (((float)l + 0.5f) * pi / (float)partitionSize);

    latency = firLength / 2 + partitionSize;
    delaySize = smallestPowerOfTwoAbove (latency);
    delayLines.assign (channelCount * (size_t)delaySize, 0.0f);
    latencySamples.store (latency, std::memory_order_relaxed);

    // The sets are now zero, so no earlier design state may survive.
    activeSet = 0;
    newSet = 1;
    designing = false;
    newReady = false;
    designStepIndex = 0;
    designedTargets = { -1.0f, -1.0f, -1.0f };
    readyTargets = committedTargets = designTargets = {};
    lastChangeTargets = { -1.0f, -1.0f, -1.0f };
    sampleAccumulator = 0;
    stableSamples = 0;

    reset();
}

void LinearPhaseCrossover::reset() noexcept
{
    zero (inputSpectra);
    zero (inputBlocks);
    zero (bandOutputs);
    zero (delayLines);
    blockPos = 0;
    newestSlot = 0;
    delayWritePos = 0;

    if (newReady)
        commitNewSet();

    beginPartition();
}

//==============================================================================
int LinearPhaseCrossover::getStepsPerDesign() const noexcept
{
    return numKernels * stepsPerKernel +
           (numKernels * numPartitions + partitionSpectraPerStep - 1) / partitionSpectraPerStep;
}

void LinearPhaseCrossover::setTargets (float f1, float f2, float f3) noexcept
{
    pendingTargets = { f1, f2, f3 };
}

void LinearPhaseCrossover::designNow (float f1, float f2, float f3) noexcept
{
    pendingTargets = { f1, f2, f3 };
    designStepIndex = 0;
    designing = true;

    while (designing)
        designStep (1 << 30);

    commitNewSet();
    beginPartition();
}

void LinearPhaseCrossover::designIfStale() noexcept
{
    if (designing || newReady || committedTargets != pendingTargets || designedTargets != pendingTargets)
        designNow (pendingTargets[0], pendingTargets[1], pendingTargets[2]);

    lastChangeTargets = { -1.0f, -1.0f, -1.0f };
    sampleAccumulator = 0;
    stableSamples = 0;
}

void LinearPhaseCrossover::backgroundDesign (int numSamples) noexcept
{
    // Nothing is convolved while the engine is idle, so a design left waiting for its cross-fade
    // (the mode was left just as it finished) takes over at once, before a new design can reuse its set.
    if (newReady)
        commitNewSet();

    if (pendingTargets != lastChangeTargets)
    {
        lastChangeTargets = pendingTargets;
        stableSamples = 0;
    }

    stableSamples = (int)std::min ((long long)stableSamples + numSamples, (long long)(1 << 30));

    if (stableSamples < (int)(0.25 * sampleRate))
        return;

    sampleAccumulator += numSamples;

    if (sampleAccumulator < partitionSize)
        return;

    sampleAccumulator = std::min (sampleAccumulator - partitionSize, partitionSize);

    if (!designing)
    {
        if (pendingTargets == designedTargets)
            return;

        designing = true;
        designStepIndex = 0;
    }

    designStep (1);

    if (!designing)
        commitNewSet();
}

void LinearPhaseCrossover::commitNewSet() noexcept
{
    activeSet = newSet;
    newReady = false;
    committedTargets = readyTargets;
}

void LinearPhaseCrossover::designStep (int maxSteps) noexcept
{
    for (int i = 0; i < maxSteps && designing; ++i)
        performDesignStep();
}

void LinearPhaseCrossover::performDesignStep() noexcept
{
    const auto s = designStepIndex;

    if (s == 0)
        designTargets = pendingTargets;

    const auto kernelSteps = numKernels * stepsPerKernel;

    if (s < kernelSteps)
    {
        const auto kernel = s / stepsPerKernel;
        const auto phase = s % stepsPerKernel;

        if (phase == 0)
            writeTargetSpectrum (kernel);
        else if (phase < stepsPerKernel - 1)
            runTransformStages ((phase - 1) * stagesPerStep, std::min (phase * stagesPerStep, firOrder));
        else
            windowKernel (kernel);
    }
    else
    {
        const auto first = (s - kernelSteps) * partitionSpectraPerStep;
        const auto end = std::min (numKernels * numPartitions, first + partitionSpectraPerStep);
        const auto set = 1 - activeSet;

        for (int j = first; j < end; ++j)
            writePartitionSpectrum (set, j / numPartitions, j % numPartitions);
    }

    if (++designStepIndex >= getStepsPerDesign())
    {
        designedTargets = readyTargets = designTargets;
        designing = false;
        newReady = true;
        newSet = 1 - activeSet;
    }
}

void LinearPhaseCrossover::writeTargetSpectrum (int kernel) noexcept
{
    // A real, even spectrum, written in bit-reversed order for the in-place transform.
    const auto half = firLength / 2;

    for (int i = 0; i <= half; ++i)
    {
        const auto f = (float)((double)i * sampleRate / (double)firLength);
        const Complex m { kernelMagnitude (kernel, f, designTargets), 0.0f };
        designBuffer[(size_t)bitReverse[(size_t)i]] = m;

        if (i > 0 && i < half)
            designBuffer[(size_t)bitReverse[(size_t)(firLength - i)]] = m;
    }
}

void LinearPhaseCrossover::runTransformStages (int firstStage, int endStage) noexcept
{
    // Radix-2 decimation in time, positive exponent, unscaled; resumable after any stage.
    auto* x = designBuffer.data();

    for (int stage = firstStage; stage < endStage; ++stage)
    {
        const auto half = 1 << stage;
        const auto span = half << 1;
        const auto stride = firLength >> (stage + 1);

        for (int a = 0; a < firLength; a += span)
        {
            for (int j = 0; j < half; ++j)
            {
                const auto w = twiddles[(size_t)(j * stride)];
                auto& u = x[a + j];
                auto& v = x[a + j + half];
                const auto vr = v.real() * w.real() - v.imag() * w.imag();
                const auto vi = v.real() * w.imag() + v.imag() * w.real();
                const auto ur = u.real();
                const auto ui = u.imag();
                u = { ur + vr, ui + vi };
                v = { ur - vr, ui - vi };
            }
        }
    }
}

void LinearPhaseCrossover::windowKernel (int kernel) noexcept
{
    // Centre the zero-phase response on tap L/2, scale by 1/L and fade the outer eighths in and out.
    const auto eighth = firLength / 8;
    const auto scale = 1.0f / (float)firLength;
    const auto mask = firLength - 1;
    auto& k = kernels[(size_t)kernel];

    for (int n = 0; n < firLength; ++n)
    {
        const auto d = std::min (n, firLength - 1 - n);
        const auto w = d < eighth ? 0.5f - 0.5f * std::cos ((float)d * pi / (float)eighth) : 1.0f;
        k[(size_t)n] = w * designBuffer[(size_t)((firLength / 2 + n) & mask)].real() * scale;
    }
}

void LinearPhaseCrossover::writePartitionSpectrum (int set, int kernel, int partition) noexcept
{
    const auto f = (size_t)partitionSize;
    const auto* taps = kernels[(size_t)kernel].data() + (size_t)partition * f;
    std::fill (scratch.begin(), scratch.end(), 0.0f);
    std::copy (taps, taps + f, scratch.begin());
    fft->performRealOnlyForwardTransform (scratch.data(), true);

    auto* dest = kernelSpectrum (set, kernel, partition);

    for (int m = 0; m < numBins; ++m)
    {
        dest[m] = scratch[(size_t)(2 * m)];
        dest[numBins + m] = scratch[(size_t)(2 * m + 1)];
    }
}

//==============================================================================
float* LinearPhaseCrossover::kernelSpectrum (int set, int kernel, int partition) noexcept
{
    return kernelSpectra[(size_t)set].data() + (size_t)((partition + kernel * numPartitions) * numBins * 2);
}

float* LinearPhaseCrossover::inputSpectrum (int channel, int slot) noexcept
{
    return inputSpectra.data() + (size_t)((channel * numPartitions + slot) * numBins * 2);
}

float* LinearPhaseCrossover::accumulator (int which, int channel, int kernel) noexcept
{
    return accumulators[(size_t)which].data() + (size_t)((channel * numKernels + kernel) * numBins * 2);
}

void LinearPhaseCrossover::beginPartition() noexcept
{
    fading = newReady;
    currentSet = newReady ? newSet : activeSet;
    previousSet = activeSet;

    for (auto& acc : accumulators)
        zero (acc);

    partitionsDone = 0;
}

void LinearPhaseCrossover::accumulatePartition (int k) noexcept
{
    const auto slot = (newestSlot + k - 1) & (numPartitions - 1);

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* x = inputSpectrum (c, slot);

        for (int b = 0; b < numKernels; ++b)
        {
            multiplyAdd (accumulator (0, c, b), x, kernelSpectrum (currentSet, b, k), numBins);

            if (fading)
                multiplyAdd (accumulator (1, c, b), x, kernelSpectrum (previousSet, b, k), numBins);
        }
    }
}

void LinearPhaseCrossover::endPartition() noexcept
{
    while (partitionsDone < numPartitions - 1)
        accumulatePartition (++partitionsDone);

    if (fading)
    {
        activeSet = currentSet;
        newSet = previousSet;
        committedTargets = readyTargets;
        newReady = false;
    }

    newestSlot = (newestSlot + numPartitions - 1) & (numPartitions - 1);

    const auto f = (size_t)partitionSize;
    auto* s = scratch.data();

    // The inverse transform of the accumulated spectrum; its second half is the partition's output.
    const auto inverseInto = [this, s, f] (const float* spectrum, auto&& write)
    {
        for (int m = 0; m < numBins; ++m)
        {
            s[2 * m] = spectrum[m];
            s[2 * m + 1] = spectrum[numBins + m];
        }

        fft->performRealOnlyInverseTransform (s);

        for (size_t l = 0; l < f; ++l)
            write (l, s[f + l]);
    };

    for (int c = 0; c < numChannels; ++c)
    {
        auto* block = inputBlocks.data() + (size_t)c * 2 * f;
        std::copy (block, block + 2 * f, s);
        std::fill (s + 2 * f, s + 4 * f, 0.0f);
        fft->performRealOnlyForwardTransform (s, true);

        auto* x = inputSpectrum (c, newestSlot);

        for (int m = 0; m < numBins; ++m)
        {
            x[m] = s[2 * m];
            x[numBins + m] = s[2 * m + 1];
        }

        std::copy (block + f, block + 2 * f, block);

        for (int b = 0; b < numKernels; ++b)
        {
            auto* out = bandOutputs.data() + (size_t)(c * numKernels + b) * f;

            auto* acc = accumulator (0, c, b);
            multiplyAdd (acc, x, kernelSpectrum (currentSet, b, 0), numBins);
            inverseInto (acc, [out] (size_t l, float y) { out[l] = y; });

            if (fading)
            {
                auto* old = accumulator (1, c, b);
                multiplyAdd (old, x, kernelSpectrum (previousSet, b, 0), numBins);
                inverseInto (old, [out, w = fadeWeights.data()] (size_t l, float e)
                             { out[l] = w[l] * (out[l] - e) + e; });
            }
        }
    }
}

void LinearPhaseCrossover::finishPartition() noexcept
{
    blockPos = 0;
    endPartition();

    // One design step per partition while the engine runs.
    if (designing)
    {
        designStep (1);
    }
    else if (!newReady && pendingTargets != designedTargets)
    {
        designing = true;
        designStepIndex = 0;
        designStep (1);
    }

    beginPartition();
}
} // namespace ostrel
