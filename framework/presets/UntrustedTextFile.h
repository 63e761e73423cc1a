#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tamber
{
/** Reads a text file that comes from outside: only a regular file (not a device, pipe or folder)
    of at most maxBytes, holding valid UTF-8 without zero bytes. A leading UTF-8 byte-order mark
    (as Windows editors save) is not part of the text. Nothing for any other file; whyNot, when
    given, then says why as the rest of a sentence on the file ("is not a regular file"). */
std::optional<juce::String> readUntrustedTextFile (const juce::File& file, size_t maxBytes,
                                                   juce::String* whyNot = nullptr);
} // namespace tamber
