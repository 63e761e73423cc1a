#include "processor/RealFft.h"

#include "processor/AlignedBuffer.h"

#include <fftw3.h>

#include <cmath>
#include <mutex>

namespace tamber
{
namespace
{
    /** FFTW's planner (and plan destruction) is not thread-safe: one lock for the process. */
    std::mutex& plannerLock()
    {
        static std::mutex lock;
        return lock;
    }
} // namespace

struct RealFft::Plans
{
    fftwf_plan forward = nullptr, inverse = nullptr;
    AlignedBuffer samples, spectrum; // planning arrays, then the magnitude transform's work buffer
};

RealFft::RealFft (int order, Planning planning)
    : size (1 << order)
    , plans (std::make_unique<Plans>())
{
    plans->samples.assign ((std::size_t) size, 0.0f);
    plans->spectrum.assign (getSpectrumSize(), 0.0f);
    auto* re = plans->spectrum.data();
    auto* im = re + getImaginaryOffset();

    // FFTW_PATIENT was measured too: 10 to 15 % faster than FFTW_MEASURE again, for 1.3 s of planning.
    const auto plannerFlags = planning == Planning::measure ? FFTW_MEASURE : FFTW_ESTIMATE;
    fftwf_iodim dim { size, 1, 1 };
    const std::lock_guard<std::mutex> lock (plannerLock());
    plans->forward =
        fftwf_plan_guru_split_dft_r2c (1, &dim, 0, nullptr, plans->samples.data(), re, im, plannerFlags);
    plans->inverse = fftwf_plan_guru_split_dft_c2r (1, &dim, 0, nullptr, re, im, plans->samples.data(),
                                                    plannerFlags | FFTW_DESTROY_INPUT);
}

RealFft::~RealFft()
{
    const std::lock_guard<std::mutex> lock (plannerLock());
    fftwf_destroy_plan (plans->forward);
    fftwf_destroy_plan (plans->inverse);
}

void RealFft::forward (const float* input, float* spectrum) const noexcept
{
    // The r2c transform leaves its input alone; FFTW's signature is not const.
    fftwf_execute_split_dft_r2c (plans->forward, const_cast<float*> (input), spectrum,
                                 spectrum + getImaginaryOffset());
}

void RealFft::inverse (float* spectrum, float* output) const noexcept
{
    fftwf_execute_split_dft_c2r (plans->inverse, spectrum, spectrum + getImaginaryOffset(), output);
}

void RealFft::performFrequencyOnlyForwardTransform (float* data, bool ignoreNegativeFreqs) noexcept
{
    auto* samples = plans->samples.data();
    auto* re = plans->spectrum.data();
    const auto* im = re + getImaginaryOffset();
    std::copy (data, data + size, samples);
    forward (samples, re);

    const auto bins = getNumBins();
    for (int i = 0; i < bins; ++i)
        data[i] = std::hypot (re[i], im[i]);

    // The negative frequencies mirror the positive ones.
    const auto limit = ignoreNegativeFreqs ? bins : size;
    for (int i = bins; i < limit; ++i)
        data[i] = data[size - i];

    std::fill (data + limit, data + 2 * size, 0.0f);
}
} // namespace tamber
