#pragma once

#include <juce_graphics/juce_graphics.h>

// The header's brand block, one painter per skin: the product's emblem and kind for its title,
// drawn in the block's rectangle, with the product's and maker's words from ProductInfo.

namespace tamber
{
/** The emblem, then the kind in lower case at the largest size from 26 down to 17 that ends
    before kindEnd (x). */
void paintInstrumentBrand (juce::Graphics& g, juce::Rectangle<float> brand, const juce::String& title,
                           float kindEnd);

/** The emblem on an accent tile, then the framework's caption row above the kind. */
void paintStudioBrand (juce::Graphics& g, juce::Rectangle<float> brand, const juce::String& title);

/** The maker's logo (when valid), the product's word in metal, then the kind above the maker's name. */
void paintBlackBrand (juce::Graphics& g, juce::Rectangle<float> brand, const juce::String& title,
                      const juce::Image& logo);
} // namespace tamber
