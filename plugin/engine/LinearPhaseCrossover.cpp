#include "engine/LinearPhaseCrossover.h"

#include <juce_dsp/juce_dsp.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

    // acc += x * h (complex) for one input spectrum and the three kernels' spectra h, h + hStride and
    // h + 2 hStride, into three consecutive accumulators; spectra in split form (n real parts, then n
    // imaginary parts).
    void multiplyAddKernels (float* acc, const float* x, const float* h, size_t hStride, int n) noexcept
    {
        const auto size = (size_t) n;
        const auto* xRe = x;
        const auto* xIm = x + size;
        size_t m = 0;

#if defined(__SSE2__)
        for (; m + 4 <= size; m += 4)
        {
            const auto re = _mm_loadu_ps (xRe + m);
            const auto im = _mm_loadu_ps (xIm + m);

            for (size_t b = 0; b < 3; ++b)
            {
                const auto* hb = h + b * hStride;
                auto* ab = acc + 2 * b * size;
                const auto hRe = _mm_loadu_ps (hb + m);
                const auto hIm = _mm_loadu_ps (hb + size + m);
                const auto productRe = _mm_sub_ps (_mm_mul_ps (re, hRe), _mm_mul_ps (im, hIm));
                const auto productIm = _mm_add_ps (_mm_mul_ps (re, hIm), _mm_mul_ps (im, hRe));
                _mm_storeu_ps (ab + m, _mm_add_ps (_mm_loadu_ps (ab + m), productRe));
                _mm_storeu_ps (ab + size + m, _mm_add_ps (_mm_loadu_ps (ab + size + m), productIm));
            }
        }
#endif

        for (; m < size; ++m)
        {
            for (size_t b = 0; b < 3; ++b)
            {
                const auto* hb = h + b * hStride;
                auto* ab = acc + 2 * b * size;
                ab[m] += xRe[m] * hb[m] - xIm[m] * hb[size + m];
                ab[size + m] += xRe[m] * hb[size + m] + xIm[m] * hb[m];
            }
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

    firOrder = std::clamp ((int) std::ceil (std::log2 (0.17 * sampleRate)), 10, 16);
    firLength = 1 << firOrder;
    partitionOrder = std::clamp ((int) std::round (std::log2 (512.0 * sampleRate / 48000.0)), 6, 9);
    partitionSize = 1 << partitionOrder;
    numPartitions = firLength / partitionSize;
    numBins = partitionSize + 1;

    fft.reset();
    fft = std::make_unique<juce::dsp::FFT> (partitionOrder + 1);

    const auto length = (size_t) firLength;
    designBuffer.assign (length, {});
    twiddles.resize (length / 2);

    for (size_t i = 0; i < twiddles.size(); ++i)
    {
        const auto angle = 2.0 * juce::MathConstants<double>::pi * (double) i / (double) firLength;
        twiddles[i] = { (float) std::cos (angle), (float) std::sin (angle) };
    }

    bitReverse.resize (length);

    for (int i = 0; i < firLength; ++i)
    {
        int reversed = 0;

        for (int bit = 0; bit < firOrder; ++bit)
            reversed |= ((i >> bit) & 1) << (firOrder - 1 - bit);

        bitReverse[(size_t) i] = reversed;
    }

    stagesPerStep = std::max (1, 40000 / (firLength / 2));
    stepsPerKernel = (firOrder + stagesPerStep - 1) / stagesPerStep + 2;

    for (auto& k : kernels)
        k.assign (length, 0.0f);

    const auto spectrumSize = (size_t) (numBins * 2);

    for (auto& set : kernelSpectra)
        set.assign (spectrumSize * (size_t) (numPartitions * numKernels), 0.0f);

    const auto channelCount = (size_t) numChannels;
    const auto f = (size_t) partitionSize;
    inputSpectra.assign (channelCount * (size_t) numPartitions * spectrumSize, 0.0f);
    inputBlocks.assign (channelCount * 2 * f, 0.0f);
    bandOutputs.assign (channelCount * numKernels * f, 0.0f);
    scratch.assign (2 * f, {});
    transformed.assign (2 * f, {});
    previousOutputs.assign (channelCount * numKernels * f, 0.0f);

    for (auto& acc : accumulators)
        acc.assign (channelCount * numKernels * spectrumSize, 0.0f);

    fadeWeights.resize (f);

    for (size_t l = 0; l < f; ++l)
        fadeWeights[l] = 0.5f - 0.5f * std::cos (((float) l + 0.5f) * pi / (float) partitionSize);

    latency = firLength / 2 + partitionSize;
    delaySize = smallestPowerOfTwoAbove (latency);
    delayLines.assign (channelCount * (size_t) delaySize, 0.0f);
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

    stableSamples = (int) std::min ((long long) stableSamples + numSamples, (long long) (1 << 30));

    if (stableSamples < (int) (0.25 * sampleRate))
        return;

    sampleAccumulator += numSamples;

    if (sampleAccumulator < partitionSize)
        return;

    sampleAccumulator = std::min (sampleAccumulator - partitionSize, partitionSize);

    if (! designing)
    {
        if (pendingTargets == designedTargets)
            return;

        designing = true;
        designStepIndex = 0;
    }

    designStep (1);

    if (! designing)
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
        writePartitionSpectra (1 - activeSet, first, end);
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
        const auto f = (float) ((double) i * sampleRate / (double) firLength);
        const Complex m { kernelMagnitude (kernel, f, designTargets), 0.0f };
        designBuffer[(size_t) bitReverse[(size_t) i]] = m;

        if (i > 0 && i < half)
            designBuffer[(size_t) bitReverse[(size_t) (firLength - i)]] = m;
    }
}

