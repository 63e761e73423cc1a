/*
 * Checks how parameter gestures and named operations become undo steps on the test processor's
 * undo manager. A fixture wraps one TestProcessor, clears its history before each test, and offers
 * helpers that set a parameter by plain value, read the value stored in the state tree and count
 * undo steps. Tests drive begin, set and end calls in a chosen order, possibly overlapping or from
 * another thread, then undo and redo and compare plain, normalised and tree values with what was
 * there before. One test builds its own processor from a layout of many range kinds and checks
 * random gestures through a history checker.
 */
#include "UndoHistoryCheck.h"
#include "fixture/TestProcessor.h"
#include "processor/ParameterBuilders.h"
#include "processor/StateIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace tamber::test
{
namespace
{
    class GestureUndoTest : public ::testing::Test
    {
    protected:
        // Each test starts with an empty history, so step counts and canUndo refer only to what
        // the test itself did.
        void SetUp() override { processor.undoManager.clearUndoHistory(); }

        juce::RangedAudioParameter& parameter (const juce::String& id) { return processor.parameter (id); }

        // Converts a plain value to the normalised one through the parameter's range and sets it
        // with host notification, as a drag would.
        void setPlain (const juce::String& id, float plain)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (plain));
        }

        // Reads the value property of the state child whose id property matches, which the undo
        // history records, as opposed to the parameter's live value.
        float treeValue (const juce::String& id) const
        {
            return (float) processor.apvts.state.getChildWithProperty (StateIds::id, id)[StateIds::value];
        }

        // Counts undo steps by their descriptions; steps already undone and waiting for redo are
        // not counted.
        int numUndoSteps() const { return processor.undoManager.getUndoDescriptions().size(); }

        TestProcessor processor;
    };
} // namespace

TEST_F (GestureUndoTest, OneDragIsOneStepThatRestoresTheValueBeforeIt)
{
    for (const auto* id : { "b1_attack", "b1_gain" })
    {
        SCOPED_TRACE (id);
        // The history is cleared for each parameter so each pass expects exactly one step of its
        // own.
        processor.undoManager.clearUndoHistory();
        auto& p = parameter (id);
        const auto before = p.getValue();

        // Four values between one begin and one end must collapse into a single step.
        p.beginChangeGesture();
        for (const auto normalised : { 0.6f, 0.65f, 0.7f, 0.8f })
            p.setValueNotifyingHost (normalised);
        p.endChangeGesture();

        EXPECT_EQ (numUndoSteps(), 1);
        // Once the gesture ends, the stored tree value has caught up with the parameter's final
        // plain value.
        EXPECT_FLOAT_EQ (treeValue (id), processor.plainValue (id));

        ASSERT_TRUE (processor.undoManager.undo());
        // Compared in normalised terms with a tolerance, since the undone value passes through a
        // plain round trip.
        EXPECT_NEAR (p.getValue(), before, 1.0e-6f);
        EXPECT_FALSE (processor.undoManager.canUndo());
    }
}

TEST_F (GestureUndoTest, EveryValueOfASkewedRangeSurvivesItsRoundTripAndADragFromOneUndoesToIt)
{
    // On a skewed range JUCE's conversions bring some plain values back from normalising a last bit
    // off; the parameter's guarded range gives none of those.
    auto& attack = parameter ("b1_attack");
    // Walks 999 normalised positions strictly inside the range; each plain value must come back
    // bit-exact after normalising and converting back.
    for (int i = 1; i < 1000; ++i)
    {
        const auto plain = attack.convertFrom0to1 ((float) i / 1000.0f);
        EXPECT_EQ (attack.convertFrom0to1 (attack.convertTo0to1 (plain)), plain) << i;
    }

    const auto before = processor.plainValue ("b1_attack");
    attack.beginChangeGesture();
    // The drag passes near the bottom of the range before settling high.
    attack.setValueNotifyingHost (0.001f);
    attack.setValueNotifyingHost (0.9f);
    attack.endChangeGesture();

    // Undo must land exactly on the starting plain value, not one last bit off.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (processor.plainValue ("b1_attack"), before);
}

