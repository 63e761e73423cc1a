#pragma once

#include "editor/OstrelPlate.h"
#include "editor/OstrelScreen.h"
#include "editor/shell/TamberEditor.h"
#include "widgets/Knob.h"
#include "widgets/OutputStrip.h"

namespace ostrel
{
class OstrelProcessor;

/** State property of the band last selected in the editor (0..3), saved with the plug-in state and
    never an undo step. */
inline const juce::Identifier ostrelSelected { "ostrelSelected" };

/** The compressor's editor on the framework shell: the band display over the spectrum analyzer, the
    band plate over its lower part, and the output strip with the Output and Mix knobs on the right.
    It keeps the selected band in the display, the plate and the plug-in state, and adds the colour
    finish and the analyzer's settings to the settings menu. */
class OstrelEditor : public tamber::TamberEditor
{
public:
    explicit OstrelEditor (OstrelProcessor& processor);
    ~OstrelEditor() override;

    void layoutContent (juce::Rectangle<int> area) override;
    void stateRestored() override;

    /** Makes the band (0..3) the selected one in the display, the plate and the state. */
    void selectBand (int band);

    /** Tells the display and its analyzer which part of them the plate's panel hides. */
    void updatePlateCover();

    static constexpr int baseWidth = 960, baseHeight = 640;

    /** The product's accent colours. */
    static tamber::Accent productAccent();

private:
    void showScreenHelp();

    OstrelProcessor& compressor;

public:
    OstrelScreen screen;
    OstrelPlate plate;
    tamber::Knob outputKnob;
    tamber::Knob mixKnob;
    tamber::vesk::OutputStrip outputStrip;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelEditor)
};
} // namespace ostrel
