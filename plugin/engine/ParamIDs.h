#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{
/** IDs of the global parameters. Band IDs ("b1_threshold") and crossover IDs ("xover1") are
    composed with bandParameterId and crossoverParameterId. */
namespace ParamIDs
{
    inline const juce::String phaseMode { "phaseMode" };
    inline const juce::String mix { "mix" };
    inline const juce::String output { "output" };
    inline const juce::String slope { "slope" };
    inline const juce::String detection { "detection" };
    inline const juce::String externalSc { "externalSc" };
} // namespace ParamIDs

constexpr int numBands = 4;
constexpr int numCrossovers = 3;

/** "b" + band number (1 to 4) + "_" + name, as in "b1_threshold"; band is the index 0 to 3. */
inline juce::String bandParameterId (int band, const char* name)
{
    return "b" + juce::String (band + 1) + "_" + name;
}

/** "xover1" to "xover3"; crossover is the index 0 to 2. */
inline juce::String crossoverParameterId (int crossover) { return "xover" + juce::String (crossover + 1); }

/** The "Phase Mode" choice index. */
enum PhaseMode
{
    dynamic = 0,
    crossover = 1,
    linear = 2
};
} // namespace ostrel