void LinearPhaseCrossover::runTransformStages (int firstStage, int endStage) noexcept
{
    // Radix-2 decimation in time, positive exponent, unscaled; resumable after any stage.
#if defined(__SSE2__)
    // Two butterflies per register, with exactly the scalar arithmetic. std::complex<float> arrays may
    // be read as interleaved floats.
    auto* x = reinterpret_cast<float*> (designBuffer.data());
    const auto* w = reinterpret_cast<const float*> (twiddles.data());
    const auto negateEven = _mm_setr_ps (-0.0f, 0.0f, -0.0f, 0.0f);

    for (int stage = firstStage; stage < endStage; ++stage)
    {
        const auto half = 1 << stage;
        const auto span = half << 1;
        const auto stride = firLength >> (stage + 1);

        if (half == 1)
        {
            // The only twiddle is 1.
            for (int a = 0; a < firLength; a += 2)
            {
                const auto uv = _mm_loadu_ps (x + 2 * a);
                const auto u = _mm_movelh_ps (uv, uv);
                const auto v = _mm_movehl_ps (uv, uv);
                _mm_storeu_ps (x + 2 * a, _mm_movelh_ps (_mm_add_ps (u, v), _mm_sub_ps (u, v)));
            }

            continue;
        }

        for (int a = 0; a < firLength; a += span)
        {
            for (int j = 0; j < half; j += 2)
            {
                auto* up = x + 2 * (a + j);
                auto* vp = up + 2 * half;
                auto tw =
                    _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (w + 2 * j * stride));
                tw = _mm_loadh_pi (tw, reinterpret_cast<const __m64*> (w + 2 * (j + 1) * stride));
                const auto twRe = _mm_shuffle_ps (tw, tw, _MM_SHUFFLE (2, 2, 0, 0));
                const auto twIm = _mm_shuffle_ps (tw, tw, _MM_SHUFFLE (3, 3, 1, 1));
                const auto u = _mm_loadu_ps (up);
                const auto v = _mm_loadu_ps (vp);
                const auto vSwapped = _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1));
                const auto vw =
                    _mm_add_ps (_mm_mul_ps (v, twRe), _mm_xor_ps (_mm_mul_ps (vSwapped, twIm), negateEven));
                _mm_storeu_ps (up, _mm_add_ps (u, vw));
                _mm_storeu_ps (vp, _mm_sub_ps (u, vw));
            }
        }
    }
#else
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
                const auto w = twiddles[(size_t) (j * stride)];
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
#endif
}

