/*
 * Tests the snapshot functions against a TestProcessor's parameter tree. captureSnapshot turns the
 * parameters into a SNAPSHOT tree of PARAM children holding plain values. applySnapshot writes
 * such a tree back: it clamps values to their ranges, skips entries it cannot use, leaves unnamed
 * parameters alone and notifies only the parameters that change. resetToDefaults and
 * applySnapshotOverDefaults reset values but leave bypass as it is. The helpers build snapshot
 * trees by hand and count the recorded changes for each parameter id.
 */
#include "processor/Snapshot.h"
#include "fixture/TestProcessor.h"
#include "processor/StateIds.h"

#include <gtest/gtest.h>

namespace tamber::test
{
namespace
{
    // A void value leaves the value property out, which is how the "no value" cases are built.
    juce::ValueTree param (const juce::String& id, const juce::var& value)
    {
        juce::ValueTree child (StateIds::param);
        child.setProperty (StateIds::id, id, nullptr);

        if (! value.isVoid())
            child.setProperty (StateIds::value, value, nullptr);

        return child;
    }

    // Children keep the given order, so a duplicate id stays in the tree after the first one.
    juce::ValueTree snapshotOf (std::initializer_list<juce::ValueTree> children)
    {
        juce::ValueTree snapshot (StateIds::snapshot);

        for (const auto& child : children)
            snapshot.appendChild (child, nullptr);

        return snapshot;
    }

