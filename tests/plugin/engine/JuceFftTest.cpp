// The linear-phase crossover relies on these properties of juce::dsp::FFT's complex transform.

#include "ResponseMeasurement.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace ostrel
{
namespace
{
    using Complex = std::complex<float>;

    TEST (JuceFft, ForwardIsUnscaledAndInverseScalesByOneOverSize)
    {
        for (int order = 7; order <= 10; ++order)
        {
            const auto size = (size_t) 1 << order;
            juce::dsp::FFT fft (order);
            std::vector<Complex> in (size), out (size), back (size);

            // Forward: an impulse gives ones in every bin, a constant gives its sum at DC.
            in[0] = { 1.0f, 0.0f };
            fft.perform (in.data(), out.data(), false);

            for (size_t m = 0; m < size; ++m)
                ASSERT_NEAR (std::abs (out[m] - Complex (1.0f, 0.0f)), 0.0f, 1.0e-6f)
                    << "order " << order << " bin " << m;

            std::fill (in.begin(), in.end(), Complex (0.5f, -0.25f));
            fft.perform (in.data(), out.data(), false);
            EXPECT_NEAR (out[0].real(), 0.5f * (float) size, 1.0e-3f);
            EXPECT_NEAR (out[0].imag(), -0.25f * (float) size, 1.0e-3f);

            // The forward transform has the negative exponent: e^(+2 pi i n / N) lands in bin 1.
            for (size_t n = 0; n < size; ++n)
                in[n] = std::polar (1.0f, (float) (test::twoPi * (double) n / (double) size));

            fft.perform (in.data(), out.data(), false);
            EXPECT_NEAR (out[1].real(), (float) size, 1.0e-2f);

            // Forward then inverse is the identity: the inverse carries the factor 1 / size.
            const auto re = test::whiteNoise (size, 1.0f, (unsigned) order);
            const auto im = test::whiteNoise (size, 1.0f, (unsigned) order + 100);

            for (size_t n = 0; n < size; ++n)
                in[n] = { re[n], im[n] };

            fft.perform (in.data(), out.data(), false);
            fft.perform (out.data(), back.data(), true);

            for (size_t n = 0; n < size; ++n)
                ASSERT_NEAR (std::abs (back[n] - in[n]), 0.0f, 2.0e-6f)
                    << "order " << order << " sample " << n;
        }
    }
} // namespace
} // namespace ostrel
