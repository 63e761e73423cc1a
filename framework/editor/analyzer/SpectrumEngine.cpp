/*
 * Turns pushed samples into per-point level curves, one display frame at a time. push fills a
 * circular history and counts arrivals. process decides whether the stream has stalled or resumed,
 * and transforms once 512 samples have built up. It then keeps a per-bin power average with prefix
 * sums, maps each display point to the bins through cached geometry, and moves the curve with rise
 * and fall ballistics. setPoints must run first: with no points, process returns false.
 */
#include "editor/analyzer/SpectrumEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tamber
{
namespace
{
    // fftSize is a power of two, so masking wraps indices both ways, negative ones included.
    constexpr int historyMask = SpectrumEngine::fftSize - 1;
    constexpr int lastBin = SpectrumEngine::numBins - 1;
} // namespace

SpectrumEngine::SpectrumEngine()
{
    // Not normalised: windowGain divides by the window's sum, so a sine of amplitude A, whose bin
    // magnitude is A times the sum over 2, reads A.
    juce::dsp::WindowingFunction<float>::fillWindowingTables (
        window.data(), (size_t) fftSize, juce::dsp::WindowingFunction<float>::blackmanHarris, false);
    // The transform is unscaled: a full-scale sine then reads 0 dB.
    windowGain = 2.0f / std::accumulate (window.begin(), window.end(), 0.0f);
}

void SpectrumEngine::setPoints (float minHz, float maxHz, int numPoints)
{
    if (minHz == pointMinHz && maxHz == pointMaxHz && (size_t) numPoints == curve.size())
        return;

    pointMinHz = minHz;
    pointMaxHz = maxHz;
    curve.assign ((size_t) numPoints, floorDb);
    peakCurve.assign ((size_t) numPoints, floorDb);
    geometry.resize ((size_t) numPoints);
    // Forces updateGeometry to rebuild the new points even when the bin spacing, smoothing and
    // slope are unchanged.
    geometryValid = false;
}

void SpectrumEngine::push (const float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // One NaN would stay in the power average for as long as audio arrives.
        history[(size_t) writeIndex] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
        writeIndex = (writeIndex + 1) & historyMask;
    }
    // hopSamples counts toward the next transform; newSamples only tells the next process call
    // whether anything arrived.
    hopSamples += count;
    newSamples += count;
}

float SpectrumEngine::getHistorySample (int age) const noexcept
{
    return history[(size_t) ((writeIndex - 1 - age) & historyMask)];
}

void SpectrumEngine::reset (int keep) noexcept
{
    // Samples of age keep to fftSize - 1 are cleared.
    keep = std::clamp (keep, 0, fftSize);
    for (int j = keep; j < fftSize; ++j)
        history[(size_t) ((writeIndex - j - 1) & historyMask)] = 0.0f;
    hopSamples = keep;
    std::fill (power.begin(), power.end(), 0.0f);
    std::fill (powerPrefix.begin(), powerPrefix.end(), 0.0);
    hasSpectrum = false;
}

void SpectrumEngine::restart() noexcept
{
    std::fill (curve.begin(), curve.end(), floorDb);
    std::fill (peakCurve.begin(), peakCurve.end(), floorDb);
    reset (0);
    stalled = true;
    alive = 0.0f;
    gapSeconds = 1000.0f;
}

bool SpectrumEngine::process (float dt, float sampleRate, const SpeedSettings& s) noexcept
{
    if (curve.empty())
        return false;

    const auto n = newSamples;
    newSamples = 0;
    // typicalGap decays with a 3 s time constant, so one long pause stops mattering after a few
    // seconds.
    typicalGap *= std::exp (-dt / 3.0f);

    if (n > 0)
    {
        if (! stalled || alive > 0.0f)
        {
            // typicalGap tracks the longest recent pause between deliveries, capped at 0.5 s, so a
            // host delivering in bursts does not trip the stall.
            typicalGap = std::max (typicalGap, std::min (gapSeconds, 0.5f));
            gapSeconds = 0.0f;
        }
        else
        {
            // The curve had faded out completely: start afresh from what just arrived.
            gapSeconds = 0.0f;
            // Keeps only what just arrived: with 600 new samples, hopSamples becomes 600 and this
            // frame transforms.
            reset (n);
        }
        stalled = false;
    }
    else
    {
        gapSeconds += dt;
        // The limit is 2.5 times the typical gap, clamped to 0.12 .. 0.4 s: a typical gap of 0.1 s
        // gives 0.25 s. Once stalled, the curve keeps fading until samples arrive.
        if (stalled || gapSeconds > std::clamp (2.5f * typicalGap, 0.12f, 0.4f))
        {
            stalled = true;
            return fadeOut (dt);
        }
    }

    alive = 1.0f;
    const auto fs = std::max (sampleRate, 1000.0f);

    if (hopSamples >= hopSize)
    {
        // The hop's duration comes from the samples actually counted, so the averaging time holds
        // when more than 512 arrived in one frame.
        const auto hop = (float) hopSamples / fs;
        hopSamples = 0;
        transform (hop, s.averagingMs);
    }

    if (! hasSpectrum)
        return false;

    const auto rise = std::exp (-1000.0f * dt / std::max (s.riseMs, 0.1f));
    const auto fall = std::exp (-1000.0f * dt / std::max (s.fallMs, 0.1f));
    // half is 2^(octaves / 2): a third-octave smoothing gives about 1.122, a band of fc / 1.122 ..
    // fc * 1.122.
    updateGeometry (fs / (float) fftSize, std::pow (2.0f, std::max (s.smoothingOctaves, 0.0f) * 0.5f),
                    s.slopeDbPerOct);

    for (size_t i = 0; i < curve.size(); ++i)
    {
        const auto& point = geometry[i];
        // The -140 floor applies before the tilt, so a tilted floor sits above or below -140.
        const auto target =
            std::max (10.0f * std::log10 (std::max (pointPower (point), 1e-14f)), floorDb) + point.tiltDb;
        auto& c = curve[i];
        c += (target - c) * (target > c ? 1.0f - rise : 1.0f - fall);
        // The peak line falls 9 dB per second, never below the curve.
        peakCurve[i] = std::max (peakCurve[i] - 9.0f * dt, c);
    }
    return true;
}

