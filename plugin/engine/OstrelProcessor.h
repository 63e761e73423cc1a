#pragma once

#include "processor/TamberProcessor.h"

namespace ostrel
{
/** The compressor's processor. */
class OstrelProcessor : public tamber::TamberProcessor
{
public:
    OstrelProcessor();

    juce::AudioProcessorEditor* createEditor() override;

    void prepareDsp (double sampleRate, int maximumBlockSize) override;
    void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) override;
};
} // namespace ostrel