TEST_F (GestureUndoTest, OverlappingGesturesShareOneStep)
{
    // The mix gesture opens before the gain gesture closes, and mix changes again after gain has
    // ended; all of it belongs to one step because some gesture stayed open throughout.
    parameter ("b1_gain").beginChangeGesture();
    setPlain ("b1_gain", 3.0f);
    parameter ("mix").beginChangeGesture();
    setPlain ("mix", 40.0f);
    parameter ("b1_gain").endChangeGesture();
    setPlain ("mix", 30.0f);
    parameter ("mix").endChangeGesture();

    EXPECT_EQ (numUndoSteps(), 1);

    // A gesture that begins after all others ended starts the next step.
    parameter ("output").beginChangeGesture();
    setPlain ("output", -2.0f);
    parameter ("output").endChangeGesture();
    EXPECT_EQ (numUndoSteps(), 2);

    // Undo runs newest first: the output step returns output to 0 while mix keeps 30, then the
    // shared step returns gain to 0 and mix to 100, the values the test expects before it.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (processor.plainValue ("output"), 0.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 30.0f);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (processor.plainValue ("b1_gain"), 0.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 100.0f);
}

TEST_F (GestureUndoTest, ASecondBeginOnAnOpenParameterStartsANewStep)
{
    parameter ("b1_gain").beginChangeGesture();
    setPlain ("b1_gain", 3.0f);
    parameter ("b1_gain").beginChangeGesture(); // its end never arrived
    setPlain ("b1_gain", 6.0f);
    parameter ("b1_gain").endChangeGesture();
    parameter ("b1_gain").endChangeGesture(); // an end without a begin is ignored

    // Two steps: gain to 3, then 3 to 6; undoing the second leaves 3, and the stray end added no
    // third step.
    EXPECT_EQ (numUndoSteps(), 2);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (processor.plainValue ("b1_gain"), 3.0f);
}

TEST_F (GestureUndoTest, AChangeFromAnotherThreadRecordsNothing)
{
    // The whole gesture runs on a separate thread and is joined before any check.
    std::thread automation (
        [this]
        {
            parameter ("b1_gain").beginChangeGesture();
            setPlain ("b1_gain", 9.0f);
            parameter ("b1_gain").endChangeGesture();
        });
    automation.join();

    // The parameter took the value, yet no step was recorded and the state tree still holds the
    // old value 0.
    EXPECT_FLOAT_EQ (processor.plainValue ("b1_gain"), 9.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FLOAT_EQ (treeValue ("b1_gain"), 0.0f);

    // The message thread's next gesture is recorded as usual.
    processor.setPlainValue ("mix", 20.0f);
    // Exactly one step, made by the message thread's own change.
    EXPECT_EQ (numUndoSteps(), 1);
}

TEST_F (GestureUndoTest, ANamedOperationOfTwelveChangesIsOneStepUnderItsName)
{
    const juce::StringArray ids { "b1_threshold", "b1_ratio",     "b1_attack", "b1_release",
                                  "b1_gain",      "b2_threshold", "b2_ratio",  "b2_attack",
                                  "b2_release",   "b2_gain",      "mix",       "xover1" };
    // Normalised values before the operation, keyed by id, for the comparison after undo.
    std::map<juce::String, float> before;

    for (const auto& id : ids)
        before[id] = parameter (id).getValue();

    {
        // The operation lasts for this scope; every gesture inside it joins the single step named
        // after it.
        const NamedOperation operation (processor.apvts, "Load preset");

        for (const auto& id : ids)
        {
            auto& p = parameter (id);
            p.beginChangeGesture();
            p.setValueNotifyingHost (0.3f);
            p.endChangeGesture();
        }
    }

    // The whole history is one step with the operation's name, although twelve separate gestures
    // ran.
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray { "Load preset" });

    for (const auto& id : ids)
        EXPECT_FLOAT_EQ (treeValue (id), processor.plainValue (id)) << id;

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FALSE (processor.undoManager.canUndo());

    // Normalised, within what a skewed range keeps through a plain round trip.
    for (const auto& id : ids)
        EXPECT_NEAR (parameter (id).getValue(), before[id], 1.0e-6f) << id;

    // Once it has ended, gestures begin steps of their own again.
    processor.setPlainValue ("b3_gain", 1.0f);
    // The undone preset step is dropped as redo once new changes arrive, so two steps here means
    // each call made its own.
    processor.setPlainValue ("b4_gain", 1.0f);
    EXPECT_EQ (numUndoSteps(), 2);
}

