/*
 * Tests ABCompare, the two-slot A/B store owned by TestProcessor. setActiveSlot clamps its index
 * to 0 or 1. A switch saves the live parameters into the slot being left and loads the other slot,
 * except on the first switch to an empty slot, which keeps the live settings. Each switch is one
 * undo step named "A/B switch". createStateTree and restore carry the active index and a snapshot
 * of the inactive slot, and restore must cope with malformed trees and with being called from
 * another thread.
 */
#include "processor/ABCompare.h"
#include "fixture/TestProcessor.h"
#include "processor/Snapshot.h"
#include "processor/StateIds.h"

#include <gtest/gtest.h>

#include <thread>

namespace tamber::test
{
namespace
{
    class ABCompareTest : public ::testing::Test
    {
    protected:
        float gain() const { return processor.plainValue ("b1_gain"); }

        TestProcessor processor;
        // Declared after processor so the reference is bound to a processor that already exists.
        ABCompare& compare = processor.abCompare;
    };

    // A void active leaves the property out and an invalid child adds none, so cases can model
    // missing pieces.
    juce::ValueTree abTree (const juce::var& active, const juce::ValueTree& child = {})
    {
        juce::ValueTree tree (StateIds::abCompare);

        if (! active.isVoid())
            tree.setProperty (StateIds::active, active, nullptr);

        if (child.isValid())
            tree.appendChild (child, nullptr);

        return tree;
    }

    // A void value leaves out the value property of the single b1_gain entry.
    juce::ValueTree gainSnapshot (const juce::var& value)
    {
        juce::ValueTree snapshot (StateIds::snapshot);
        juce::ValueTree child (StateIds::param);
        child.setProperty (StateIds::id, "b1_gain", nullptr);

        if (! value.isVoid())
            child.setProperty (StateIds::value, value, nullptr);

        snapshot.appendChild (child, nullptr);
        return snapshot;
    }
} // namespace

// Selecting the slot already active sends no change and adds no undo step. Out-of-range indexes
// clamp, so 5 gives 1 and -3 gives 0.
TEST_F (ABCompareTest, IgnoresTheActiveSlotAndLimitsTheIndex)
{
    ChangeCounter changes (compare);

    compare.setActiveSlot (0);
    EXPECT_EQ (changes.take(), 0);
    EXPECT_FALSE (processor.undoManager.canUndo());

    compare.setActiveSlot (5);
    EXPECT_EQ (compare.getActiveSlot(), 1);
    EXPECT_EQ (changes.take(), 1);

    compare.setActiveSlot (5);
    EXPECT_EQ (changes.take(), 0);

    compare.setActiveSlot (-3);
    EXPECT_EQ (compare.getActiveSlot(), 0);
}

TEST_F (ABCompareTest, FirstSwitchToAnEmptySlotTakesTheLiveSettings)
{
    processor.setPlainValue ("b1_gain", 6.0f);

    ValueRecorder recorder (processor);
    // With B empty, switching moves no parameter, and slot A keeps the 6 dB of that moment.
    compare.setActiveSlot (1);

    EXPECT_TRUE (recorder.changes.empty());
    EXPECT_EQ (compare.getActiveSlot(), 1);

    processor.setPlainValue ("b1_gain", -3.0f);
    compare.setActiveSlot (0);
    EXPECT_FLOAT_EQ (gain(), 6.0f); // slot A held the settings of the moment of the switch
}

TEST_F (ABCompareTest, EachSlotKeepsWhatWasSetWhileItWasActive)
{
    processor.setPlainValue ("b1_gain", 6.0f);
    compare.setActiveSlot (1);
    processor.setPlainValue ("b1_gain", -3.0f);
    processor.setPlainValue ("mix", 20.0f);
    compare.setActiveSlot (0);

    EXPECT_FLOAT_EQ (gain(), 6.0f);
    // Mix goes back to the 100 it had when A was left, since the 20 belongs to B.
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 100.0f);

    compare.setActiveSlot (1);
    EXPECT_FLOAT_EQ (gain(), -3.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 20.0f);
}

