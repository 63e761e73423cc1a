#pragma once

#include <juce_graphics/juce_graphics.h>

// What the editor shows of a product, keyed by the title the product gives its editor.

namespace tamber
{
/** The product's kind ("Ostrel" is a "Multiband Compressor"); a title without an entry unchanged. */
juce::String productKind (const juce::String& title);

/** The product's emblem on the 24-unit grid (matched ignoring case); the framework's emblem for any
    other title. */
juce::Path productEmblem (const juce::String& title);
} // namespace tamber
