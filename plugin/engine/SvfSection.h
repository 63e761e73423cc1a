#pragma once

#include "engine/SvfCore.h"

namespace ostrel
{
/** One second-order trapezoidal state-variable filter section with Butterworth damping, with state
    for two channels. A section at its initial values passes its input unchanged.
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

    /** The output mix (weights of the input, the band-pass and the low-pass signal) of a response. */
    struct Mix
    {
        float m0, m1, m2;
    };

    static constexpr Mix mixFor (Response response) noexcept
    {
        constexpr auto k = svf::butterworthDamping;
        return response == Response::lowPass    ? Mix { 0.0f, 0.0f, 1.0f }
               : response == Response::highPass ? Mix { 1.0f, -k, -1.0f }
                                                : Mix { 1.0f, -2.0f * k, 0.0f };
    }

    /** Stores the rate and clears the states; the coefficients stay until the next setFrequency. */
    void prepare (double newSampleRate) noexcept;

    /** Recomputes the coefficients for the response at this frequency, limited to 0.49 times the
        sample rate. The states are kept, so the section can be retuned while it runs.
    */
    void setFrequency (Response response, float frequency) noexcept;

    void reset() noexcept;

    /** One sample of one channel (0 or 1). */
    float processSample (int channel, float x) noexcept
    {
        float bp, lp;
        svf::tick (x, ic1eq[channel], ic2eq[channel], c.a1, c.a2, c.a3, bp, lp);
        return m0 * x + m1 * bp + m2 * lp;
    }

    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;
    svf::Coefficients c;
    float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
    float ic1eq[maxChannels] {};
    float ic2eq[maxChannels] {};
};
} // namespace ostrel
