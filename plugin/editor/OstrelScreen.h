#pragma once

#include "editor/analyzer/SpectrumAnalyzer.h"
#include "editor/paint/DeviceLayer.h"
#include "editor/paint/FrameDelta.h"
#include "editor/paint/PhysicalPixelCopy.h"
#include "editor/platform/FrameClock.h"
#include "engine/OstrelProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace ostrel
{
/** The band display behind the band plate: the spectrum analyzer of the processor's input and
    output, the three crossovers as vertical lines with circles and each band's threshold as a
    dashed line with a diamond, over four band columns with live gain-reduction bars. Crossovers
    are dragged sideways, thresholds up and down, both wheeled and double-clicked to their
    defaults; a click on a column selects its band. Message thread only. */
class OstrelScreen : public juce::Component
{
public:
    enum class HandleKind
    {
        none = 0,
        crossover = 1,
        threshold = 2
    };

    /** A crossover (index 0..2) or a band's threshold (index 0..3); no handle is {none, -1}. */
    struct Handle
    {
        HandleKind kind = HandleKind::none;
        int index = -1;

        bool operator== (const Handle& other) const { return kind == other.kind && index == other.index; }
        bool operator!= (const Handle& other) const { return ! operator== (other); }
    };

    /** A displayed meter value gliding towards its input with a time constant. */
    struct MeterSmoother
    {
        float value = 0.0f;
        float target = 0.0f;
        float timeMs = 40.0f;

        /** Advances by dt seconds; true while the value moved. A non-finite target is dropped for
            the value it had reached. */
        bool step (double dt);
    };

    /** The last 1.5 s of one band's gain reduction, for the readout of its deepest value. */
    struct ReductionHistory
    {
        struct Sample
        {
            double time;
            float gainReductionDb;
        };

        std::deque<Sample> samples;
        double clock = 0.0;
        double sinceReadout = 0.0;
        float deepestDb = 0.0f;
        bool valid = false;

        /** Adds a frame's raw reduction and advances the clock; true when deepestDb was recomputed
            and changed. */
        bool add (float gainReductionDb, double dt);
    };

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
    float getThresholdDb (int band) const { return thresholdDb[(size_t) band]; }
    float getDrawnCrossoverHz (int crossover) const { return crossoverHz[(size_t) crossover]; }
    float getDisplayedReductionDb (int band) const { return reductionSmoothers[(size_t) band].value; }
    float getDisplayedLevelDb (int band) const { return levelSmoothers[(size_t) band].value; }
    const juce::String& getReadout (int band) const { return readouts[(size_t) band]; }
    /** The line under a band's name: "BYPASS", or the readout of its deepest reduction after
        "SOLO  " when it is soloed. */
    juce::String getStatusText (int band) const;
    /** A crossover's readout: "1.23 kHz", "12.3 kHz", "950 Hz". */
    static juce::String frequencyReadout (float hz);
    float getPlateTop() const { return plateTop; }
    Handle getDrag() const { return drag; }
    const juce::Image& getGridCache() const { return gridCache; }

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
    void setCrossoverRaw (int crossover, float hz);
    juce::RangedAudioParameter& thresholdParameter (int band) const { return *parameters[(size_t) band]; }
    juce::RangedAudioParameter& crossoverParameter (int i) const { return *parameters[(size_t) (4 + i)]; }
    juce::ParameterAttachment& attachmentOf (Handle h) const;
    bool isSoloed (int band) const;
    bool isBypassed (int band) const;

    /** One band's meters as the screen shows them: the smoothed meters as they were when they last
        moved past the repaint thresholds (or everything was repainted). Painting draws these, so that a
        frame repaints just where they changed and every paint, partial or whole, agrees. */
    struct ShownMeters
    {
        float barLength = 0.0f; // px
        float levelDb = -66.0f;
    };

    ShownMeters metersNow (int band) const;
    bool showsTick (int band, float levelDb) const;
    juce::Rectangle<float> barArea (int band, float length) const;
    juce::Rectangle<float> tickArea (int band, float levelDb) const;
    juce::Rectangle<float> statusArea (int band, const juce::String& status) const;
    void repaintUncovered (const juce::RectangleList<int>& area);

    void paintGrid (float scale);
    void paintBandLabels (juce::Graphics& g);
    void paintHandles (juce::Graphics& g);
    void drawThresholdDiamond (juce::Graphics& g, juce::Point<float> centre, bool selected, bool hot);
    void drawLabel (juce::Graphics& g, const juce::String& text, float x, float y, float alpha, float size,
                    int justification, int weight, float minX, float maxX);

    OstrelProcessor& processor;
    juce::Rectangle<float> plotArea;
    float plateTop = 400.0f;
    float analyzerTopDb = 0.0f, analyzerBottomDb = 0.0f;
    std::array<juce::RangedAudioParameter*, 7> parameters {};
    std::vector<std::unique_ptr<juce::ParameterAttachment>> attachments;
    std::array<float, numBands> thresholdDb {};
    std::array<float, numCrossovers> crossoverHz {};
    std::array<float, numCrossovers> crossoverRawHz {};
    Handle hover, drag;
    float dragStartPos = 0.0f;
    float dragStartValue = 0.0f;
    bool mouseInside = false;
    float thresholdWheelCarry = 0.0f;
    float crossoverWheelCarry = 0.0f;
    std::array<MeterSmoother, numBands> reductionSmoothers;
    std::array<MeterSmoother, numBands> levelSmoothers;
    std::array<ReductionHistory, numBands> reductionHistory;
    std::array<juce::String, numBands> readouts;
    int soloBypassBits = -1; // two a band, as last repainted; -1 before the first frame
    std::array<ShownMeters, numBands> shownMeters;
    std::array<juce::String, numBands> shownStatus;
    juce::Image gridCache;
    juce::String gridCacheKey;
    tamber::PhysicalPixelCopy gridCopy;
    tamber::DeviceLayer base; // the grid with the selected band's highlight
    tamber::FrameDelta frameDelta;
    tamber::FrameClock frameClock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelScreen)
};
} // namespace ostrel
