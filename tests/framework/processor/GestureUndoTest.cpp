#include "fixture/TestProcessor.h"
#include "processor/StateIds.h"

#include <gtest/gtest.h>

#include <thread>

namespace tamber::test
{
namespace
{
    class GestureUndoTest : public ::testing::Test
    {
    protected:
        void SetUp() override { processor.undoManager.clearUndoHistory(); }

        juce::RangedAudioParameter& parameter (const juce::String& id) { return processor.parameter (id); }

        void setPlain (const juce::String& id, float plain)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (plain));
        }

        float treeValue (const juce::String& id) const
        {
            return (float) processor.apvts.state.getChildWithProperty (StateIds::id, id)[StateIds::value];
        }

        int numUndoSteps() const { return processor.undoManager.getUndoDescriptions().size(); }

        TestProcessor processor;
    };
} // namespace

TEST_F (GestureUndoTest, OneDragIsOneStepThatRestoresTheValueBeforeIt)
{
    for (const auto* id : { "b1_attack", "b1_gain" })
    {
        SCOPED_TRACE (id);
        processor.undoManager.clearUndoHistory();
        auto& p = parameter (id);
        const auto before = p.getValue();

        p.beginChangeGesture();
        for (const auto normalised : { 0.6f, 0.65f, 0.7f, 0.8f })
            p.setValueNotifyingHost (normalised);
        p.endChangeGesture();

        EXPECT_EQ (numUndoSteps(), 1);
        EXPECT_FLOAT_EQ (treeValue (id), processor.plainValue (id));

        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_NEAR (p.getValue(), before, 1.0e-6f);
        EXPECT_FALSE (processor.undoManager.canUndo());
    }
}

TEST_F (GestureUndoTest, ADragStartingOnAValueThatMovesInTheRangesRoundTripUndoes)
{
    // On a skewed range some plain values come back from normalising a last bit off; the parameter
    // tree then sets that value back while the change is being recorded.
    auto& attack = parameter ("b1_attack");
    auto first = -1.0f;

    for (int i = 1; i < 1000 && first < 0.0f; ++i)
    {
        const auto plain = attack.convertFrom0to1 ((float) i / 1000.0f);
        if (attack.convertFrom0to1 (attack.convertTo0to1 (plain)) != plain)
            first = (float) i / 1000.0f;
    }

    ASSERT_GT (first, 0.0f);
    const auto before = attack.getValue();

    attack.beginChangeGesture();
    attack.setValueNotifyingHost (first);
    attack.setValueNotifyingHost (0.9f);
    attack.endChangeGesture();

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (attack.getValue(), before, 1.0e-6f);
}

TEST_F (GestureUndoTest, OverlappingGesturesShareOneStep)
{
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

    EXPECT_EQ (numUndoSteps(), 2);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (processor.plainValue ("b1_gain"), 3.0f);
}

TEST_F (GestureUndoTest, AChangeFromAnotherThreadRecordsNothing)
{
    std::thread automation (
        [this]
        {
            parameter ("b1_gain").beginChangeGesture();
            setPlain ("b1_gain", 9.0f);
            parameter ("b1_gain").endChangeGesture();
        });
    automation.join();

    EXPECT_FLOAT_EQ (processor.plainValue ("b1_gain"), 9.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FLOAT_EQ (treeValue ("b1_gain"), 0.0f);

    // The message thread's next gesture is recorded as usual.
    processor.setPlainValue ("mix", 20.0f);
    EXPECT_EQ (numUndoSteps(), 1);
}

TEST_F (GestureUndoTest, ANamedOperationOfTwelveChangesIsOneStepUnderItsName)
{
    const juce::StringArray ids { "b1_threshold", "b1_ratio",     "b1_attack", "b1_release",
                                  "b1_gain",      "b2_threshold", "b2_ratio",  "b2_attack",
                                  "b2_release",   "b2_gain",      "mix",       "xover1" };
    std::map<juce::String, float> before;

    for (const auto& id : ids)
        before[id] = parameter (id).getValue();

    {
        const NamedOperation operation (processor.apvts, "Load preset");

        for (const auto& id : ids)
        {
            auto& p = parameter (id);
            p.beginChangeGesture();
            p.setValueNotifyingHost (0.3f);
            p.endChangeGesture();
        }
    }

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
    processor.setPlainValue ("b4_gain", 1.0f);
    EXPECT_EQ (numUndoSteps(), 2);
}
} // namespace tamber::test
