#pragma once

namespace tamber
{
/** The loudness pre-filter of ITU-R BS.1770 (a high shelf, then the RLB high-pass) for up to two
    channels, recomputed from its analogue prototypes for any sample rate. Double precision. */
class KWeightingFilter
{
public:
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    /** Computes both stages for the rate and clears the states. */
    void prepare (double sampleRate) noexcept;

    void reset() noexcept;

    double processSample (int channel, double x) noexcept
    {
        auto& s = shelfState[channel];
        const auto y1 = shelf.b0 * x + s[0];
        s[0] = shelf.b1 * x - shelf.a1 * y1 + s[1];
        s[1] = shelf.b2 * x - shelf.a2 * y1;

        auto& h = highPassState[channel];
        const auto y2 = highPass.b0 * y1 + h[0];
        h[0] = highPass.b1 * y1 - highPass.a1 * y2 + h[1];
        h[1] = highPass.b2 * y1 - highPass.a2 * y2;
        return y2;
    }

    const Biquad& getShelf() const noexcept { return shelf; }
    const Biquad& getHighPass() const noexcept { return highPass; }

private:
    Biquad shelf, highPass;
    double shelfState[2][2] {};
    double highPassState[2][2] {};
};
} // namespace tamber
