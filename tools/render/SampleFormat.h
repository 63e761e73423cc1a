#pragma once

#include <juce_core/juce_core.h>

namespace tamber::render
{
/** A file's sample format: IEEE float or fixed point, of `bits` per sample. */
struct SampleFormat
{
    int bits = 32;
    bool floatingPoint = true;

    /** As "24-bit" or "32-bit float". */
    juce::String describe() const { return juce::String (bits) + "-bit" + (floatingPoint ? " float" : ""); }
};
} // namespace tamber::render