void SpectrumEngine::transform (float hopSeconds, float averagingMs) noexcept
{
    // writeIndex is the oldest sample's slot, so the frame runs oldest to newest.
    for (int k = 0; k < fftSize; ++k)
        fftData[(size_t) k] = history[(size_t) ((writeIndex + k) & historyMask)] * window[(size_t) k];
    std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);

    fft.performFrequencyOnlyForwardTransform (fftData.data(), true);

    // a is 0 for the first spectrum, which then starts at its instant value. A 512-sample hop at
    // 48 kHz under 100 ms averaging gives a ≈ 0.9.
    const auto a = hasSpectrum ? std::exp (-hopSeconds * 1000.0f / std::max (averagingMs, 1.0f)) : 0.0f;
    powerPrefix[0] = 0.0;
    for (size_t k = 0; k < (size_t) numBins; ++k)
    {
        const auto m = fftData[k] * windowGain;
        power[k] = m * m * (1.0f - a) + a * power[k];
        powerPrefix[k + 1] = powerPrefix[k] + (double) power[k];
    }
    hasSpectrum = true;
}

void SpectrumEngine::updateGeometry (float binHz, float half, float slopeDbPerOct) noexcept
{
    if (geometryValid && binHz == geometryBinHz && half == geometryHalf && slopeDbPerOct == geometrySlope)
        return;

    geometryValid = true;
    geometryBinHz = binHz;
    geometryHalf = half;
    geometrySlope = slopeDbPerOct;

    const auto count = (float) std::max ((int) geometry.size(), 1);
    const auto ratio = pointMaxHz / pointMinHz;

    for (size_t i = 0; i < geometry.size(); ++i)
    {
        const auto fi = (float) i;
        const auto fc = pointMinHz * std::pow (ratio, (fi + 0.5f) / count);
        const auto f0 = pointMinHz * std::pow (ratio, fi / count);
        const auto f1 = pointMinHz * std::pow (ratio, (fi + 1.0f) / count);
        // The band covers at least the point's own span f0 .. f1, widened to the smoothing span.
        const auto lo = std::min (f0, fc / half) / binHz;
        const auto hi = std::max (f1, fc * half) / binHz;

        auto& point = geometry[i];
        // The interpolation position stops at lastBin - 1, so pointPower can read bin j + 1.
        point.interpolate = hi - lo < 1.5f;
        if (point.interpolate)
            point.lo = point.hi = std::clamp (fc / binHz, 0.0f, (float) (lastBin - 1));
        else
        {
            point.lo = lo;
            point.hi = hi;
        }
        // The tilt is zero at 1 kHz: 4.5 dB/oct gives +9 dB at 4 kHz.
        point.tiltDb = std::log2 (fc / 1000.0f) * slopeDbPerOct;
    }
}

float SpectrumEngine::pointPower (const PointGeometry& point) const noexcept
{
    if (point.interpolate)
    {
        const auto j = (int) point.lo;
        const auto frac = point.lo - (float) j;
        return power[(size_t) j] + frac * (power[(size_t) j + 1] - power[(size_t) j]);
    }
    // Bin k spans k - 0.5 .. k + 0.5, hence the offsets; dividing by the width gives the mean
    // power per bin.
    return (float) ((powerBelow (point.hi + 0.5f) - powerBelow (point.lo + 0.5f)) /
                    (double) (point.hi - point.lo));
}

double SpectrumEngine::powerBelow (float edge) const noexcept
{
    const auto y = std::clamp (edge, 0.0f, (float) (lastBin + 1));
    // At the top edge, j is lastBin and the fraction is 1, which reads the total of every bin.
    const auto j = std::min ((int) y, lastBin);
    return powerPrefix[(size_t) j] + (double) (y - (float) j) * (double) power[(size_t) j];
}

bool SpectrumEngine::fadeOut (float dt) noexcept
{
    if (alive <= 0.0f)
        return false;

    // alive drops in 0.5 s while the curves fall 150 dB/s; when alive reaches 0 they snap to the
    // floor, and later calls return false.
    alive = std::max (alive - 2.0f * dt, 0.0f);
    const auto fade = [&] (std::vector<float>& values)
    {
        for (auto& v : values)
            v = alive > 0.0f ? std::max (v - 150.0f * dt, floorDb) : floorDb;
    };
    fade (curve);
    fade (peakCurve);
    return true;
}
} // namespace tamber
