/*
 * Records a point, made of a step name and every ranged parameter's value, after each step, then
 * compares the undo manager's histories and the state tree with those points. start must come
 * first: it clears the history and leaves one unnamed starting point. stepTaken and its
 * conditional form add points, and undoAllAndRedoAll walks back to point 0 and forward again. Each
 * check first runs copyAndSave, so that the tree copy and the host's save happen before any
 * comparison.
 */
#include "UndoHistoryCheck.h"

#include "processor/StateIds.h"

#include <gtest/gtest.h>

namespace tamber::test
{
UndoHistoryCheck::UndoHistoryCheck (juce::AudioProcessorValueTreeState& tree)
    : apvts (tree)
{
}

void UndoHistoryCheck::start()
{
    copyAndSave();
    apvts.undoManager->clearUndoHistory();
    // The start point's name is never compared, because undo names run only from the current point
    // down to point 1.
    points = { { {}, currentValues() } };
}

void UndoHistoryCheck::stepTaken (const juce::String& name)
{
    copyAndSave();
    points.push_back ({ name, currentValues() });
    expectPoint (points.size() - 1, "after the step");
}

void UndoHistoryCheck::stepTakenIfAnyValueChanged (const juce::String& name)
{
    copyAndSave();
    // When nothing changed, no point is added, and the history must be just as it was after the
    // last step.
    if (currentValues() == points.back().values)
        expectPoint (points.size() - 1, "after an operation that changed nothing");
    else
        stepTaken (name);
}

void UndoHistoryCheck::undoAllAndRedoAll()
{
    // For example, with three points this undoes twice, checking points 1 and then 0, then redoes
    // twice, checking points 1 and 2.
    for (auto i = points.size() - 1; i > 0; --i)
    {
        EXPECT_TRUE (apvts.undoManager->undo());
        copyAndSave();
        expectPoint (i - 1, "after an undo");
    }

    for (size_t i = 1; i < points.size(); ++i)
    {
        EXPECT_TRUE (apvts.undoManager->redo());
        copyAndSave();
        expectPoint (i, "after a redo");
    }
}

std::vector<float> UndoHistoryCheck::currentValues()
{
    std::vector<float> values;
    for (auto* p : apvts.processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            values.push_back (parameter->convertFrom0to1 (parameter->getValue()));
    return values;
}

void UndoHistoryCheck::copyAndSave()
{
    // copyState runs the tree's timer callback's copy of the parameters into the state.
    apvts.copyState();
    juce::MemoryBlock saved;
    // The saved data is discarded; only the act of saving matters, so any effect it has on the
    // tree or the history shows in the checks.
    apvts.processor.getStateInformation (saved);
}

void UndoHistoryCheck::expectPoint (size_t index, const char* when)
{
    SCOPED_TRACE (juce::String (when) + " at point " + juce::String ((int) index));

    juce::StringArray undoNames, redoNames;
    // Undo names are listed most recent first, and redo names nearest first: at index 1 of 3
    // points, undo holds point 1's name and redo holds point 2's.
    for (auto i = index; i > 0; --i)
        undoNames.add (points[i].name);
    for (auto i = index + 1; i < points.size(); ++i)
        redoNames.add (points[i].name);

    EXPECT_EQ (apvts.undoManager->getUndoDescriptions().joinIntoString ("|"), undoNames.joinIntoString ("|"));
    EXPECT_EQ (apvts.undoManager->getRedoDescriptions().joinIntoString ("|"), redoNames.joinIntoString ("|"));

    const auto values = currentValues();
    // i advances only for ranged parameters, the same filter currentValues uses, so the indices
    // line up.
    size_t i = 0;
    for (auto* p : apvts.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;
        const auto stored =
            (float) apvts.state.getChildWithProperty (StateIds::id, parameter->paramID)[StateIds::value];
        EXPECT_EQ (values[i], points[index].values[i]) << parameter->paramID;
        EXPECT_EQ (stored, values[i]) << parameter->paramID << " in the tree";
        ++i;
    }
}
} // namespace tamber::test
