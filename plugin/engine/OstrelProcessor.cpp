#include "engine/OstrelProcessor.h"

namespace ostrel
{
OstrelProcessor::OstrelProcessor()
    : tamber::TamberProcessor ({}, "Ostrel", {}, { true, false })
{
}

juce::AudioProcessorEditor* OstrelProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void OstrelProcessor::prepareDsp (double, int) { setDspLatency (0); }

void OstrelProcessor::processDsp (juce::AudioBuffer<float>&, juce::AudioBuffer<float>*) {}
} // namespace ostrel
