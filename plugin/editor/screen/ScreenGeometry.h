#pragma once

#include "editor/screen/ScreenHandle.h"
#include "engine/ParamIDs.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ostrel
{
/** Where the band display puts things: x for a frequency on the analyzer's log scale, y for a
    threshold (0 dB 132 px from the top, -60 dB 10 px above the plate panel), the band columns between
    the drawn crossovers, the handles' centres, what a crossover may be moved to, and which handle lies
    under a point. The drawn crossovers are the reported ones spread at least a factor 1.26 apart, so
    the columns never overlap. A value type: it knows the screen by its bounds alone. */
class ScreenGeometry
{
public:
    static constexpr float minHz = 20.0f, maxHz = 20000.0f;
    static constexpr float circleHeight = 0.52f; // of the plot height

    /** The screen's local bounds: the plot area, the plate panel's top and the analyzer's dB range. */
    void setBounds (juce::Rectangle<int> bounds);
    void setThreshold (int band, float db) { thresholdDb[(size_t) band] = db; }
    /** A crossover as reported; the drawn ones are recomputed from all three. */
    void setCrossover (int crossover, float hz);

    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }
    float getPlateTop() const noexcept { return plateTop; }
    float getThresholdDb (int band) const { return thresholdDb[(size_t) band]; }
    float getDrawnCrossoverHz (int crossover) const { return crossoverHz[(size_t) crossover]; }
    /** The analyzer's dB range at the top and bottom edges: its 0 dB lies 30 px below the top. */
    float getAnalyzerTopDb() const noexcept { return analyzerTopDb; }
    float getAnalyzerBottomDb() const noexcept { return analyzerBottomDb; }

    float xForHz (float hz) const;
    float hzForX (float x) const;
    float yForDb (float db) const;
    float dbForY (float y) const;
    /** Edge 0 is the plot's left side, 1..3 the drawn crossovers, 4 the right side. */
    float bandEdgeX (int edge) const;
    int bandAtX (float x) const;
    juce::Point<float> crossoverHandle (int crossover) const;
    juce::Point<float> thresholdHandle (int band) const;

    /** The frequencies crossover i may take now within its parameter's range: between its drawn
        neighbours, or the whole range where they leave no room. */
    juce::Range<float> crossoverLimits (int i, juce::Range<float> range) const;
    /** Circles first, then diamonds, then the threshold line of the band under p, then crossover lines. */
    ScreenHandle hitTestHandle (juce::Point<float> p) const;

private:
    juce::Rectangle<float> plotArea;
    float plateTop = 400.0f;
    float analyzerTopDb = 0.0f, analyzerBottomDb = 0.0f;
    std::array<float, numBands> thresholdDb {};
    std::array<float, numCrossovers> crossoverHz {};
    std::array<float, numCrossovers> crossoverRawHz {};
};
} // namespace ostrel
