#pragma once

#include <juce_core/juce_core.h>

namespace tamber
{
/** What the framework needs to know of the product it is built into, fixed at build time. */
struct ProductInfo
{
    juce::String displayName; // the processor's name, as hosts show it
    juce::String version;     // written into states and preset files as "savedBy"
};

/** Defined by each product (beside its createPluginFilter). */
const ProductInfo& productInfo();
} // namespace tamber
