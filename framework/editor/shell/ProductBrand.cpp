/*
 * Maps the title an editor shows to the product's kind and emblem when it names the product from
 * productInfo, and falls back otherwise.
 */
#include "editor/shell/ProductBrand.h"

#include "editor/paint/Icons.h"
#include "processor/ProductInfo.h"

namespace tamber
{
juce::String productKind (const juce::String& title)
{
    const auto& product = productInfo();
    // Matched exactly, unlike the emblem.
    return title == product.title && product.kind.isNotEmpty() ? product.kind : title;
}

juce::Path productEmblem (const juce::String& title)
{
    const auto& product = productInfo();
    if (product.emblem.isEmpty() || title.toLowerCase() != product.title.toLowerCase())
        return emblemIcon();

    juce::Path path;
    path.restoreFromString (product.emblem);
    return path;
}
} // namespace tamber
