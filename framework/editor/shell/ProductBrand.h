#pragma once

#include <juce_graphics/juce_graphics.h>

// What the editor shows of a product, keyed by the title the product gives its editor: the product
// named in ProductInfo has an entry, any other title none.

namespace tamber
{
/** The product's kind for its title; a title without an entry unchanged. */
juce::String productKind (const juce::String& title);

/** The product's emblem on the 24-unit grid for its title (matched ignoring case); the framework's
    emblem for any other title, or when the product has none. */
juce::Path productEmblem (const juce::String& title);
} // namespace tamber
