#include "engine/OstrelProcessor.h"

namespace ostrel
{
OstrelProcessor::OstrelProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}
} // namespace ostrel
