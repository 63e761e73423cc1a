/*
 * Supplies the plugin's identity from the build's macros and creates a DelayTestProcessor with
 * default options.
 */
#include "DelayTestProcessor.h"

const tamber::ProductInfo& tamber::productInfo()
{
    static const ProductInfo info { JucePlugin_Name, JucePlugin_VersionString, JucePlugin_Manufacturer,
                                    "TamberTest" };
    return info;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new tamber::test::DelayTestProcessor(); }
