// The linear-phase crossover relies on these properties of juce::dsp::FFT's real-only transforms.

#include "ResponseMeasurement.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace ostrel
{
namespace
{
    TEST (JuceFft, RealForwardIsUnscaledAndInverseScalesByOneOverSize)
    {
        for (int order = 7; order <= 10; ++order)
        {
            const auto size = (size_t)1 << order;
            juce::dsp::FFT fft (order);

            // Forward: an impulse gives ones in the non-negative bins, a constant gives its sum at DC.
            std::vector<float> buffer (2 * size, 0.0f);
            buffer[0] = 1.0f;
            fft.performRealOnlyForwardTransform (buffer.data(), true);

            for (size_t m = 0; m <= size / 2; ++m)
            {
                ASSERT_NEAR (buffer[2 * m], 1.0f, 1.0e-6f) << "order " << order << " bin " << m;
                ASSERT_NEAR (buffer[2 * m + 1], 0.0f, 1.0e-6f) << "order " << order << " bin " << m;
            }

            std::fill (buffer.begin(), buffer.end(), 0.0f);
            std::fill (buffer.begin(), buffer.begin() + (long)size, 0.5f);
            fft.performRealOnlyForwardTransform (buffer.data(), true);
            EXPECT_NEAR (buffer[0], 0.5f * (float)size, 1.0e-3f);

            // Forward then inverse is the identity: the inverse carries the factor 1 / size.
            const auto signal = test::whiteNoise (size, 1.0f, (unsigned)order);
            std::fill (buffer.begin(), buffer.end(), 0.0f);
            std::copy (signal.begin(), signal.end(), buffer.begin());
            fft.performRealOnlyForwardTransform (buffer.data(), true);

            // Only the first size/2 + 1 complex values are the inverse's input.
            for (size_t i = size + 2; i < 2 * size; ++i)
                buffer[i] = 1.0e3f * (float)i;

            fft.performRealOnlyInverseTransform (buffer.data());

            for (size_t n = 0; n < size; ++n)
                ASSERT_NEAR (buffer[n], signal[n], 2.0e-6f) << "order " << order << " sample " << n;
        }
    }
} // namespace
} // namespace ostrel
