#include "engine/OstrelProcessor.h"

const tamber::ProductInfo& tamber::productInfo()
{
    static const ProductInfo info { JucePlugin_Name, JucePlugin_VersionString };
    return info;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ostrel::OstrelProcessor(); }