TEST (GestureUndo, EveryKindOfRangeUndoesAndRedoesToTheValueRecordedWithNothingWrittenBeside)
{
    // Ranges whose conversions do not invert each other to the last bit, and ones that snap.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Builds a float parameter with version hint 1 and the id as its display name.
    const auto floatOn = [] (const char* id, juce::NormalisableRange<float> range, float defaultValue)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, range,
                                                            defaultValue);
    };
    juce::NormalisableRange<float> centred (20.0f, 20000.0f);
    centred.setSkewForCentre (640.0f);
    // Skew 0.35 applied symmetrically about the middle of -48 to 12, with no interval.
    juce::NormalisableRange<float> symmetric (-48.0f, 12.0f, 0.0f, 0.35f, true);

    layout.add (floatOn ("log", params::logRange (0.1f, 200.0f), 10.0f),
                floatOn ("skewed", juce::NormalisableRange<float> (5.0f, 2000.0f, 0.0f, 0.3f), 100.0f),
                floatOn ("centred", centred, 1000.0f), floatOn ("symmetric", symmetric, 0.0f),
                floatOn ("linear", juce::NormalisableRange<float> (-60.0f, 0.0f), -20.0f),
                floatOn ("stepped", juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f), 0.0f),
                params::ratio ("ratio", "ratio", 1.0f, 20.0f, 2.5f),
                params::frequency ("frequency", "frequency", 30.0f, 500.0f, 120.0f),
                std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "int", 1 }, "int", -5, 30, 3),
                std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "choice", 1 }, "choice",
                                                              juce::StringArray { "a", "b", "c" }, 1),
                std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bool", 1 }, "bool", false));

    TestProcessor processor (std::move (layout), {});
    UndoHistoryCheck history (processor.apvts);
    // A fixed seed makes every run pick the same parameters and values.
    juce::Random random (7);
    const auto& parameters = processor.getParameters();

    for (int round = 0; round < 30; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        history.start();

        for (int step = 0; step < 10; ++step)
        {
            // One gesture of a few values, the last one different from where it started.
            auto& p =
                *dynamic_cast<juce::RangedAudioParameter*> (parameters[random.nextInt (parameters.size())]);
            const auto plain = [&p] { return p.convertFrom0to1 (p.getValue()); };
            const auto from = plain();
            p.beginChangeGesture();
            // At least three values, then more until the plain value differs from where the
            // gesture began, so every gesture changes something; a snapping range such as bool or
            // choice can need several tries.
            for (int i = 0; i < 3 || plain() == from; ++i)
                p.setValueNotifyingHost (random.nextFloat());
            p.endChangeGesture();
            // Tells the check that one step was taken, once per gesture.
            history.stepTaken ({});
        }

        history.undoAllAndRedoAll();
        // Stops after the first failing round so one fault doesn't repeat through thirty traces.
        if (HasFailure())
            return;
    }
}

