#pragma once

#include "editor/paint/DeviceLayer.h"
#include "editor/paint/Finish.h"
#include "editor/paint/FrameDelta.h"
#include "editor/paint/PlateCache.h"
#include "editor/platform/FrameClock.h"
#include "widgets/PeakHoldMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tamber
{
class Knob;
}

namespace tamber::vesk
{
/** The widget-set column of the output peak meter: a caption, a readout of the highest peak since the
    last reset, two clip lamps, a two-channel bar meter with its dB scale, and the knobs it is given,
    stacked below. It reads the meter at every display refresh and repaints only its meter region; a
    click on it (outside the knobs) resets the hold lines, the maximum and the clip lamps.
*/
class OutputStrip : public juce::Component
{
public:
    using ChannelState = PeakHoldMeter::ChannelState;

    /** The knobs are shown top to bottom; they must outlive the strip. */
    OutputStrip (LevelMeterSource& meter, std::vector<Knob*> knobs, const juce::String& caption);
    ~OutputStrip() override;

    /** A display refresh at the timestamp (seconds). */
    void updateMeter (double timestampSeconds);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** The colour finish; empty means purple. */
    std::function<Finish()> finish;

    /** The y of a level on the bar scale: the upper 24 dB get 62 % of it, the next 36 dB the rest. */
    float levelToY (float db) const;

    /** The bar fill from -60 dB to 0 dB along the scale, its alphas multiplied by alpha. */
    juce::ColourGradient meterGradient (float alpha) const;

    /** Everything but the readout's text, the lit lamps and the bars. */
    void paintBody (juce::Graphics& g, Finish finishToUse);

    juce::Rectangle<float> getMeterArea() const noexcept { return meterArea; }
    juce::Rectangle<float> getReadoutArea() const noexcept { return readoutArea; }
    const ChannelState& getChannel (int index) const noexcept { return ballistics.getChannel (index); }
    float getMaxDb() const noexcept { return ballistics.getMaxDb(); }

    /** The area each refresh repaints: the bars and the readout, up to the top edge. */
    juce::Rectangle<int> getMeterRegion() const;

private:
    // What the meter region shows, to repaint it only when that changes.
    struct Shown
    {
        std::array<float, 2> barDb {}, holdDb {};
        std::array<bool, 2> clipped {};
        float maxDb = 0.0f;

        bool operator== (const Shown& other) const
        {
            return barDb == other.barDb && holdDb == other.holdDb && clipped == other.clipped &&
                   maxDb == other.maxDb;
        }
        bool operator!= (const Shown& other) const { return ! (*this == other); }
    };

    // What the body's layer is painted for.
    struct BodyKey
    {
        int finish = -1;
        juce::Rectangle<int> bounds;
        int skin = -1;
        float scale = 0.0f;

        bool operator!= (const BodyKey& other) const
        {
            return finish != other.finish || bounds != other.bounds || skin != other.skin ||
                   scale != other.scale;
        }
    };

    Shown currentlyShown() const;
    void repaintChanges (const std::optional<Shown>& before, const Shown& now);

    LevelMeterSource& meter;
    std::vector<Knob*> knobs;
    juce::String caption;
    PeakHoldMeter ballistics; // the channels, the maximum and the strip's clock
    juce::Rectangle<float> meterArea;
    juce::Rectangle<float> readoutArea;
    PlateCache plateCache;
    DeviceLayer body; // paintBody at the device's pixels
    BodyKey bodyKey;
    juce::String bodyKeyText;
    float readoutDb = 0.0f;
    juce::String readoutText; // the readout of readoutDb
    FrameDelta frameDelta;
    std::optional<Shown> shown;
    std::optional<FrameClock> vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputStrip)
};
} // namespace tamber::vesk
