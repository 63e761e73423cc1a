// The compressor's undo history as a user makes it: drags of every parameter over all its ranges,
// factory preset loads and A/B switches, each undone and redone, with the parameter tree's copy into
// the state and a host's save in between.

#include "UndoHistoryCheck.h"
#include "engine/OstrelProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
/** A control's drag of one parameter from its value through a few others, as a knob makes one:
    through a ParameterAttachment on the processor's undo manager. The last value differs from the
    first, so the drag is a step. */
void drag (juce::RangedAudioParameter& parameter, juce::UndoManager& undoManager, juce::Random& random)
{
    juce::ParameterAttachment attachment (
        parameter, [] (float) {}, &undoManager);
    const auto from = parameter.convertFrom0to1 (parameter.getValue());
    auto to = from;

    attachment.beginGesture();
    for (int i = 0; i < 3 || to == from; ++i)
    {
        to = parameter.convertFrom0to1 (random.nextFloat());
        attachment.setValueAsPartOfGesture (to);
    }
    attachment.endGesture();
}
} // namespace

TEST (UndoHistory, DragsPresetLoadsAndABSwitchesUndoAndRedoToExactlyTheirValuesWithNothingBeside)
{
    ostrel::OstrelProcessor processor;
    tamber::test::UndoHistoryCheck history (processor.apvts);
    juce::Random random (20240611);

    std::vector<juce::RangedAudioParameter*> parameters;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            parameters.push_back (ranged);

    std::vector<int> factoryPresets;
    for (int i = 0; i < (int) processor.presetManager.getEntries().size(); ++i)
        if (processor.presetManager.getEntries()[(size_t) i].isFactory)
            factoryPresets.push_back (i);
    ASSERT_EQ (factoryPresets.size(), 14u);

    // Every factory preset once, in a row.
    history.start();
    for (const auto index : factoryPresets)
    {
        processor.presetManager.loadPreset (index);
        history.stepTakenIfAnyValueChanged ("Load preset");
    }
    history.undoAllAndRedoAll();

    // Rounds of ten steps: the history keeps at least thirty, so none is dropped.
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        history.start();

        for (int step = 0; step < 10; ++step)
        {
            switch (random.nextInt (5))
            {
                case 3:
                    processor.presetManager.loadPreset (factoryPresets[(size_t) random.nextInt (14)]);
                    history.stepTakenIfAnyValueChanged ("Load preset");
                    break;
                case 4:
                    processor.abCompare.setActiveSlot (1 - processor.abCompare.getActiveSlot());
                    history.stepTaken ("A/B switch");
                    break;
                default:
                    drag (*parameters[(size_t) random.nextInt ((int) parameters.size())],
                          processor.undoManager, random);
                    history.stepTaken ({});
                    break;
            }
        }

        history.undoAllAndRedoAll();
        if (HasFailure())
            return;
    }
}
