#pragma once

#include <juce_core/juce_core.h>

namespace tamber
{
/** What the framework needs to know of the product it is built into, fixed at build time: the
    framework names no product of its own, so everything it shows or stores about the product and
    its maker comes from here. */
struct ProductInfo
{
    juce::String displayName; // the processor's name, as hosts show it
    juce::String version;     // written into states and preset files as "savedBy"
    juce::String maker;       // painted in the header; names the folder of user presets and settings
    juce::String title;       // the short name the product gives its processor and its editor
    juce::String kind;        // what the product is, shown beside its emblem
    juce::String brandWord;   // the lettering beside the maker's logo

    /** The product's emblem on the 24-unit icon grid, in the form juce::Path::toString writes. */
    juce::String emblem;

    /** The maker's logo: an image file compiled into the module; none when null. */
    const void* logo = nullptr;
    size_t logoSize = 0;
};

/** Defined by each product (beside its createPluginFilter). */
const ProductInfo& productInfo();
} // namespace tamber
