// Fast convolution relies on these properties of the real transform: the forward
// transform has the negative exponent and no scaling, the inverse no scaling either. The analyzer
// relies on its magnitudes being those of juce::dsp::FFT.

#include "processor/RealFft.h"
#include "processor/AlignedBuffer.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tamber
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    std::vector<float> whiteNoise (size_t length, unsigned seed)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
        std::vector<float> result (length);
        for (auto& x : result)
            x = distribution (generator);
        return result;
    }

    TEST (RealFft, ForwardAndInverseAreUnscaled)
    {
        for (int order = 7; order <= 11; ++order)
        {
            SCOPED_TRACE (order);
            const RealFft fft (order);
            const auto size = (size_t) fft.getSize();
            const auto bins = (size_t) fft.getNumBins();
            ASSERT_EQ (size, (size_t) 1 << order);
            ASSERT_EQ (bins, size / 2 + 1);

            ASSERT_GE (fft.getImaginaryOffset(), bins);
            ASSERT_EQ (fft.getImaginaryOffset() * sizeof (float) % RealFft::alignment, 0u);
            AlignedBuffer x, spectrum, back;
            x.assign (size, 0.0f);
            spectrum.assign (fft.getSpectrumSize(), 0.0f);
            back.assign (size, 0.0f);
            const auto* re = spectrum.data();
            const auto* im = re + fft.getImaginaryOffset();

            // An impulse gives ones in every bin, a constant its sum at DC.
            x[0] = 1.0f;
            fft.forward (x.data(), spectrum.data());
            for (size_t m = 0; m < bins; ++m)
                ASSERT_NEAR (std::hypot (re[m] - 1.0f, im[m]), 0.0f, 1.0e-6f) << "bin " << m;

            x.fill (0.5f);
            fft.forward (x.data(), spectrum.data());
            EXPECT_NEAR (re[0], 0.5f * (float) size, 1.0e-3f);
            EXPECT_EQ (x[1], 0.5f) << "the input is kept";

            // The negative exponent: sin(2 pi n / N) lands in bin 1 as -i N / 2.
            for (size_t n = 0; n < size; ++n)
                x[n] = (float) std::sin (twoPi * (double) n / (double) size);
            fft.forward (x.data(), spectrum.data());
            EXPECT_NEAR (re[1], 0.0f, 1.0e-3f);
            EXPECT_NEAR (im[1], -0.5f * (float) size, 1.0e-3f);

            // The floats past each part's numBins are free: the forward transform leaves them alone.
            spectrum.fill (7.0f);
            fft.forward (x.data(), spectrum.data());
            for (auto part : { (size_t) 0, fft.getImaginaryOffset() })
                for (size_t m = bins; m < fft.getImaginaryOffset(); ++m)
                    ASSERT_EQ (spectrum[part + m], 7.0f) << "float " << m << " of part " << part;

            // Forward then inverse is size times the identity.
            const auto noise = whiteNoise (size, (unsigned) order);
            std::copy (noise.begin(), noise.end(), x.data());
            fft.forward (x.data(), spectrum.data());
            fft.inverse (spectrum.data(), back.data());
            for (size_t n = 0; n < size; ++n)
                ASSERT_NEAR (back[n] / (float) size, noise[n], 2.0e-6f) << "sample " << n;
        }
    }

    TEST (RealFft, MagnitudesMatchJucesFrequencyOnlyTransform)
    {
        constexpr int order = 12;
        RealFft fft (order);
        juce::dsp::FFT reference (order);
        const auto size = (size_t) 1 << order;
        const auto noise = whiteNoise (size, 7);

        for (const bool ignoreNegative : { true, false })
        {
            std::vector<float> ours (2 * size, 3.0f), theirs (2 * size, 3.0f);
            std::copy (noise.begin(), noise.end(), ours.begin());
            std::copy (noise.begin(), noise.end(), theirs.begin());
            fft.performFrequencyOnlyForwardTransform (ours.data(), ignoreNegative);
            reference.performFrequencyOnlyForwardTransform (theirs.data(), ignoreNegative);

            for (size_t k = 0; k < 2 * size; ++k)
                ASSERT_NEAR (ours[k], theirs[k], 1.0e-5f * (1.0f + theirs[k]))
                    << "bin " << k << (ignoreNegative ? ", positive only" : "");
        }
    }
} // namespace
} // namespace tamber
