#pragma once

#include "engine/CrossoverBank.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ostrel
{
/** The side-chain (key) path for detection: one delay line per key channel, so that in Linear mode
    the key is delayed by the engine's latency like the bands it controls, and the key's own
    crossover bank. Its detector input is each band's largest magnitude over the key channels. */
class KeyPath
{
public:
    static constexpr int numBands = CrossoverBank::numBands;

    /** Sets the bank's rate and sizes the delay lines to delayLength samples, all zero. */
    void prepare (double sampleRate, int delayLength);

    /** Clears the bank and the delay lines; the write position stays. */
    void reset() noexcept;

    void setFrequencies (float f1, float f2, float f3) noexcept { keyBank.setFrequencies (f1, f2, f3); }

    /** At each block's start: switching the key on starts its path from silence. */
    void startBlock (bool keyOn) noexcept
    {
        if (keyOn && ! keyWasActive)
        {
            keyBank.reset();
            clearLines();
        }

        keyWasActive = keyOn;
    }

    /** The longest delay the lines allow. */
    int getMaximumDelay() const noexcept { return getDelayLength() - 1; }
    int getDelayLength() const noexcept { return (int) keyDelayLines[0].size(); }

    /** Sample i of the key's first `channels` channels (0 to 2), delayed by `delay`, split into the
        bands; det receives each band's largest magnitude over those channels. */
    void detect (const float* const* key, int channels, int i, int delay, float (&det)[numBands]) noexcept
    {
        const auto length = getDelayLength();

        if (length == 0)
            return;

        const auto readPos =
            keyDelayWritePos >= delay ? keyDelayWritePos - delay : keyDelayWritePos - delay + length;
        float delayed[2] {};

        for (int c = 0; c < channels; ++c)
        {
            auto& line = keyDelayLines[c];
            line[(size_t) keyDelayWritePos] = key[c][i];
            delayed[c] = line[(size_t) readPos];
        }

        float bands[2][numBands];
        if (channels == 2)
            keyBank.splitStereoSample (delayed[0], delayed[1], bands[0], bands[1]);
        else
            for (int c = 0; c < channels; ++c)
                keyBank.splitSample (c, delayed[c], bands[c]);

        float keyMax[numBands] {};
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < numBands; ++k)
                keyMax[k] = std::max (keyMax[k], std::abs (bands[c][k]));

        if (++keyDelayWritePos == length)
            keyDelayWritePos = 0;

        std::copy (std::begin (keyMax), std::end (keyMax), std::begin (det));
    }

private:
    void clearLines() noexcept;

    CrossoverBank keyBank;
    std::vector<float> keyDelayLines[2];
    int keyDelayWritePos = 0;
    bool keyWasActive = false;
};
} // namespace ostrel
