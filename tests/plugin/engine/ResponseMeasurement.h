/*
 * Measurement and signal helpers for the engine tests. responseAt evaluates an impulse response's
 * spectrum at a single frequency, and toDecibels and logFrequencies give a log-spaced grid in
 * decibels. whiteNoise and sine make test signals; noise from the same seed repeats within a
 * build, so outputs can be compared bit for bit.
 */
#pragma once

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace ostrel::test
{
constexpr double twoPi = 6.283185307179586;

/** The frequency response of a finite impulse response at one frequency, in double precision. */
inline std::complex<double> responseAt (const std::vector<float>& impulseResponse, double frequency,
                                        double sampleRate)
{
    // Multiplying the phasor by this rotation once per tap yields e^(-jωn) without a trigonometric
    // call per tap.
    const auto rotation = std::polar (1.0, -twoPi * frequency / sampleRate);
    std::complex<double> phasor { 1.0, 0.0 }, sum {};

    for (auto h : impulseResponse)
    {
        sum += (double) h * phasor;
        phasor *= rotation;
    }

    return sum;
}

inline double toDecibels (double gain) { return 20.0 * std::log10 (gain); }

/** count frequencies spaced evenly on a logarithmic scale from low to high, both included. */
inline std::vector<double> logFrequencies (double low, double high, int count)
{
    std::vector<double> result;

    // count must be at least 2. For example, 10 to 22000 with 100 points gives 10·2200^(i/99), so
    // i = 99 lands on 22000.
    for (int i = 0; i < count; ++i)
        result.push_back (low * std::pow (high / low, (double) i / (double) (count - 1)));

    return result;
}

inline std::vector<float> whiteNoise (size_t length, float amplitude, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    std::vector<float> result (length);

    for (auto& x : result)
        x = distribution (generator);

    return result;
}

inline std::vector<float> sine (size_t length, double frequency, double sampleRate, float amplitude = 1.0f)
{
    std::vector<float> result (length);

    for (size_t n = 0; n < length; ++n)
        result[n] = amplitude * (float) std::sin (twoPi * frequency * (double) n / sampleRate);

    return result;
}
} // namespace ostrel::test
