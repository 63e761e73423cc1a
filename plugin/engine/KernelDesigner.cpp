/*
 * Designs linear-phase FIR kernels for the crossover bands, one magnitude target per kernel. Each
 * design is split into small steps so it can be spread across audio blocks or run all at once. For
 * each kernel a real, even target spectrum is written in bit-reversed order, an in-place radix-2
 * transform runs a few stages per step, and the result is centred and windowed into taps. The taps
 * are then cut into partitions whose zero-padded spectra go into the set not in use. Two spectra
 * sets form a double buffer: a finished design raises newReady, and commit makes its set active.
 */
#include "engine/KernelDesigner.h"

#include "processor/RaisedCosine.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

namespace ostrel
{
namespace
{
    constexpr int partitionSpectraPerStep = 16;

    /** Zero-phase magnitude of a fourth-order Linkwitz-Riley low-pass. */
    float lowPassMagnitude (float f, float fc) noexcept
    {
        const auto x = f / fc;
        const auto x2 = x * x;
        // At f = fc this gives 0.5, and at f = 2 fc it gives 1/17. One minus it is the
        // complementary high-pass x^4 / (x^4 + 1), so the two sum to 1.
        return 1.0f / (x2 * x2 + 1.0f);
    }

    float kernelMagnitude (int kernel, float f, const KernelDesigner::Targets& t) noexcept
    {
        const auto lp1 = lowPassMagnitude (f, t[0]);

        if (kernel == 0)
            return lp1;

        const auto lp2 = lowPassMagnitude (f, t[1]);

        // Kernel 1 is the band between t[0] and t[1]. Every higher index is the band between t[1]
        // and t[2].
        if (kernel == 1)
            return (1.0f - lp1) * lp2;

        return (1.0f - lp2) * (1.0f - lp1) * lowPassMagnitude (f, t[2]);
    }
} // namespace

void KernelDesigner::prepare (double newSampleRate, int partitionOrder, const tamber::RealFft& fft)
{
    transform = &fft;
    sampleRate = newSampleRate;
    // Order is ceil(log2(0.17 fs)), clamped to 10..16. At 48 kHz, 8160 gives 13, so the length is
    // 8192. At 96 kHz it gives 14, so the length is 16384.
    firOrder = std::clamp ((int) std::ceil (std::log2 (0.17 * sampleRate)), 10, 16);
    firLength = 1 << firOrder;
    partitionSize = 1 << partitionOrder;
    // Both sizes are powers of two, so the division is exact whenever partitionOrder is at most
    // firOrder.
    numPartitions = firLength / partitionSize;
    spectrumStride = fft.getSpectrumSize();

    const auto length = (size_t) firLength;
    designBuffer.assign (length, {});
    twiddles.resize (length / 2);

    for (size_t i = 0; i < twiddles.size(); ++i)
    {
        const auto angle = 2.0 * 3.14159265358979323846 * (double) i / (double) firLength;
        twiddles[i] = { (float) std::cos (angle), (float) std::sin (angle) };
    }

    bitReverse.resize (length);

    for (int i = 0; i < firLength; ++i)
    {
        int reversed = 0;

        for (int bit = 0; bit < firOrder; ++bit)
            reversed |= ((i >> bit) & 1) << (firOrder - 1 - bit);

        // The index is reversed over firOrder bits. With firOrder 3, i = 1 (001) maps to 4 (100).
        bitReverse[(size_t) i] = reversed;
    }

    // Each stage costs L/2 butterflies, with a budget of about 40000 per step. At L = 8192 that is
    // 9 stages per step, so a kernel takes ceil(13 / 9) + 2 = 4 steps: spectrum, two transform
    // steps, window.
    stagesPerStep = std::max (1, 40000 / (firLength / 2));
    stepsPerKernel = (firOrder + stagesPerStep - 1) / stagesPerStep + 2;

    for (auto& k : kernels)
        k.assign (length, 0.0f);

    // The window's raised-cosine flanks, so that the window step costs no cosine per tap.
    flank.resize (length / 8);
    for (size_t d = 0; d < flank.size(); ++d)
        flank[d] = tamber::raisedCosineRise ((float) d / (float) flank.size());

    for (auto& set : spectra)
        set.assign (spectrumStride * (size_t) (numPartitions * numKernels), 0.0f);

    paddedPartition.assign (2 * (size_t) partitionSize, 0.0f);

    // The sets are now zero, so no earlier design state may survive.
    activeSet = 0;
    newSet = 1;
    designing = false;
    newReady = false;
    designStepIndex = 0;
    // Targets of -1 never equal real targets, so the first pending targets always count as
    // undesigned.
    designedTargets = { -1.0f, -1.0f, -1.0f };
    readyTargets = committedTargets = designTargets = {};
    lastChangeTargets = { -1.0f, -1.0f, -1.0f };
    sampleAccumulator = 0;
    stableSamples = 0;
}

//==============================================================================
int KernelDesigner::getStepsPerDesign() const noexcept
{
    // This is the kernel steps plus the partition steps, rounded up. For example, 16 partitions
    // per kernel and 3 kernels give 48 spectra, which take 3 steps.
    return numKernels * stepsPerKernel +
           (numKernels * numPartitions + partitionSpectraPerStep - 1) / partitionSpectraPerStep;
}

void KernelDesigner::designNow (const Targets& targets) noexcept
{
    pendingTargets = targets;
    designStepIndex = 0;
    designing = true;

    // The large per-call cap means this loop ends only when performDesignStep finishes the design.
    // commit then makes the result active at once.
    while (designing)
        designStep (1 << 30);

    commit();
}

bool KernelDesigner::designIfStale() noexcept
{
    // A design is stale if one is in progress, one is waiting to be committed, or pending targets
    // match neither the committed nor the designed ones.
    const auto stale =
        designing || newReady || committedTargets != pendingTargets || designedTargets != pendingTargets;

    if (stale)
        designNow (pendingTargets);

    lastChangeTargets = { -1.0f, -1.0f, -1.0f };
    sampleAccumulator = 0;
    stableSamples = 0;
    return stale;
}

void KernelDesigner::backgroundDesign (int numSamples) noexcept
{
    // Nothing is convolved while the engine is idle, so a design left waiting for its cross-fade
    // (the mode was left just as it finished) takes over at once, before a new design can reuse its set.
    if (newReady)
        commit();

    if (pendingTargets != lastChangeTargets)
    {
        lastChangeTargets = pendingTargets;
        stableSamples = 0;
    }

    // Saturating at 2^30 keeps the count from overflowing during long stable stretches.
    stableSamples = (int) std::min ((long long) stableSamples + numSamples, (long long) (1 << 30));

    // Targets must stay unchanged for 0.25 s of samples before work begins, which is 12000 samples
    // at 48 kHz.
    if (stableSamples < (int) (0.25 * sampleRate))
        return;

    sampleAccumulator += numSamples;

    if (sampleAccumulator < partitionSize)
        return;

    // The leftover is capped at one partition, so a large block earns at most one extra step on
    // the next call instead of a backlog.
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
        commit();
}

void KernelDesigner::partitionStep() noexcept
{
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
}

void KernelDesigner::commit() noexcept
{
    activeSet = newSet;
    newReady = false;
    committedTargets = readyTargets;
}

void KernelDesigner::designStep (int maxSteps) noexcept
{
    for (int i = 0; i < maxSteps && designing; ++i)
        performDesignStep();
}

void KernelDesigner::performDesignStep() noexcept
{
    const auto s = designStepIndex;

    // Targets are captured at step 0, so a change to pendingTargets mid-design cannot mix two sets
    // of targets in one design.
    if (s == 0)
        designTargets = pendingTargets;

    const auto kernelSteps = numKernels * stepsPerKernel;

    if (s < kernelSteps)
    {
        const auto kernel = s / stepsPerKernel;
        const auto phase = s % stepsPerKernel;

        // Phase 0 writes the spectrum, the middle phases run the transform stages in groups, and
        // the last phase windows the result.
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
        // Partition spectra always go into the inactive set, so the active one stays untouched
        // while it is being convolved.
        writePartitionSpectra (1 - activeSet, first, end);
    }

    if (++designStepIndex >= getStepsPerDesign())
    {
        designedTargets = readyTargets = designTargets;
        designing = false;
        newReady = true;
        // The set just written becomes newSet, which commit will swap in.
        newSet = 1 - activeSet;
    }
}

void KernelDesigner::writeTargetSpectrum (int kernel) noexcept
{
    // A real, even spectrum, written in bit-reversed order for the in-place transform.
    const auto half = firLength / 2;

    for (int i = 0; i <= half; ++i)
    {
        const auto f = (float) ((double) i * sampleRate / (double) firLength);
        const Complex m { kernelMagnitude (kernel, f, designTargets), 0.0f };
        designBuffer[(size_t) bitReverse[(size_t) i]] = m;

        // Mirroring bin i to L - i makes the spectrum real and even, so its transform is real and
        // zero-phase.
        if (i > 0 && i < half)
            designBuffer[(size_t) bitReverse[(size_t) (firLength - i)]] = m;
    }
}

void KernelDesigner::runTransformStages (int firstStage, int endStage) noexcept
{
    // Radix-2 decimation in time, positive exponent, unscaled; resumable after any stage.
    for (int stage = firstStage; stage < endStage; ++stage)
        runTransformStage (stage);
}

#if defined(__SSE2__)
// Two butterflies per register, with exactly the scalar arithmetic. std::complex<float> arrays may be
// read as interleaved floats.
void KernelDesigner::runTransformStage (int stage) noexcept
{
    auto* x = reinterpret_cast<float*> (designBuffer.data());

    if (stage == 0)
    {
        // The only twiddle is 1.
        for (int a = 0; a < firLength; a += 2)
        {
            // Stage 0 pairs neighbouring complex values u = x[a] and v = x[a + 1] in one register
            // and writes u + v and u - v.
            const auto uv = _mm_loadu_ps (x + 2 * a);
            const auto u = _mm_movelh_ps (uv, uv);
            const auto v = _mm_movehl_ps (uv, uv);
            _mm_storeu_ps (x + 2 * a, _mm_movelh_ps (_mm_add_ps (u, v), _mm_sub_ps (u, v)));
        }

        return;
    }

    const auto* w = reinterpret_cast<const float*> (twiddles.data());
    const auto negateEven = _mm_setr_ps (-0.0f, 0.0f, -0.0f, 0.0f);
    const auto half = 1 << stage;
    const auto span = half << 1;
    const auto stride = firLength >> (stage + 1);

    for (int a = 0; a < firLength; a += span)
    {
        // Two butterflies (j and j + 1) per register. This needs half to be at least 2, which
        // holds from stage 1 on.
        for (int j = 0; j < half; j += 2)
        {
            auto* up = x + 2 * (a + j);
            auto* vp = up + 2 * half;
            auto tw = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (w + 2 * j * stride));
            tw = _mm_loadh_pi (tw, reinterpret_cast<const __m64*> (w + 2 * (j + 1) * stride));
            const auto twRe = _mm_shuffle_ps (tw, tw, _MM_SHUFFLE (2, 2, 0, 0));
            const auto twIm = _mm_shuffle_ps (tw, tw, _MM_SHUFFLE (3, 3, 1, 1));
            const auto u = _mm_loadu_ps (up);
            const auto v = _mm_loadu_ps (vp);
            const auto vSwapped = _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1));
            // v times w: the real part is vr wr - vi wi and the imaginary part is vi wr + vr wi.
            // The swapped v times wi, with the even lanes negated, supplies -vi wi and vr wi.
            const auto vw =
                _mm_add_ps (_mm_mul_ps (v, twRe), _mm_xor_ps (_mm_mul_ps (vSwapped, twIm), negateEven));
            _mm_storeu_ps (up, _mm_add_ps (u, vw));
            _mm_storeu_ps (vp, _mm_sub_ps (u, vw));
        }
    }
}
#else
void KernelDesigner::runTransformStage (int stage) noexcept
{
    auto* x = designBuffer.data();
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

void KernelDesigner::windowKernel (int kernel) noexcept
{
    // Centre the zero-phase response on tap L/2, scale by 1/L and fade the outer eighths in and out.
    const auto eighth = firLength / 8;
    const auto scale = 1.0f / (float) firLength;
    const auto mask = firLength - 1;
    auto& k = kernels[(size_t) kernel];

    for (int n = 0; n < firLength; ++n)
    {
        // d is the distance to the nearer end, so taps within L/8 of either end take the rising
        // flank.
        const auto d = std::min (n, firLength - 1 - n);
        const auto w = d < eighth ? flank[(size_t) d] : 1.0f;
        // The rotation puts time zero at tap L/2. For example, at L = 8192, tap 0 reads buffer
        // index 4096. The 1/L scale undoes the unscaled transform.
        k[(size_t) n] = w * designBuffer[(size_t) ((firLength / 2 + n) & mask)].real() * scale;
    }
}

void KernelDesigner::writePartitionSpectra (int set, int first, int end) noexcept
{
    // Partition j is kernel j / P, partition j mod P, zero-padded to 2F.
    const auto f = (size_t) partitionSize;
    const auto inverseScale = 1.0f / (float) (2 * partitionSize);
    auto* padded = paddedPartition.data();

    for (int j = first; j < end; ++j)
    {
        // With 16 partitions per kernel, j = 17 is kernel 1, partition 1.
        const auto* taps = kernels[(size_t) (j / numPartitions)].data() + (size_t) (j % numPartitions) * f;
        std::copy (taps, taps + f, padded);
        std::fill (padded + f, padded + 2 * f, 0.0f);

        auto* spectrum = spectra[(size_t) set].data() + (size_t) j * spectrumStride;
        transform->forward (padded, spectrum);

        // Every spectrum is scaled by 1/(2F), the padded length.
        for (size_t m = 0; m < spectrumStride; ++m)
            spectrum[m] *= inverseScale;
    }
}
} // namespace ostrel
