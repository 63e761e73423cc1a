#pragma once

#include "editor/OstrelEditor.h"
#include "editor/OstrelScreen.h"
#include "editor/paint/UiSettings.h"

#include "PeerInput.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::test
{
/** Records the gestures the processor reports to its host, as "begin xover2" and "end xover2". */
struct GestureLog : juce::AudioProcessorListener
{
    juce::StringArray events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        events.add ("begin " + idOf (p, index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
    {
        events.add ("end " + idOf (p, index));
    }

    static juce::String idOf (juce::AudioProcessor* p, int index)
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p->getParameters()[index]))
            return ranged->getParameterID();
        return juce::String (index);
    }
};

/** The product's editor on a real processor in a desktop window at scale 1, with input through the
    window's peer and made-up frame times for the band display. */
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.addListener (&gestures);
        for (int band = 0; band < numBands; ++band)
            setMeters (band, 0.0f, -120.0f);
        openEditor();
    }

    void TearDown() override
    {
        closeEditor();
        processor.removeListener (&gestures);
    }

    void openEditor()
    {
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        screen = &editor->screen;
        plate = &editor->plate;
        shown = std::make_unique<tamber::test::OnDesktop> (*editor);
        input = std::make_unique<tamber::test::PeerInput> (*editor);
        frame (0.1); // after the real display refreshes of the window's first moments
    }

    void closeEditor()
    {
        input.reset();
        shown.reset();
        editor.reset();
        screen = nullptr;
        plate = nullptr;
    }

    /** A point of the band display in the window's coordinates. */
    juce::Point<float> at (float x, float y) const
    {
        return editor->getLocalPoint (screen, juce::Point<float> (x, y));
    }
    juce::Point<float> at (juce::Point<float> p) const { return at (p.x, p.y); }

    /** The centre of a component of the editor in the window's coordinates. */
    juce::Point<float> centreOf (juce::Component& c) const
    {
        return editor->getLocalArea (&c, c.getLocalBounds()).toFloat().getCentre();
    }

    /** One display refresh dt seconds after the previous one. */
    void frame (double dt = 1.0 / 60.0)
    {
        clock += dt;
        screen->updateMeters (clock);
    }

    void setMeters (int band, float reductionDb, float levelDb)
    {
        processor.gainReductionDb[band] = reductionDb;
        processor.bandLevelDb[band] = levelDb;
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float value (const juce::String& id)
    {
        return parameter (id).convertFrom0to1 (parameter (id).getValue());
    }

    /** Sets a parameter as the host would, outside any gesture, and lets the parameter tree copy it
        into the state as its timer would. */
    void hostSets (const juce::String& id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
        processor.apvts.copyState();
    }

    int undoSteps() { return processor.undoManager.getUndoDescriptions().size(); }

    OstrelProcessor processor;
    GestureLog gestures;
    std::unique_ptr<OstrelEditor> editor;
    OstrelScreen* screen = nullptr;
    OstrelPlate* plate = nullptr;
    std::unique_ptr<tamber::test::OnDesktop> shown;
    std::unique_ptr<tamber::test::PeerInput> input;
    double clock = 1.0e6; // later than any real refresh, so that those give a step of 0
};
} // namespace ostrel::test
