#pragma once

#include "editor/analyzer/SpectrumAnalyzer.h"
#include "editor/paint/FrameDelta.h"
#include "editor/platform/FrameClock.h"
#include "editor/screen/HandleInteraction.h"
#include "editor/screen/ScreenGeometry.h"
#include "editor/screen/ScreenHandle.h"
#include "editor/screen/ScreenMeters.h"
#include "editor/screen/ScreenPainter.h"
#include "editor/screen/ScreenParameters.h"
#include "engine/OstrelProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostrel
{
/** The band display behind the band plate: the spectrum analyzer of the processor's input and
    output, the three crossovers as vertical lines with circles and each band's threshold as a
    dashed line with a diamond, over four band columns with live gain-reduction bars. Crossovers
    are dragged sideways, thresholds up and down, both wheeled and double-clicked to their
    defaults; a click on a column selects its band. Message thread only.

    The screen wires its parts together, keeps the help text and repaints only what the plate leaves
    visible; the parts do the rest: ScreenGeometry maps and hit-tests, ScreenParameters binds the
    thresholds and crossovers, HandleInteraction turns the mouse into gestures, ScreenMeters smooths
    the meters and tells what moved, ScreenPainter paints. */
class OstrelScreen : public juce::Component
{
public:
    using HandleKind = ScreenHandle::Kind;
    using Handle = ScreenHandle;
    using MeterSmoother = ScreenMeters::MeterSmoother;
    using ReductionHistory = ScreenMeters::ReductionHistory;

    explicit OstrelScreen (OstrelProcessor& processor);
    ~OstrelScreen() override;

    //==============================================================================
    float xForHz (float hz) const;
    float hzForX (float x) const;
    float yForDb (float db) const;
    float dbForY (float y) const;
    float bandEdgeX (int edge) const;
    int bandAtX (float x) const;
    juce::Point<float> crossoverHandle (int crossover) const;
    juce::Point<float> thresholdHandle (int band) const;

    /** The frequencies crossover i may take now, between its drawn neighbours. */
    juce::Range<float> crossoverLimits (int i) const;
    Handle hitTestHandle (juce::Point<float> p) const;

    /** Repaints the screen except what the plate covers. */
    void repaintUncovered();
    void updateHelpText();

    /** Steps the value by the wheel's movement in notches, carrying fractions to the next event. */
    static float applyWheelSteps (float& carry, const juce::MouseWheelDetails& wheel, float value,
                                  juce::Range<float> limits,
                                  const std::function<float (float value, int steps, bool fine)>& step,
                                  bool fine);

    /** The display refresh: smooths the band meters and repaints when something visible moved. */
    void updateMeters (double timestampSeconds);

    //==============================================================================
    float getThresholdDb (int band) const { return geometry.getThresholdDb (band); }
    float getDrawnCrossoverHz (int crossover) const { return geometry.getDrawnCrossoverHz (crossover); }
    float getDisplayedReductionDb (int band) const { return meters.getDisplayedReductionDb (band); }
    float getDisplayedLevelDb (int band) const { return meters.getDisplayedLevelDb (band); }
    const juce::String& getReadout (int band) const { return meters.getReadout (band); }
    /** The line under a band's name: "BYPASS", or the readout of its deepest reduction after
        "SOLO  " when it is soloed. */
    juce::String getStatusText (int band) const { return meters.getStatusText (band); }
    /** A crossover's readout: "1.23 kHz", "12.3 kHz", "950 Hz". */
    static juce::String frequencyReadout (float hz);
    float getPlateTop() const { return geometry.getPlateTop(); }
    Handle getDrag() const { return handles.getDrag(); }
    const juce::Image& getGridCache() const { return painter.getGridCache(); }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    //==============================================================================
    /** Called when a click selects another band. */
    std::function<void (int)> onBandChange;
    /** Called after the help text changed (it follows the handle under the mouse). */
    std::function<void()> onHelpChanged;
    int selectedBand = 0;
    /** The part of the screen the plate panel hides, in screen coordinates. */
    juce::RectangleList<int> coveredArea;
    tamber::SpectrumAnalyzer analyzer;

private:
    void repaintUncovered (const juce::RectangleList<int>& area);

    OstrelProcessor& processor;
    ScreenGeometry geometry; // the plot area, the plate's top, the thresholds and the drawn crossovers
    ScreenParameters parameters;
    HandleInteraction handles;
    ScreenMeters meters;
    ScreenPainter painter;
    tamber::FrameDelta frameDelta;
    tamber::FrameClock frameClock; // last: it calls updateMeters

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelScreen)
};
} // namespace ostrel
