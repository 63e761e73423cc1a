#pragma once

namespace ostrel
{
/** One second-order trapezoidal (topology-preserving) state-variable filter section, with state for
    two channels. A section at its initial values passes its input unchanged.
*/
class SvfSection
{
public:
    enum class Response
    {
        lowPass,
        highPass,
        allPass
    };

    static constexpr int maxChannels = 2;

    /** Stores the rate and clears the states; the coefficients stay until the next setFrequency. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Recomputes the coefficients for a Butterworth-damped response at this frequency, limited to
        0.49 times the sample rate. The states are kept, so the section can be retuned while it runs.
    */
    void setFrequency (Response response, float frequency) noexcept;

    /** The same, with the prewarped frequency g = prewarp (frequency, sampleRate) already computed,
        so that sections tuned alike share one tangent.
    */
    void setPrewarpedFrequency (Response response, float g) noexcept;

    /** tan (pi fc / fs) with fc = min (frequency, 0.49 fs), in single precision. */
    static float prewarp (float frequency, double sampleRate) noexcept;

    void reset() noexcept;

    /** One sample of one channel (0 or 1). */
    float processSample (int channel, float x) noexcept
    {
        auto& s1 = ic1eq[channel];
        auto& s2 = ic2eq[channel];
        const auto d = x - s2;
        const auto bp = a1 * s1 + a2 * d;
        const auto lp = s2 + a2 * s1 + a3 * d;
        s1 = 2.0f * bp - s1;
        s2 = 2.0f * lp - s2;
        return m0 * x + m1 * bp + m2 * lp;
    }

    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
    float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
    float ic1eq[maxChannels] {};
    float ic2eq[maxChannels] {};
};
} // namespace ostrel
