#include "editor/shell/ProductBrand.h"

#include "editor/paint/Icons.h"

#include <map>

namespace tamber
{
juce::String productKind (const juce::String& title)
{
    static const std::map<juce::String, juce::String> kinds { { "Ostrel", "Multiband Compressor" } };

    const auto found = kinds.find (title);
    return found != kinds.end() ? found->second : title;
}

juce::Path productEmblem (const juce::String& title)
{
    if (title.toLowerCase() != "ostrel")
        return emblemIcon();

    // A bar graph of four bands.
    juce::Path path;
    for (const auto& [x, top] :
         { std::pair { 4.5f, 13.0f }, { 9.5f, 7.5f }, { 14.5f, 10.5f }, { 19.5f, 4.0f } })
    {
        path.startNewSubPath (x, 20.0f);
        path.lineTo (x, top);
    }
    return path;
}
} // namespace tamber
