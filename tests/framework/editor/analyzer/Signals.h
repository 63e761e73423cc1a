/*
 * Produces repeatable test signals one sample at a time through next(); block() gathers count
 * samples into a vector. Each object keeps its phase, random generator or filter state, so blocks
 * taken one after another join with no seam. Sum adds two signals it holds by reference and
 * advances both on each sample.
 */
#pragma once

#include <cmath>
#include <random>
#include <vector>

namespace tamber::test
{
/** Test signals, generated block by block with their state kept between blocks. */
class Signal
{
public:
    virtual ~Signal() = default;
    virtual float next() = 0;

    std::vector<float> block (int count)
    {
        std::vector<float> samples ((size_t) count);
        for (auto& s : samples)
            s = next();
        return samples;
    }
};

class Sine : public Signal
{
public:
    Sine (double sampleRate, double hz, double amplitude)
        : step (2.0 * M_PI * hz / sampleRate)
        , gain (amplitude)
    {
    }

    float next() override
    {
        const auto s = gain * std::sin (phase);
        // Wrapping the phase at 2 pi keeps it small, so sin stays accurate over long runs.
        phase = std::fmod (phase + step, 2.0 * M_PI);
        return (float) s;
    }

private:
    double step, gain, phase = 0.0;
};

/** Gaussian white noise of the given RMS. */
class WhiteNoise : public Signal
{
public:
    // The fixed default seed makes every run give the same samples.
    explicit WhiteNoise (double rms, unsigned seed = 1)
        : random (seed)
        , normal (0.0, rms)
    {
    }

    float next() override { return (float) normal (random); }

private:
    std::mt19937 random;
    std::normal_distribution<double> normal;
};

/** Pink noise (-3 dB per octave): white noise through Paul Kellet's refined pinking filter. */
class PinkNoise : public Signal
{
public:
    // White noise of RMS 0.1 feeds the filter, and the filter's output is scaled by 0.1 again.
    explicit PinkNoise (unsigned seed = 2)
        : white (0.1, seed)
    {
    }

    float next() override
    {
        const double w = white.next();
        b[0] = 0.99886 * b[0] + w * 0.0555179;
        b[1] = 0.99332 * b[1] + w * 0.0750759;
        b[2] = 0.96900 * b[2] + w * 0.1538520;
        b[3] = 0.86650 * b[3] + w * 0.3104856;
        b[4] = 0.55000 * b[4] + w * 0.5329522;
        b[5] = -0.7616 * b[5] - w * 0.0168980;
        const auto out = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362;
        // b[6] is updated after the sum, so each output includes the previous sample's white
        // value: a one-sample delay.
        b[6] = w * 0.115926;
        return (float) (0.1 * out);
    }

private:
    WhiteNoise white;
    double b[7] {};
};

/** The sum of two signals. */
class Sum : public Signal
{
public:
    // Only references are stored, so both signals must outlive the Sum. Advancing or replacing
    // either one elsewhere changes what the Sum yields.
    Sum (Signal& a, Signal& b)
        : first (a)
        , second (b)
    {
    }

    float next() override { return first.next() + second.next(); }

private:
    Signal& first;
    Signal& second;
};
} // namespace tamber::test
