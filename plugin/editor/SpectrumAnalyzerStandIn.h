#pragma once

// Temporary: the interface of the framework's spectrum analyzer display, until it is merged.

#include "processor/AnalyzerFifo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tamber
{
inline float getAnalyzerRange() { return 0.0f; }

class SpectrumAnalyzer : public juce::Component
{
public:
    SpectrumAnalyzer (AnalyzerFifo*, AnalyzerFifo*) { setInterceptsMouseClicks (false, false); }

    void setRanges (float, float, float, float) {}
    void setShowGrid (bool) {}
    void setCurveAlpha (float) {}
    void setHoverX (std::optional<float>) {}
    juce::PopupMenu createSettingsMenu() { return {}; }

    juce::RectangleList<int> coveredArea;
};
} // namespace tamber