TEST_F (GestureUndoTest, TheMatchedBypassIsOneStepWithTheMatchStateItSet)
{
    // Runs with Match off and on beforehand, since undo must restore whichever it was.
    for (const auto matchBefore : { false, true })
    {
        SCOPED_TRACE (matchBefore ? "Match on before" : "Match off before");
        processor.matchEnabled.store (matchBefore);
        processor.matchedBypass = false;
        processor.undoManager.clearUndoHistory();

        const auto expectState = [this] (bool bypass, bool match, bool matched)
        {
            EXPECT_EQ (processor.isBypassOn(), bypass);
            EXPECT_EQ (processor.matchEnabled.load(), match);
            EXPECT_EQ (processor.matchedBypass, matched);
        };

        // Engaging returns true and records the bypass together with the Match state it forced on
        // as one step.
        ASSERT_TRUE (processor.toggleMatchedBypass());
        EXPECT_EQ (numUndoSteps(), 1);

        ASSERT_TRUE (processor.undoManager.undo());
        expectState (false, matchBefore, false);
        ASSERT_TRUE (processor.undoManager.redo());
        expectState (true, true, true);

        // Released: one more step, undone into the matched bypass again.
        EXPECT_FALSE (processor.toggleMatchedBypass());
        expectState (false, matchBefore, false);
        // Releasing is a second step that restores the Match state from before.
        EXPECT_EQ (numUndoSteps(), 2);
        ASSERT_TRUE (processor.undoManager.undo());
        expectState (true, true, true);

        // With both undone, the next Alt-click engages the matched bypass again.
        ASSERT_TRUE (processor.undoManager.undo());
        // Undo restored matchedBypass to false, so the toggle engages instead of releasing.
        EXPECT_TRUE (processor.toggleMatchedBypass());
        expectState (true, true, true);
        EXPECT_FALSE (processor.toggleMatchedBypass());
        expectState (false, matchBefore, false);
    }
}

TEST_F (GestureUndoTest, ANamedOperationDuringAnOpenGestureIsAStepOfItsOwnAfterTheGesture)
{
    // Each case names the step it expects, runs an operation, and reports whether that operation
    // is currently undone.
    const struct
    {
        const char* name;
        std::function<void()> operation;
        std::function<bool()> operationUndone;
    } cases[] = {
        { "Solo band",
          [this]
          {
              const NamedOperation operation (processor.apvts, "Solo band");
              processor.setPlainValue ("externalSc", 1.0f);
          },
          [this] { return processor.plainValue ("externalSc") == 0.0f; } },
        { "A/B switch", [this] { processor.abCompare.setActiveSlot (1); },
          [this] { return processor.abCompare.getActiveSlot() == 0; } },
        { "", [this] { processor.toggleMatchedBypass(); },
          [this] { return ! processor.isBypassOn() && ! processor.matchEnabled.load(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.undoManager.clearUndoHistory();
        auto& gain = parameter ("b2_gain");
        const auto start = processor.plainValue ("b2_gain");

        // The operation runs midway through an open drag of b2_gain.
        gain.beginChangeGesture();
        setPlain ("b2_gain", 7.85f);
        c.operation();
        setPlain ("b2_gain", 20.95f);
        gain.endChangeGesture();
        processor.apvts.copyState();

        // Descriptions come newest first: the operation's name, then the drag's step with an empty
        // description, so the operation is recorded after the drag ends; the matched bypass case
        // has an empty name too, leaving only the separator.
        EXPECT_EQ (processor.undoManager.getUndoDescriptions().joinIntoString ("|"),
                   juce::String (c.name) + "|");
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_TRUE (c.operationUndone());
        EXPECT_FLOAT_EQ (processor.plainValue ("b2_gain"), 20.95f) << "the drag is not undone with it";
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_EQ (processor.plainValue ("b2_gain"), start) << "the whole drag in one step";
        EXPECT_FALSE (processor.undoManager.canUndo());

        ASSERT_TRUE (processor.undoManager.redo());
        ASSERT_TRUE (processor.undoManager.redo());
        EXPECT_FALSE (c.operationUndone());
        EXPECT_FLOAT_EQ (processor.plainValue ("b2_gain"), 20.95f);

        // Back to where the case started.
        processor.undoManager.undo();
        processor.undoManager.undo();
    }
}
} // namespace tamber::test
