// Match on the compressor with neutral bands, whose processed signal is as loud as the dry one:
// the gain stays at 0 dB whatever the bypass and the phase mode do, so Delta with Match on is silent.

#include "CompressorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrel;
using namespace ostrel::test;

namespace
{
/** One step of a sequence: at `seconds`, set the bypass or the phase mode. */
struct Step
{
    double seconds;
    const char* id;
    float value;
};

struct Sequence
{
    const char* what;
    double rate;
    std::vector<Step> steps;
    double deltaAfter; // seconds after the last step
};

/** The bypass pressed at every `period` and released 0.1 s later, for `seconds`. */
std::vector<Step> bypassReleases (double period, double seconds)
{
    std::vector<Step> steps;
    for (auto t = period; t < seconds; t += period)
    {
        steps.push_back ({ t, "bypass", 1.0f });
        steps.push_back ({ t + 0.1, "bypass", 0.0f });
    }
    return steps;
}

/** The phase mode switched a second apart, between Linear and `other`, six times. */
std::vector<Step> phaseSwitches (int other)
{
    std::vector<Step> steps;
    for (int i = 1; i <= 6; ++i)
        steps.push_back ({ (double) i, "phaseMode", (float) (i % 2 == 1 ? other : PhaseMode::linear) });
    return steps;
}

double rmsDb (const juce::AudioBuffer<float>& x, int start, int end)
{
    double sum = 0.0;
    for (int c = 0; c < x.getNumChannels(); ++c)
        for (int i = start; i < end; ++i)
            sum += (double) x.getSample (c, i) * x.getSample (c, i);
    return 10.0 * std::log10 (std::max (sum, 1e-300) / ((end - start) * x.getNumChannels()));
}
} // namespace

TEST (CompressorMatch, StaysAtUnityForEquallyLoudSignalsAndDeltaWithMatchIsSilent)
{
    // A switch of the phase mode fades the processed signal out and in over 10 ms each way, which
    // Match hears: Delta is silent once those fades have left its three-second window and the gain
    // has glided back. A bypass release leaves the gain where it was.
    const Sequence sequences[] = {
        { "bypass released every second", 48000.0, bypassReleases (1.0, 12.0), 1.0 },
        { "bypass released every half second", 48000.0, bypassReleases (0.5, 12.0), 1.0 },
        { "bypass released every second at 96 kHz", 96000.0, bypassReleases (1.0, 12.0), 1.0 },
        { "bypass released every second at 44.1 kHz", 44100.0, bypassReleases (1.0, 12.0), 1.0 },
        { "six switches to Crossover and back", 48000.0, phaseSwitches (PhaseMode::crossover), 10.0 },
        { "six switches to Dynamic and back", 48000.0, phaseSwitches (PhaseMode::dynamic), 10.0 },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.what);
        const auto rate = sequence.rate;
        Compressor c ({ rate });
        c.setNeutral();
        c.set ("phaseMode", PhaseMode::linear);
        c.processor.prepareToPlay (rate, 512);
        c.processor.matchEnabled = true;

        const auto deltaFrom = (int) ((sequence.steps.back().seconds + sequence.deltaAfter) * rate);
        const auto length = deltaFrom + (int) rate;
        const auto input = noise (length, 0.25f, 3);

        size_t next = 0;
        float worstDb = 0.0f;
        const auto output = c.process (
            input, nullptr,
            [&] (int start)
            {
                worstDb = std::max (worstDb, std::abs (c.processor.matchGainDb.load()));
                for (; next < sequence.steps.size() && sequence.steps[next].seconds * rate <= start; ++next)
                    c.set (sequence.steps[next].id, sequence.steps[next].value);
                if (start >= deltaFrom)
                    c.processor.deltaEnabled = true;
            });

        EXPECT_LT (worstDb, 0.05f);
        const auto settled = deltaFrom + (int) (0.5 * rate);
        EXPECT_LT (rmsDb (output, settled, length) - rmsDb (input, settled, length), -80.0)
            << "Delta with Match on; the gain ends at " << c.processor.matchGainDb.load() << " dB";
    }
}