void LinearPhaseCrossover::windowKernel (int kernel) noexcept
{
    // Centre the zero-phase response on tap L/2, scale by 1/L and fade the outer eighths in and out.
    const auto eighth = firLength / 8;
    const auto scale = 1.0f / (float) firLength;
    const auto mask = firLength - 1;
    auto& k = kernels[(size_t) kernel];

    for (int n = 0; n < firLength; ++n)
    {
        const auto d = std::min (n, firLength - 1 - n);
        const auto w = d < eighth ? 0.5f - 0.5f * std::cos ((float) d * pi / (float) eighth) : 1.0f;
        k[(size_t) n] = w * designBuffer[(size_t) ((firLength / 2 + n) & mask)].real() * scale;
    }
}

void LinearPhaseCrossover::writePartitionSpectra (int set, int first, int end) noexcept
{
    // Partition j is kernel j / P, partition j mod P; two of them share one transform.
    const auto f = partitionSize;

    for (int j = first; j < end; j += 2)
    {
        const auto* a = kernels[(size_t) (j / numPartitions)].data() + (j % numPartitions) * f;
        auto* aSpectrum = kernelSpectrum (set, j / numPartitions, j % numPartitions);
        const float* b = nullptr;
        float* bSpectrum = nullptr;

        if (j + 1 < end)
        {
            b = kernels[(size_t) ((j + 1) / numPartitions)].data() + ((j + 1) % numPartitions) * f;
            bSpectrum = kernelSpectrum (set, (j + 1) / numPartitions, (j + 1) % numPartitions);
        }

        forwardTransformPair (a, b, f, aSpectrum, bSpectrum);
    }
}

void LinearPhaseCrossover::forwardTransformPair (const float* first, const float* second, int length,
                                                 float* firstSpectrum, float* secondSpectrum) noexcept
{
    // Two real signals, zero-padded to 2F, as the real and imaginary parts of one complex transform,
    // whose result is split again by its conjugate symmetry.
    const auto size = 2 * partitionSize;

    for (int n = 0; n < size; ++n)
        scratch[(size_t) n] = { n < length ? first[n] : 0.0f,
                                n < length && second != nullptr ? second[n] : 0.0f };

    fft->perform (scratch.data(), transformed.data(), false);

    for (int m = 0; m < numBins; ++m)
    {
        const auto z = transformed[(size_t) m];
        const auto mirror = transformed[(size_t) ((size - m) & (size - 1))];
        firstSpectrum[m] = 0.5f * (z.real() + mirror.real());
        firstSpectrum[numBins + m] = 0.5f * (z.imag() - mirror.imag());

        if (secondSpectrum != nullptr)
        {
            secondSpectrum[m] = 0.5f * (z.imag() + mirror.imag());
            secondSpectrum[numBins + m] = 0.5f * (mirror.real() - z.real());
        }
    }
}

void LinearPhaseCrossover::inverseTransformPair (const float* firstSpectrum, const float* secondSpectrum,
                                                 float* firstOutput, float* secondOutput) noexcept
{
    // Two Hermitian spectra A and B as the one spectrum A + jB: the inverse transform's real part is
    // a, its imaginary part b. DC and the highest bin are real in both.
    const auto size = 2 * partitionSize;
    const auto f = partitionSize;
    const auto* aRe = firstSpectrum;
    const auto* aIm = firstSpectrum + numBins;

    if (secondSpectrum != nullptr)
    {
        const auto* bRe = secondSpectrum;
        const auto* bIm = secondSpectrum + numBins;
        scratch[0] = { aRe[0], bRe[0] };
        scratch[(size_t) f] = { aRe[f], bRe[f] };

        for (int m = 1; m < f; ++m)
        {
            scratch[(size_t) m] = { aRe[m] - bIm[m], aIm[m] + bRe[m] };
            scratch[(size_t) (size - m)] = { aRe[m] + bIm[m], bRe[m] - aIm[m] };
        }
    }
    else
    {
        scratch[0] = { aRe[0], 0.0f };
        scratch[(size_t) f] = { aRe[f], 0.0f };

        for (int m = 1; m < f; ++m)
        {
            scratch[(size_t) m] = { aRe[m], aIm[m] };
            scratch[(size_t) (size - m)] = { aRe[m], -aIm[m] };
        }
    }

    fft->perform (scratch.data(), transformed.data(), true);

    // Overlap-save: the first half of the result is discarded.
    for (int l = 0; l < f; ++l)
        firstOutput[l] = transformed[(size_t) (f + l)].real();

    if (secondOutput != nullptr)
        for (int l = 0; l < f; ++l)
            secondOutput[l] = transformed[(size_t) (f + l)].imag();
}