TEST_F (ABCompareTest, CopyToOtherThenSwitchChangesNothing)
{
    processor.setPlainValue ("b1_gain", 6.0f);
    compare.setActiveSlot (1);
    processor.setPlainValue ("b1_gain", -3.0f);

    // Copies the live settings into the inactive slot A. No redo is left afterwards.
    compare.copyToOther();
    EXPECT_FALSE (processor.undoManager.canRedo());

    ValueRecorder recorder (processor);
    compare.setActiveSlot (0);
    // Both slots now hold the same values, so switching moves no parameter.
    EXPECT_TRUE (recorder.changes.empty());
    EXPECT_FLOAT_EQ (gain(), -3.0f);
}

TEST_F (ABCompareTest, ASwitchIsOneUndoStepNamedABSwitch)
{
    processor.setPlainValue ("b1_gain", 6.0f);
    compare.setActiveSlot (1);
    processor.setPlainValue ("b1_gain", -3.0f);
    processor.setPlainValue ("output", 4.0f);
    // Two edits followed by a switch must make one undo step, not one per parameter.
    compare.setActiveSlot (0);

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "A/B switch");
    ASSERT_TRUE (processor.undoManager.undo());

    EXPECT_FLOAT_EQ (gain(), -3.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("output"), 4.0f);
    // The step before is not another switch, so the switch was recorded only once.
    EXPECT_NE (processor.undoManager.getUndoDescription(), "A/B switch");
}

TEST_F (ABCompareTest, UndoingASwitchBringsBackItsSlotAndLosesNeitherSetting)
{
    processor.setPlainValue ("b1_gain", 6.0f);
    compare.setActiveSlot (1);
    processor.setPlainValue ("b1_gain", -3.0f);
    compare.setActiveSlot (0);

    ChangeCounter changes (compare);
    // Undo gives back B's live values and slot 1 with one change broadcast. A keeps its own 6 dB
    // rather than being overwritten by B's settings.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (gain(), -3.0f);
    EXPECT_EQ (compare.getActiveSlot(), 1);
    EXPECT_EQ (changes.take(), 1);

    // Switching back to A must not overwrite A with B's settings.
    compare.setActiveSlot (0);
    EXPECT_FLOAT_EQ (gain(), 6.0f);
    compare.setActiveSlot (1);
    EXPECT_FLOAT_EQ (gain(), -3.0f);
}

TEST_F (ABCompareTest, RedoingASwitchMovesTheSlotAgain)
{
    compare.setActiveSlot (1);
    processor.setPlainValue ("b1_gain", -3.0f);
    compare.setActiveSlot (0);

    ASSERT_TRUE (processor.undoManager.undo());
    ASSERT_TRUE (processor.undoManager.redo());

    EXPECT_EQ (compare.getActiveSlot(), 0);
    // A was never edited, so redo restores its default gain of 0.
    EXPECT_FLOAT_EQ (gain(), 0.0f);
    compare.setActiveSlot (1);
    EXPECT_FLOAT_EQ (gain(), -3.0f);
}

