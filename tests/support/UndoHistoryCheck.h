#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tamber::test
{
/** Follows the steps a user takes on a processor and checks its undo history against them: after
    each step, and after each undo and redo of all of them, the parameter tree copies the parameters
    into the state (as its timer does) and the host saves; the history must then hold exactly the
    steps taken, under their names, with every undone one still to redo, and every parameter and
    its tree value must be those of that point, to the last bit. */
class UndoHistoryCheck
{
public:
    explicit UndoHistoryCheck (juce::AudioProcessorValueTreeState& tree);

    /** Starts from the present values with an empty history. */
    void start();

    /** The user took a step under that name (an empty one for a control's gesture). */
    void stepTaken (const juce::String& name);

    /** The same for an operation that is a step only when it changed a value (a preset load). */
    void stepTakenIfAnyValueChanged (const juce::String& name);

    /** Undoes every step taken since start, then redoes them all, checking every point. */
    void undoAllAndRedoAll();

private:
    struct Point
    {
        juce::String name;
        std::vector<float> values;
    };

    std::vector<float> currentValues();
    void copyAndSave();
    void expectPoint (size_t index, const char* when);

    juce::AudioProcessorValueTreeState& apvts;
    std::vector<Point> points; // the start, then one per step
};
} // namespace tamber::test