void LinearPhaseCrossover::inverseTransforms (const std::vector<float>& spectra,
                                              std::vector<float>& outputs) noexcept
{
    // Spectrum c * 3 + b of an accumulator set gives output c * 3 + b of the partition.
    const auto count = numChannels * numKernels;
    const auto spectrumSize = (size_t) numBins * 2;
    const auto f = (size_t) partitionSize;

    for (int k = 0; k < count; k += 2)
    {
        const auto i = (size_t) k;
        const bool pair = k + 1 < count;
        inverseTransformPair (spectra.data() + i * spectrumSize,
                              pair ? spectra.data() + (i + 1) * spectrumSize : nullptr,
                              outputs.data() + i * f, pair ? outputs.data() + (i + 1) * f : nullptr);
    }
}

//==============================================================================
float* LinearPhaseCrossover::kernelSpectrum (int set, int kernel, int partition) noexcept
{
    return kernelSpectra[(size_t) set].data() + (size_t) ((partition + kernel * numPartitions) * numBins * 2);
}

float* LinearPhaseCrossover::inputSpectrum (int channel, int slot) noexcept
{
    return inputSpectra.data() + (size_t) ((channel * numPartitions + slot) * numBins * 2);
}

float* LinearPhaseCrossover::accumulator (int which, int channel, int kernel) noexcept
{
    return accumulators[(size_t) which].data() + (size_t) ((channel * numKernels + kernel) * numBins * 2);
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
    const auto kernelStride = (size_t) (numPartitions * numBins * 2);

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* x = inputSpectrum (c, slot);
        multiplyAddKernels (accumulator (0, c, 0), x, kernelSpectrum (currentSet, 0, k), kernelStride,
                            numBins);

        if (fading)
            multiplyAddKernels (accumulator (1, c, 0), x, kernelSpectrum (previousSet, 0, k), kernelStride,
                                numBins);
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

    // Both channels' last two input blocks in one transform.
    const auto f = partitionSize;
    const bool stereo = numChannels > 1;
    forwardTransformPair (inputBlocks.data(), stereo ? inputBlocks.data() + 2 * f : nullptr, 2 * f,
                          inputSpectrum (0, newestSlot), stereo ? inputSpectrum (1, newestSlot) : nullptr);

    for (int c = 0; c < numChannels; ++c)
    {
        auto* block = inputBlocks.data() + c * 2 * f;
        std::copy (block + f, block + 2 * f, block);

        const auto* x = inputSpectrum (c, newestSlot);
        const auto kernelStride = (size_t) (numPartitions * numBins * 2);
        multiplyAddKernels (accumulator (0, c, 0), x, kernelSpectrum (currentSet, 0, 0), kernelStride,
                            numBins);

        if (fading)
            multiplyAddKernels (accumulator (1, c, 0), x, kernelSpectrum (previousSet, 0, 0), kernelStride,
                                numBins);
    }

    inverseTransforms (accumulators[0], bandOutputs);

    if (fading)
    {
        inverseTransforms (accumulators[1], previousOutputs);

        for (size_t k = 0; k < bandOutputs.size(); ++k)
        {
            const auto w = fadeWeights[k & (size_t) (f - 1)];
            const auto e = previousOutputs[k];
            bandOutputs[k] = w * (bandOutputs[k] - e) + e;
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
    else if (! newReady && pendingTargets != designedTargets)
    {
        designing = true;
        designStepIndex = 0;
        designStep (1);
    }

    beginPartition();
}
} // namespace ostrel
