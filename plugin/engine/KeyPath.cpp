/*
 * Sets up and silences the key path: prepare sizes both delay lines and rewinds the write
 * position, while reset keeps that position and silences the bank and lines.
 */
#include "engine/KeyPath.h"

namespace ostrel
{
void KeyPath::prepare (double sampleRate, int delayLength)
{
    keyBank.setSampleRate (sampleRate);

    for (auto& line : keyDelayLines)
        line.assign ((size_t) delayLength, 0.0f);

    keyDelayWritePos = 0;
    keyWasActive = false;
}

void KeyPath::reset() noexcept
{
    keyBank.reset();
    clearLines();
    keyWasActive = false;
}

void KeyPath::clearLines() noexcept
{
    for (auto& line : keyDelayLines)
        std::fill (line.begin(), line.end(), 0.0f);
}
} // namespace ostrel
