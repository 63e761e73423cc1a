#include "editor/OstrelEditor.h"

#include "editor/paint/Layout.h"
#include "editor/paint/UiSettings.h"
#include "engine/OstrelProcessor.h"
#include "widgets/FinishChoice.h"

#include <cmath>

namespace ostrel
{
namespace
{
    juce::RangedAudioParameter& parameterOf (OstrelProcessor& p, const juce::String& id)
    {
        auto* parameter = p.apvts.getParameter (id);
        jassert (parameter != nullptr);
        return *parameter;
    }

    /** The band the state last had selected, read as a number (a state restored from XML holds it
        as text), not-a-number as 0, limited to the bands. */
    int storedBand (const juce::ValueTree& state)
    {
        const auto band = (double) state.getProperty (ostrelSelected, 0);
        return std::isfinite (band) ? (int) juce::jlimit (0.0, (double) (numBands - 1), band) : 0;
    }
} // namespace

tamber::Accent OstrelEditor::productAccent()
{
    return { juce::Colour (0xff5ac8ff), juce::Colour (0xffff5ac8), juce::Colour (0xff1fb5cf),
             juce::Colour (0xffa6bfdf) };
}

OstrelEditor::OstrelEditor (OstrelProcessor& processorToUse)
    : tamber::TamberEditor (processorToUse, "Ostrel", productAccent(), baseWidth, baseHeight)
    , compressor (processorToUse)
    , screen (processorToUse)
    , plate (processorToUse)
    , outputKnob (parameterOf (processorToUse, ParamIDs::output), &processorToUse.undoManager, "Output",
                  tamber::Knob::Style::bipolar)
    , mixKnob (parameterOf (processorToUse, ParamIDs::mix), &processorToUse.undoManager, "Mix",
               tamber::Knob::Style::unipolar)
    , outputStrip (processorToUse.outputMeter, { &outputKnob, &mixKnob }, "Peak")
{
    content.addAndMakeVisible (screen);
    content.addAndMakeVisible (plate);
    content.addAndMakeVisible (outputStrip);

    // The state tree is read anew every time: a state restore replaces the tree object.
    const auto finish = [this] { return tamber::vesk::getFinish (compressor.apvts.state); };
    plate.currentFinish = finish;
    outputStrip.finish = finish;
    screen.onBandChange = [this] (int band) { selectBand (band); };
    screen.onHelpChanged = [this] { showScreenHelp(); };
    plate.onBandChange = [this] (int band) { selectBand (band); };
    plate.onPanelMoved = [this] { updatePlateCover(); };

    tamber::setHelp (outputKnob, "Output: level after processing");
    tamber::setHelp (mixKnob, "Mix: dry/wet balance for parallel compression (phase matched)");

    header.extendSettingsMenu = [this] (juce::PopupMenu& menu)
    {
        tamber::vesk::addFinishMenu (menu, compressor.apvts.state,
                                     [editor = juce::Component::SafePointer<OstrelEditor> (this)]
                                     {
                                         if (editor != nullptr)
                                             editor->content.repaint();
                                     });
        menu.addSubMenu ("Spectrum", screen.analyzer.createSettingsMenu(), true);
    };

    selectBand (storedBand (compressor.apvts.state));

    finishSetup();
}

OstrelEditor::~OstrelEditor() = default;

void OstrelEditor::layoutContent (juce::Rectangle<int> area)
{
    const auto s = juce::jmin (area.getWidth(), 88);
    const juce::Rectangle<int> body (area.getX(), area.getY(), area.getWidth() - s, area.getHeight());

    // The screen first: the plate's layout tells the editor to update the cover, which needs both.
    screen.setBounds (body);
    plate.setBounds (body);
    outputStrip.setBounds (area.getX() + area.getWidth() - s + 6, area.getY() + 10, juce::jmax (0, s - 12),
                           juce::jmax (0, area.getHeight() - 20));
}

void OstrelEditor::stateRestored() { selectBand (storedBand (compressor.apvts.state)); }

void OstrelEditor::selectBand (int band)
{
    band = juce::jlimit (0, numBands - 1, band);
    if (band != screen.selectedBand)
    {
        screen.selectedBand = band;
        screen.repaintUncovered();
    }
    plate.showBand (band);

    // Into the live tree, without an undo manager: never an undo step, but saved with the state.
    compressor.apvts.state.setProperty (ostrelSelected, band, nullptr);
}

void OstrelEditor::showScreenHelp()
{
    if (! screen.isMouseOverOrDragging())
        return;

    // The footer looks help texts up when the mouse enters a component; the screen's changes as the
    // mouse moves over its handles, so the footer is told again.
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto position = screen.getMouseXYRelative().toFloat();
    const juce::MouseEvent event (
        source, position, juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
        juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &screen, &screen,
        juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(), 1, false);
    footer.mouseEnter (event);
}

void OstrelEditor::updatePlateCover()
{
    juce::RectangleList<int> covered;
    tamber::addCrossShape (covered, plate.panelBounds);
    covered.offsetAll (plate.getPosition() - screen.getPosition());
    screen.coveredArea = covered;

    covered.offsetAll (-screen.analyzer.getPosition());
    screen.analyzer.coveredArea = covered;
    screen.repaint();
}
} // namespace ostrel
