#pragma once

#include <cstddef>
#include <memory>

namespace tamber
{
/** A real-to-complex transform of 2^order samples and its inverse, by FFTW, on split spectra: the
    size / 2 + 1 bins' real parts, then (imaginaryOffset floats after the first real part) their
    imaginary parts, in one array of spectrumSize floats. Neither direction is scaled: inverse
    (forward (x)) is size times x.

    Construction makes the plans (under one lock shared by every instance in the process, since
    FFTW's planner is not thread-safe) and allocates: do it outside the audio thread. The transforms
    take no lock and allocate nothing. Every array handed to forward and inverse must start on an
    `alignment`-byte boundary; AlignedBuffer gives such arrays.
*/
class RealFft
{
public:
    static constexpr std::size_t alignment = 64;

    /** How the plans are chosen: `measure` times candidate algorithms (about 0.3 s for a
        1024-point pair here, once per size in the process, since FFTW keeps what it learnt) for
        transforms about a third faster than `estimate`'s, which plans in a few milliseconds. */
    enum class Planning
    {
        estimate,
        measure
    };

    explicit RealFft (int order, Planning planning = Planning::measure);
    ~RealFft();

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    int getSize() const noexcept { return size; }
    int getNumBins() const noexcept { return size / 2 + 1; }

    /** numBins rounded up to whole 64-byte lines: every part of a split spectrum stays aligned, and
        the floats between numBins and the offset are free (the transforms leave them alone). FFTW
        bakes this distance into its plans, so it is fixed. */
    std::size_t getImaginaryOffset() const noexcept
    {
        return ((std::size_t) getNumBins() + 15) & ~(std::size_t) 15;
    }
    std::size_t getSpectrumSize() const noexcept { return 2 * getImaginaryOffset(); }

    /** Split spectrum of `size` real samples. The input is kept. */
    void forward (const float* input, float* spectrum) const noexcept;

    /** `size` real samples from a split spectrum, which the transform overwrites. Bins 0 and
        size / 2 are taken as real. */
    void inverse (float* spectrum, float* output) const noexcept;

    /** As juce::dsp::FFT::performFrequencyOnlyForwardTransform: data holds `size` samples in a
        buffer of 2 size floats (any alignment); on return its first numBins floats (or all `size`,
        mirrored, unless ignoreNegativeFreqs) are the unscaled magnitudes and the rest is zero. Uses
        the transform's own work buffer: one caller at a time. */
    void performFrequencyOnlyForwardTransform (float* data, bool ignoreNegativeFreqs = false) noexcept;

private:
    struct Plans;

    int size;
    std::unique_ptr<Plans> plans;
};
} // namespace tamber
