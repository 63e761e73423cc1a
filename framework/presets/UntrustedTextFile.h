#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tamber
{
/** Reads a text file that comes from outside: only a regular file (not a device, pipe or folder)
    of at most maxBytes, holding valid UTF-8 without zero bytes. Nothing for any other file. */
std::optional<juce::String> readUntrustedTextFile (const juce::File& file, size_t maxBytes);
} // namespace tamber
