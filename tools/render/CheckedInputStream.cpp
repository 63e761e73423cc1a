/*
 * Wraps a FileInputStream and passes each call through to it. Any read that returns fewer bytes
 * than asked sets a flag, which stays set until it is cleared.
 */
#include "CheckedInputStream.h"

namespace tamber::render
{
CheckedInputStream::CheckedInputStream (std::unique_ptr<juce::FileInputStream> s)
    : source (std::move (s))
{
}

int CheckedInputStream::read (void* destination, int maxBytesToRead)
{
    const auto bytesRead = source->read (destination, maxBytesToRead);
    if (bytesRead < maxBytesToRead)
        shortRead = true;
    return bytesRead;
}
} // namespace tamber::render