TEST_F (ABCompareTest, RestoreTakesTheActiveSlotAndTheInactiveSnapshot)
{
    struct Case
    {
        const char* what;
        juce::ValueTree tree;
        int expectedSlot;
        bool otherSlotFilled;
    };

    // Active values clamp: 7 gives 1 and -4 gives 0. Text "1" reads as 1 and "nan" as 0. A tree of
    // another type is ignored, and a missing snapshot leaves the other slot empty.
    const Case cases[] = {
        { "no AB_COMPARE child", {}, 0, false },
        { "a foreign tree", juce::ValueTree ("FOO").setProperty (StateIds::active, 1, nullptr), 0, false },
        { "no active property", abTree ({}, gainSnapshot (-9.0)), 0, true },
        { "active 1", abTree (1, gainSnapshot (-9.0)), 1, true },
        { "active 7", abTree (7, gainSnapshot (-9.0)), 1, true },
        { "active as text", abTree ("1", gainSnapshot (-9.0)), 1, true },
        { "active -4", abTree (-4, gainSnapshot (-9.0)), 0, true },
        { "active nan", abTree ("nan", gainSnapshot (-9.0)), 0, true },
        { "active 1 without snapshot", abTree (1), 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestProcessor fresh;
        auto& restored = fresh.abCompare;
        // Fills the other slot first, so the cases without a snapshot show that restore clears it.
        restored.copyToOther(); // something to be emptied
        ChangeCounter changes (restored);

        restored.restore (c.tree);

        // Restore broadcasts exactly once even when the slot index does not change.
        EXPECT_EQ (changes.take(), 1);
        EXPECT_EQ (restored.getActiveSlot(), c.expectedSlot);
        const auto state = restored.createStateTree();
        EXPECT_EQ ((int) state[StateIds::active], c.expectedSlot);
        ASSERT_EQ (state.getNumChildren(), c.otherSlotFilled ? 1 : 0);

        // Switching reveals the other slot: -9 from the restored snapshot, or the live 0 when the
        // slot is empty.
        restored.setActiveSlot (1 - c.expectedSlot);
        EXPECT_FLOAT_EQ (fresh.plainValue ("b1_gain"), c.otherSlotFilled ? -9.0f : 0.0f);
    }
}

TEST_F (ABCompareTest, ARestoredSnapshotWithBadValuesKeepsTheLiveOnes)
{
    // An empty string means the value property is missing. "1e999" overflows a double.
    for (const auto* bad : { "", "nan", "inf", "-inf", "1e999" })
    {
        SCOPED_TRACE (bad);
        TestProcessor fresh;
        auto& restored = fresh.abCompare;
        fresh.setPlainValue ("b1_gain", 2.0f);
        restored.restore (
            abTree (0, gainSnapshot (juce::String (bad).isEmpty() ? juce::var() : juce::var (bad))));

        // Slot 1 holds the restored snapshot, and its bad b1_gain must not replace the live 2 dB.
        restored.setActiveSlot (1);

        EXPECT_FLOAT_EQ (fresh.plainValue ("b1_gain"), 2.0f);

        for (const auto* parameter : fresh.getParameters())
            EXPECT_TRUE (std::isfinite (parameter->getValue()));
    }
}

TEST_F (ABCompareTest, StateTreeHoldsTheActiveSlotAndACopyOfTheInactiveOne)
{
    auto state = compare.createStateTree();
    EXPECT_TRUE (state.hasType (StateIds::abCompare));
    EXPECT_EQ ((int) state[StateIds::active], 0);
    EXPECT_EQ (state.getNumChildren(), 0);

    processor.setPlainValue ("b1_gain", 6.0f);
    compare.setActiveSlot (1);
    processor.setPlainValue ("b1_gain", -3.0f);

    state = compare.createStateTree();
    EXPECT_EQ ((int) state[StateIds::active], 1);
    ASSERT_EQ (state.getNumChildren(), 1);
    const auto slotA = state.getChild (0);
    EXPECT_TRUE (slotA.hasType (StateIds::snapshot));
    EXPECT_EQ ((double) slotA.getChildWithProperty (StateIds::id, "b1_gain")[StateIds::value], 6.0);

    // A copy: changing it leaves the slot alone.
    slotA.getChildWithProperty (StateIds::id, "b1_gain").setProperty (StateIds::value, 1.0, nullptr);
    compare.setActiveSlot (0);
    EXPECT_FLOAT_EQ (gain(), 6.0f);
}

// Restores and state reads run on a second thread while this thread switches 500 times. Nothing
// checks which slot wins, only that both finish and every parameter stays finite.
TEST_F (ABCompareTest, RestoreOnAnotherThreadWhileSwitchingLeavesTheSlotsWhole)
{
    std::atomic<bool> running { true };
    std::thread stateThread (
        [&]
        {
            for (int i = 0; running; ++i)
            {
                compare.restore (abTree (i % 2, gainSnapshot (-9.0)));
                const auto state = compare.createStateTree();
                EXPECT_TRUE (state.hasType (StateIds::abCompare));
            }
        });

    for (int i = 0; i < 500; ++i)
        compare.setActiveSlot (i % 2);

    running = false;
    stateThread.join();

    for (const auto* parameter : processor.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}
} // namespace tamber::test
