// A drag owns its parameter whichever control started it, and a key that runs a named operation
// during a drag is a step of its own: through the editor's real controls, with the gestures the host
// sees and the undo history.
#include "EditorFixture.h"

#include <functional>

namespace ostrel::test
{
namespace
{
    using DragOwnership = EditorFixture;

    // Four ways of touching the threshold knob during a drag of the same parameter's handle on the
    // band display: none may open a gesture or undo step of its own, and each works again once the
    // drag ends.
    TEST_F (DragOwnership, TheThresholdKnobLeavesItsParameterToTheBandDisplaysDrag)
    {
        const struct
        {
            const char* what;
            std::function<void (tamber::Knob&)> touch;
        } cases[] = {
            { "Up", [this] (tamber::Knob&) { input->key (juce::KeyPress (juce::KeyPress::upKey)); } },
            { "Delete", [this] (tamber::Knob&) { input->key (juce::KeyPress (juce::KeyPress::deleteKey)); } },
            { "a screen reader", [] (tamber::Knob& knob)
              { knob.getAccessibilityHandler()->getValueInterface()->setValue (0.9); } },
            { "typed text", [] (tamber::Knob& knob) { knob.applyText ("-3 dB"); } },
        };

        // Band index 1 is the one whose knobs drive the b2_ parameters, as the ID check below
        // confirms.
        plate->showBand (1);
        auto& knob = plate->getKnob (1, 0);
        ASSERT_EQ (knob.parameter.getParameterID(), "b2_threshold");

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Each case starts from -20 dB with an empty history and log, and with the knob
            // focused so the key cases reach it.
            hostSets ("b2_threshold", -20.0f);
            processor.undoManager.clearUndoHistory();
            gestures.events.clear();
            knob.grabKeyboardFocus();
            ASSERT_TRUE (knob.hasKeyboardFocus (false));

            const auto diamond = at (screen->thresholdHandle (1));
            input->press (diamond);
            input->drag (diamond + juce::Point<float> (0.0f, 20.0f));
            c.touch (knob);
            input->drag (diamond + juce::Point<float> (0.0f, 30.0f));
            input->release (diamond + juce::Point<float> (0.0f, 30.0f));
            // Copies the parameters into the tree's state now rather than waiting for its timer,
            // so the checks below see the drag's result.
            processor.apvts.copyState();

            EXPECT_EQ (gestures.events.joinIntoString (", "), "begin b2_threshold, end b2_threshold");
            // The handle ends 30 px below where it was pressed: -20 - 30 * 60 / 257 is about -27.0
            // dB, whatever the knob tried in between.
            EXPECT_NEAR (value ("b2_threshold"), -20.0f - 30.0f * 60.0f / 257.0f, 0.01f);
            EXPECT_EQ (undoSteps(), 1);
            processor.undoManager.undo();
            EXPECT_FLOAT_EQ (value ("b2_threshold"), -20.0f);

            // With the drag over, the knob takes them again.
            hostSets ("b2_threshold", -40.0f);
            // After release the same touch must move the value off -40 dB, so the knob was only
            // held back while the drag owned the parameter.
            c.touch (knob);
            EXPECT_NE (value ("b2_threshold"), -40.0f);
        }
    }

    TEST_F (DragOwnership, AKeyOnAnotherParametersKnobDuringADragJoinsTheDragsStep)
    {
        plate->showBand (1);
        auto& attack = plate->getKnob (1, 2);
        processor.undoManager.clearUndoHistory();
        const auto attackBefore = value ("b2_attack");
        attack.grabKeyboardFocus();

        const auto diamond = at (screen->thresholdHandle (1));
        input->press (diamond);
        input->drag (diamond + juce::Point<float> (0.0f, 20.0f));
        // Up goes to the focused attack knob, a different parameter, so its gesture nests inside
        // the threshold drag.
        input->key (juce::KeyPress (juce::KeyPress::upKey));
        input->drag (diamond + juce::Point<float> (0.0f, 30.0f));
        input->release (diamond + juce::Point<float> (0.0f, 30.0f));
        processor.apvts.copyState();

        // Nested, not sequential: the attack gesture opens and closes inside the threshold one.
        EXPECT_EQ (gestures.events.joinIntoString (", "),
                   "begin b2_threshold, begin b2_attack, end b2_attack, end b2_threshold");
        EXPECT_GT (value ("b2_attack"), attackBefore);
        EXPECT_EQ (undoSteps(), 1) << "overlapping gestures share one step; the drag stays whole";
        processor.undoManager.undo();
        EXPECT_FLOAT_EQ (value ("b2_threshold"), -20.0f);
        EXPECT_FLOAT_EQ (value ("b2_attack"), attackBefore);
    }

    TEST_F (DragOwnership, TheSoloKeyDuringAGainKnobDragIsAStepOfItsOwnAfterTheDrag)
    {
        plate->showBand (1);
        auto& gain = plate->getKnob (1, 4);
        ASSERT_EQ (gain.parameter.getParameterID(), "b2_gain");
        processor.undoManager.clearUndoHistory();
        plate->soloKey.grabKeyboardFocus();

        const auto centre = centreOf (gain);
        input->press (centre);
        input->drag (centre + juce::Point<float> (0.0f, -40.0f));
        // Return on the focused solo key is handled and sets b2_solo at once, in the middle of the
        // gain drag.
        EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FLOAT_EQ (value ("b2_solo"), 1.0f);
        input->drag (centre + juce::Point<float> (0.0f, -100.0f));
        input->release (centre + juce::Point<float> (0.0f, -100.0f));
        processor.apvts.copyState();

        const auto dragged = value ("b2_gain");
        // Dragging 100 px upward from the knob's centre takes gain from 0 dB to above 18 dB.
        EXPECT_GT (dragged, 18.0f);
        EXPECT_EQ (gestures.events.joinIntoString (", "),
                   "begin b2_gain, begin b2_solo, end b2_solo, end b2_gain");
        EXPECT_EQ (processor.undoManager.getUndoDescriptions().joinIntoString ("|"), "Solo band|")
            << "latest first; the drag is unnamed";

        // Undo first removes the solo step, leaving the dragged gain, then the whole drag in one
        // step, emptying the history.
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_FLOAT_EQ (value ("b2_solo"), 0.0f);
        EXPECT_FLOAT_EQ (value ("b2_gain"), dragged) << "Solo alone";
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_FLOAT_EQ (value ("b2_gain"), 0.0f) << "the whole drag";
        EXPECT_FALSE (processor.undoManager.canUndo());
    }
} // namespace
} // namespace ostrel::test
