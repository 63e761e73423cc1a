#pragma once

#include "editor/screen/LabelFonts.h"
#include "editor/screen/ScreenGeometry.h"
#include "editor/screen/ScreenParameters.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <deque>

namespace ostrel
{
/** The band display's meters: each band's gain reduction and detector level smoothed frame by frame,
    the last 1.5 s of its reduction for the readout of the deepest value, and what moved since the
    meters were last shown, so that a frame repaints just the bars, ticks and status lines that
    changed. */
class ScreenMeters
{
public:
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

    /** One band's meters as the screen shows them: the smoothed meters as they were when they last
        moved past the repaint thresholds (or everything was repainted). Painting draws these, so that a
        frame repaints just where they changed and every paint, partial or whole, agrees. */
    struct ShownMeters
    {
        float barLength = 0.0f; // px
        float levelDb = -66.0f;
    };

    static constexpr float barTop = 12.0f; // where the gain-reduction bars hang from

    ScreenMeters (const ScreenGeometry& geometry, const ScreenParameters& parameters);

    /** A display refresh dt seconds after the previous one, with the band's gain reduction (dB, 0 or
        below) and detector level (dB) as the processor published them. */
    void advance (int band, float reduction, float level, double dt);
    /** True when a band's Solo or Bypass changed since the last call, and on the first. */
    bool takeSwitchChange();
    /** The meters as they are now count as shown: the whole screen is being repainted. */
    void showCurrent();
    /** Where the meters moved since they were last shown, within the bounds: a bar by more than
        0.05 px, a level tick by more than 0.3 px (or to the other side of its threshold), a status
        line's text. What moved counts as shown from now on. */
    juce::RectangleList<int> takeMoved (juce::Rectangle<int> bounds);

    float getDisplayedReductionDb (int band) const { return reductionSmoothers[(size_t) band].value; }
    float getDisplayedLevelDb (int band) const { return levelSmoothers[(size_t) band].value; }
    const juce::String& getReadout (int band) const { return readouts[(size_t) band]; }
    /** "BYPASS", or the readout of the band's deepest reduction, after "SOLO  " when it is soloed. */
    juce::String getStatusText (int band) const;
    const ShownMeters& getShown (int band) const { return shownMeters[(size_t) band]; }
    /** Whether the band shows a level tick at the level. */
    bool showsTick (int band, float levelDb) const;
    /** Where the band's status line lies with the text, and 3 px around it (empty for no text). */
    juce::Rectangle<float> statusArea (int band, const juce::String& status) const;

    /** One decimal, 0 for values that would read -0.0, with the typographic minus, and " dB". */
    static juce::String decibelText (float db);

private:
    ShownMeters metersNow (int band) const;
    juce::Rectangle<float> barArea (int band, float length) const;
    juce::Rectangle<float> tickArea (int band, float levelDb) const;

    const ScreenGeometry& geometry;
    const ScreenParameters& parameters;
    std::array<MeterSmoother, numBands> reductionSmoothers;
    std::array<MeterSmoother, numBands> levelSmoothers;
    std::array<ReductionHistory, numBands> reductionHistory;
    std::array<juce::String, numBands> readouts;
    int soloBypassBits = -1; // two a band, as last repainted; -1 before the first frame
    std::array<ShownMeters, numBands> shownMeters;
    std::array<juce::String, numBands> shownStatus;
    LabelFonts labelFonts;

    JUCE_DECLARE_NON_COPYABLE (ScreenMeters)
};
} // namespace ostrel
