#pragma once

#include "editor/analyzer/SpeedSettings.h"
#include "processor/RealFft.h"

#include <vector>

namespace tamber
{
/** Turns a stream of samples into a smoothed, tilted level curve of one value per display point:
    a 4096-point Blackman-Harris transform every 512 or more new samples (at most one per frame), a
    per-bin power average, per-point interpolation or band averaging, rise and fall ballistics, a
    peak-hold curve, and a fade-out when the samples stop arriving. Message thread; no GUI.
*/
class SpectrumEngine
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2 + 1;
    static constexpr int hopSize = 512;
    static constexpr float floorDb = -140.0f;

    SpectrumEngine();

    /** The display points: when the span or the count differs from the last, stores them and sets both
        curves to numPoints values of -140. Allocates only then.
    */
    void setPoints (float minHz, float maxHz, int numPoints);

    /** Appends samples to the history (the oldest are overwritten) and counts them; a non-finite
        sample is taken as 0. */
    void push (const float* samples, int count) noexcept;

    /** Zeroes the history but for the newest `keep` samples, which then count as received since the last
        transform, and forgets the averaged spectrum.
    */
    void reset (int keep) noexcept;

    /** A fresh picture: both curves at -140, the history emptied, stalled with nothing shown, so that the
        next samples to arrive start a new analysis.
    */
    void restart() noexcept;

    /** One display frame of dt seconds: transforms when 512 samples have arrived, moves the curve;
        true when the curve changed.
    */
    bool process (float dt, float sampleRate, const SpeedSettings& settings) noexcept;

    const std::vector<float>& getCurve() const noexcept { return curve; }
    const std::vector<float>& getPeakCurve() const noexcept { return peakCurve; }
    float getPower (int bin) const noexcept { return power[(size_t) bin]; }
    float getAlive() const noexcept { return alive; }
    bool isStalled() const noexcept { return stalled; }
    bool hasAnySpectrum() const noexcept { return hasSpectrum; }

    /** A sample of the history by age: 0 is the newest, fftSize - 1 the oldest. */
    float getHistorySample (int age) const noexcept;

private:
    // Where a point reads the spectrum, for one bin spacing, smoothing and tilt.
    struct PointGeometry
    {
        float lo = 0.0f; // interpolation position, or the band's lower edge (bins)
        float hi = 0.0f; // the band's upper edge; equal to lo when interpolating
        bool interpolate = true;
        float tiltDb = 0.0f;
    };

    void transform (float hopSeconds, float averagingMs) noexcept;
    void updateGeometry (float binHz, float half, float slopeDbPerOct) noexcept;
    float pointPower (const PointGeometry& point) const noexcept;
    double powerBelow (float edge) const noexcept;
    bool fadeOut (float dt) noexcept;

    RealFft fft { fftOrder, RealFft::Planning::estimate };
    std::vector<float> history = std::vector<float> (fftSize);
    std::vector<float> window = std::vector<float> (fftSize);
    std::vector<float> fftData = std::vector<float> (2 * fftSize);
    std::vector<float> power = std::vector<float> (numBins);
    // Double: under a full-scale tone, float sums would drop bins far below it.
    std::vector<double> powerPrefix = std::vector<double> (numBins + 1);
    std::vector<float> curve;
    std::vector<float> peakCurve;
    float pointMinHz = 20.0f, pointMaxHz = 20000.0f;
    int writeIndex = 0;
    int hopSamples = 0;
    int newSamples = 0;
    float windowGain = 0.0f;
    bool hasSpectrum = false;
    bool stalled = true;
    float alive = 0.0f;
    float gapSeconds = 1000.0f;
    float typicalGap = 0.0f;

    std::vector<PointGeometry> geometry;
    bool geometryValid = false;
    float geometryBinHz = 0.0f, geometryHalf = 0.0f, geometrySlope = 0.0f;
};
} // namespace tamber
