/*
 * Builds the host-facing parameter set: for each of the four bands a named group of threshold,
 * ratio, attack, release, gain, solo and bypass, whose IDs come from bandParameterId, then the
 * three crossover frequencies and the global phase mode, mix, output, shelf slope, detection and
 * side-chain switch. Every parameter built directly here gets version hint 1 through idOf.
 */
#include "engine/OstrelProcessor.h"

#include "engine/ParamIDs.h"
#include "processor/ParameterBuilders.h"

namespace ostrel
{
namespace
{
    // Indexed by band, so entry 0 both names the Low band and is the one given slower default
    // timings below.
    const char* const kBandNames[numBands] = { "Low", "Low Mid", "High Mid", "High" };

    juce::ParameterID idOf (const juce::String& id) { return { id, 1 }; }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout OstrelProcessor::createParameterLayout()
{
    namespace params = tamber::params;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int band = 0; band < numBands; ++band)
    {
        const juce::String name (kBandNames[band]);
        // For band 0, id ("threshold") gives "b1_threshold"; the same lambda keeps every ID in a
        // group on one band number.
        const auto id = [band] (const char* part) { return bandParameterId (band, part); };
        // Only the Low band defaults to 30 ms attack and 200 ms release; the others get 10 ms and
        // 120 ms.
        const auto isLow = band == 0;

        // Group IDs run "band1" to "band4", matching the 1-based band numbers inside the parameter
        // IDs.
        auto group = std::make_unique<juce::AudioProcessorParameterGroup> ("band" + juce::String (band + 1),
                                                                           name, "|");
        group->addChild (
            params::decibels (id ("threshold"), name + " Threshold", -60.0f, 0.0f, -20.0f, 0.0f));
        group->addChild (params::ratio (id ("ratio"), name + " Ratio", 1.0f, 20.0f, 2.5f));
        group->addChild (
            params::timeMs (id ("attack"), name + " Attack", 0.1f, 200.0f, isLow ? 30.0f : 10.0f));
        group->addChild (
            params::timeMs (id ("release"), name + " Release", 10.0f, 2000.0f, isLow ? 200.0f : 120.0f));
        group->addChild (params::decibels (id ("gain"), name + " Gain", -24.0f, 24.0f, 0.0f, 0.0f));
        group->addChild (
            std::make_unique<juce::AudioParameterBool> (idOf (id ("solo")), name + " Solo", false));
        group->addChild (
            std::make_unique<juce::AudioParameterBool> (idOf (id ("bypass")), name + " Bypass", false));
        layout.add (std::move (group));
    }

    // The crossover ranges overlap (200 to 500 Hz fits both of the first two), so nothing here
    // keeps crossover 1 below crossover 2. The Phase Mode choices must stay in the PhaseMode
    // enum's order, since phaseMode() casts the choice index straight to it; index 0 makes Dynamic
    // the default.
    layout.add (params::frequency (crossoverParameterId (0), "Crossover 1", 30.0f, 500.0f, 120.0f),
                params::frequency (crossoverParameterId (1), "Crossover 2", 200.0f, 5000.0f, 1000.0f),
                params::frequency (crossoverParameterId (2), "Crossover 3", 1500.0f, 16000.0f, 6000.0f),
                std::make_unique<juce::AudioParameterChoice> (
                    idOf (ParamIDs::phaseMode), "Phase Mode",
                    juce::StringArray { "Dynamic", "Crossover", "Linear" }, 0),
                params::percent (ParamIDs::mix, "Mix", 0.0f, 100.0f, 100.0f),
                params::decibels (ParamIDs::output, "Output", -24.0f, 24.0f, 0.0f, 0.0f),
                std::make_unique<juce::AudioParameterChoice> (idOf (ParamIDs::slope), "Shelf Slope",
                                                              juce::StringArray { "12 dB", "24 dB" }, 0),
                std::make_unique<juce::AudioParameterChoice> (idOf (ParamIDs::detection), "Detection",
                                                              juce::StringArray { "Peak", "RMS" }, 0),
                std::make_unique<juce::AudioParameterBool> (idOf (ParamIDs::externalSc), "External Sidechain",
                                                            false));

    return layout;
}
} // namespace ostrel
