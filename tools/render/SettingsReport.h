#pragma once

#include "ParameterTable.h"

namespace tamber::render::settingsReport
{
/** A value given on the command line: the parameter's ID and the parameter. */
using Setting = std::pair<juce::String, juce::AudioProcessorParameter*>;

/** The report's lines for the values given, as the plug-in holds them once they are applied
    ("b1_threshold = -30.0 dB"): each as the plug-in shows it, or, where its display rounds the
    value, the value itself with the display after it ("mix = 0.4% (shown as 0%)"); and, where
    the plug-in keeps its crossovers apart by its own rule, the frequencies it will use instead
    of those given, also for a crossover not given that moves. */
juce::StringArray lines (const ParameterTable& table, const std::vector<Setting>& settings);
} // namespace tamber::render::settingsReport
