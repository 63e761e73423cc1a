#include "engine/OstrelProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ostrel::OstrelProcessor(); }
