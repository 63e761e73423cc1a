#pragma once

#include "editor/paint/Finish.h"
#include "editor/paint/PlateCache.h"
#include "engine/OstrelProcessor.h"
#include "widgets/ChoiceAttachment.h"
#include "widgets/GlassDropdown.h"
#include "widgets/Knob.h"
#include "widgets/PearlKey.h"
#include "widgets/SegmentSwitch.h"
#include "widgets/SwitchAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ostrel
{
/** The selected band's control panel, lying over the lower part of the band display with the same
    bounds; only its panel takes clicks. On it: the band switch, the band's Solo and Bypass keys, its
    five knobs, the phase mode, slope and detection dropdowns and the side-chain switch. A 15 Hz poll
    keeps the keys lit as the parameters change from elsewhere. Message thread only. */
class OstrelPlate : public juce::Component, private juce::Timer
{
public:
    explicit OstrelPlate (OstrelProcessor& processor);
    ~OstrelPlate() override;

    /** Shows the band (limited to 0..3): its knobs, its keys and their help texts. */
    void showBand (int band);
    int getCurrentBand() const noexcept { return currentBand; }

    /** Knob j (Thresh, Ratio, Attack, Release, Gain) of the band. */
    tamber::Knob& getKnob (int band, int j) const { return *knobs[(size_t) band][(size_t) j]; }
    static constexpr int knobsPerBand = 5;

    /** Ratios the Ratio knobs step and snap to: 1, 1.5, 2, 2.5, 3, 4, then steps of 2 up to the
        ratio range's end; built from the first plate's ratio parameter. */
    static const std::vector<float>& ratioSteps();
    /** Of all ratio steps, the normalised value nearest to the proposed one. */
    static float snapToRatioStep (const juce::RangedAudioParameter& ratio, float proposed);

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool hitTest (int x, int y) override;

    //==============================================================================
    /** The finish of the plate and its widgets; empty = purple. */
    std::function<tamber::vesk::Finish()> currentFinish;
    /** Called after the band switch changed the band. */
    std::function<void (int)> onBandChange;
    /** Called at the end of every layout. */
    std::function<void()> onPanelMoved;

    /** The panel inside the plate component. */
    juce::Rectangle<int> panelBounds;

    tamber::vesk::SegmentSwitch bandSwitch;
    tamber::vesk::PearlKey soloKey;
    tamber::vesk::PearlKey bypassKey;
    tamber::vesk::GlassDropdown phaseBox;
    tamber::vesk::GlassDropdown slopeBox;
    tamber::vesk::GlassDropdown detectionBox;
    tamber::vesk::SegmentSwitch sidechainSwitch;

private:
    void timerCallback() override;
    /** Each band's five knobs, hidden until showBand shows the band's. */
    void addBandKnobs();
    tamber::vesk::Finish finish() const;
    void toggle (juce::RangedAudioParameter& parameter, const char* nameWhenOff, const char* nameWhenOn);

    OstrelProcessor& processor;
    int currentBand = 0;
    int soloBypassBits = -1; // the shown band's solo and bypass as the keys last showed; -1 for none
    std::array<std::array<std::unique_ptr<tamber::Knob>, knobsPerBand>, numBands> knobs;
    tamber::vesk::ChoiceAttachment phaseAttachment;
    tamber::vesk::ChoiceAttachment slopeAttachment;
    tamber::vesk::ChoiceAttachment detectionAttachment;
    tamber::vesk::SwitchAttachment sidechainAttachment;
    tamber::PlateCache plateCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelPlate)
};
} // namespace ostrel