    // A count above one means the parameter was set more than once during a single apply.
    std::map<juce::String, int> changesPerParameter (const ValueRecorder& recorder)
    {
        std::map<juce::String, int> counts;

        for (const auto& change : recorder.changes)
            ++counts[change.id];

        return counts;
    }
} // namespace

TEST (Snapshot, CaptureHoldsEveryParameterButBypassInOrderAsPlainValues)
{
    TestProcessor processor;
    processor.setPlainValue ("b2_ratio", 4.0f);
    processor.setPlainValue ("phaseMode", 2.0f);
    processor.setPlainValue (kBypassId, 1.0f);

    const auto snapshot = captureSnapshot (processor.apvts);

    ASSERT_TRUE (snapshot.hasType (StateIds::snapshot));
    const auto& parameters = processor.getParameters();
    // Child i is compared with parameter i below, which only lines up if bypass is the last of the
    // processor's parameters.
    ASSERT_EQ (snapshot.getNumChildren(), parameters.size() - 1);

    for (int i = 0; i < snapshot.getNumChildren(); ++i)
    {
        const auto child = snapshot.getChild (i);
        const auto& expected = *dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        EXPECT_TRUE (child.hasType (StateIds::param));
        EXPECT_EQ (child[StateIds::id].toString(), expected.paramID);
        EXPECT_TRUE (child[StateIds::value].isDouble());
        // Values are plain, not normalised: setting b2_ratio to 4.0 stores 4.0, which is
        // convertFrom0to1 of the parameter's 0..1 value.
        EXPECT_FLOAT_EQ ((float) child[StateIds::value], expected.convertFrom0to1 (expected.getValue()));
    }

    EXPECT_FLOAT_EQ ((float) snapshot.getChildWithProperty (StateIds::id, "b2_ratio")[StateIds::value], 4.0f);
    EXPECT_FLOAT_EQ ((float) snapshot.getChildWithProperty (StateIds::id, "phaseMode")[StateIds::value],
                     2.0f);
    EXPECT_FALSE (snapshot.getChildWithProperty (StateIds::id, kBypassId).isValid());
}

TEST (Snapshot, ApplyTakesLegalValuesAndSkipsWhatItCannotUse)
{
    struct Case
    {
        const char* what;
        juce::ValueTree child;
        float expectedGain;
    };

    // The clamping cases show that b1_gain spans -24 to 24. Text is parsed as a number. A void
    // value, nan, inf, text that overflows, or a double beyond float range is skipped and keeps
    // the 3 set before. So are an unknown id and bypass.
    const Case cases[] = {
        { "a plain value", param ("b1_gain", 12.0), 12.0f },
        { "a value as text, as files hold it", param ("b1_gain", "-6.5"), -6.5f },
        { "above the range", param ("b1_gain", 100.0), 24.0f },
        { "below the range", param ("b1_gain", -1.0e6), -24.0f },
        { "no value", param ("b1_gain", {}), 3.0f },
        { "nan", param ("b1_gain", "nan"), 3.0f },
        { "inf", param ("b1_gain", "inf"), 3.0f },
        { "-inf", param ("b1_gain", "-inf"), 3.0f },
        { "1e999", param ("b1_gain", "1e999"), 3.0f },
        { "a double beyond float", param ("b1_gain", 1.0e300), 3.0f },
        { "an unknown id", param ("b9_gain", 12.0), 3.0f },
        { "bypass", param (kBypassId, 1.0), 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestProcessor processor;
        processor.setPlainValue ("b1_gain", 3.0f);
        // The snapshot is taken after the 3 is set, so it is the exact state that the apply starts
        // from.
        const auto before = captureSnapshot (processor.apvts);

        applySnapshot (processor.apvts, snapshotOf ({ c.child }));

        EXPECT_FLOAT_EQ (processor.plainValue ("b1_gain"), c.expectedGain);
        EXPECT_FALSE (processor.isBypassOn());

        for (const auto* parameter : processor.getParameters())
            EXPECT_TRUE (std::isfinite (parameter->getValue()));

        // Nothing else moved.
        auto after = captureSnapshot (processor.apvts);
        // Putting b1_gain back to its earlier 3.0 means the equivalence can only fail if some
        // other parameter moved.
        after.getChildWithProperty (StateIds::id, "b1_gain").setProperty (StateIds::value, 3.0, nullptr);
        EXPECT_TRUE (after.isEquivalentTo (before));
    }
}

TEST (Snapshot, ApplyMovesOnlyWhatChangesAndLeavesUnnamedParameters)
{
    TestProcessor processor;
    processor.setPlainValue ("b1_gain", 3.0f);
    processor.setPlainValue ("mix", 40.0f);

    ValueRecorder recorder (processor);
    // b1_gain already holds 3, so only b2_gain should change. mix is not named and keeps its 40.
    applySnapshot (processor.apvts, snapshotOf ({ param ("b1_gain", 3.0), param ("b2_gain", -2.0) }));

    ASSERT_EQ (recorder.changes.size(), 1u);
    EXPECT_EQ (recorder.changes[0].id, "b2_gain");
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 40.0f);
}

TEST (Snapshot, CaptureThenApplyRestoresEveryValue)
{
    TestProcessor processor;
    processor.setPlainValue ("b3_attack", 2.5f);
    processor.setPlainValue ("xover1", 450.0f);
    processor.setPlainValue ("externalSc", 1.0f);
    const auto saved = captureSnapshot (processor.apvts);

    // The reset runs first, so every value that comes back must come from the saved snapshot
    // rather than linger.
    resetToDefaults (processor.apvts);
    applySnapshot (processor.apvts, saved);

    EXPECT_TRUE (captureSnapshot (processor.apvts).isEquivalentTo (saved));
}

TEST (Snapshot, ResetToDefaultsLeavesBypass)
{
    TestProcessor processor;
    processor.setPlainValue ("b4_threshold", -30.0f);
    processor.setPlainValue ("phaseMode", 0.0f);
    processor.setPlainValue (kBypassId, 1.0f);

    resetToDefaults (processor.apvts);

    // Bypass is checked on its own below: the reset leaves it on.
    for (const auto* parameter : snapshotParameters (processor.apvts))
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->paramID;

    EXPECT_TRUE (processor.isBypassOn());
}

TEST (Snapshot, OverDefaultsSetsEachParameterOnceToItsFinalValue)
{
    TestProcessor processor;
    processor.setPlainValue ("phaseMode", 2.0f); // Linear; the default is Crossover
    processor.setPlainValue ("b1_gain", 5.0f);
    processor.setPlainValue ("mix", 30.0f);
    processor.setPlainValue ("output", 2.0f);

    // The recorder is created after setup, so it sees only the changes made by the apply.
    ValueRecorder recorder (processor);
    applySnapshotOverDefaults (processor.apvts,
                               snapshotOf ({ param ("phaseMode", 2.0), param ("b1_gain", 6.0),
                                             param ("b1_gain", 7.0), param ("output", "nan") }));

    // One change per parameter shows there is no pass through the default before the final value,
    // and that the duplicate b1_gain entry is not applied twice.
    for (const auto& [id, count] : changesPerParameter (recorder))
        EXPECT_EQ (count, 1) << id;

    // phaseMode is already Linear (2) and the snapshot keeps it there. A reset followed by an
    // apply would have switched it through the default and recorded a change.
    for (const auto& change : recorder.changes)
        EXPECT_NE (change.id, "phaseMode") << "the mode flipped through " << change.plain;

    EXPECT_FLOAT_EQ (processor.plainValue ("phaseMode"), 2.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("b1_gain"), 7.0f); // the later duplicate wins
    EXPECT_FLOAT_EQ (processor.plainValue ("mix"), 100.0f);   // not named: default
    // The nan entry cannot be used, so output falls back to its default 0, not the 2.0 it held
    // before.
    EXPECT_FLOAT_EQ (processor.plainValue ("output"), 0.0f);  // unusable: default
}

TEST (Snapshot, OverDefaultsWithoutSnapshotResetsAndKeepsTheKeptIds)
{
    TestProcessor processor (createConventionLayout());
    processor.setPlainValue ("gain", 5.0f);
    processor.setPlainValue ("autoGain", 1.0f);

    // An empty tree sends every parameter to its default, except the ids in the keep list:
    // autoGain stays at 1.
    applySnapshotOverDefaults (processor.apvts, {}, { "autoGain" });

    EXPECT_FLOAT_EQ (processor.plainValue ("gain"), 0.0f);
    EXPECT_FLOAT_EQ (processor.plainValue ("autoGain"), 1.0f);
}

TEST (Snapshot, AutoReleaseFollowsReleaseAtItsMinimum)
{
    TestProcessor processor (createConventionLayout());

    processor.setPlainValue ("release", 5.0f);
    processor.setPlainValue ("autoRelease", 0.0f);
    // Captured autoRelease follows whether release sits at its minimum of 5, not the stored
    // switch. Here release is 5 with the switch off, and it saves as 1.
    EXPECT_EQ ((double) captureSnapshot (processor.apvts)
                   .getChildWithProperty (StateIds::id, "autoRelease")[StateIds::value],
               1.0);

    processor.setPlainValue ("release", 300.0f);
    processor.setPlainValue ("autoRelease", 1.0f);
    // Release is 300 with the switch on, so it saves as 0.
    EXPECT_EQ ((double) captureSnapshot (processor.apvts)
                   .getChildWithProperty (StateIds::id, "autoRelease")[StateIds::value],
               0.0);

    // Applied with automatic release on, a release above its minimum goes to the minimum.
    applySnapshot (processor.apvts, snapshotOf ({ param ("autoRelease", 1.0), param ("release", 300.0) }));
    // With autoRelease on, the 300 is pulled down to the minimum of 5.
    EXPECT_FLOAT_EQ (processor.plainValue ("release"), 5.0f);

    applySnapshot (processor.apvts, snapshotOf ({ param ("autoRelease", 0.0), param ("release", 300.0) }));
    // With autoRelease off, the 300 is kept.
    EXPECT_FLOAT_EQ (processor.plainValue ("release"), 300.0f);
}
} // namespace tamber::test
