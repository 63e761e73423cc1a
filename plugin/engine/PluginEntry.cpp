/*
 * Supplies the plugin's description as one static object built on first call, with name, version,
 * manufacturer, an icon path and an embedded image, and the entry function through which the host
 * creates each new processor.
 */
#include "engine/OstrelProcessor.h"

#include <TamberResources.h>

const tamber::ProductInfo& tamber::productInfo()
{
    static const ProductInfo info {
        JucePlugin_Name,
        JucePlugin_VersionString,
        JucePlugin_Manufacturer,
        "Ostrel",
        "Multiband Compressor",
        "Pellune",
        "m 4.5 20 l 4.5 13 m 9.5 20 l 9.5 7.5 m 14.5 20 l 14.5 10.5 m 19.5 20 l 19.5 4", // four bands' bars
        TamberResources::quillaneq_png,
        (size_t) TamberResources::quillaneq_pngSize,
    };
    return info;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ostrel::OstrelProcessor(); }
