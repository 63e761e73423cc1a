/*
 * Tests saving and restoring a processor's state. The state is a JUCE binary block: a magic word,
 * a little-endian length, the parameter tree as XML text and a zero byte. The tests cover an exact
 * byte layout, a round trip into a new instance, defaults for missing or unusable values, a range
 * of corrupt blocks, A/B slot records, version migration up to 0, and uiScale kept out of undo.
 * textOf strips the block down to its text, replaced edits that text, and blockOf wraps the result
 * again so damaged states can be fed to setStateInformation.
 */
#include "fixture/TestProcessor.h"
#include "processor/Snapshot.h"
#include "processor/StateIds.h"

#include <gtest/gtest.h>

namespace tamber::test
{
namespace
{
    juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    std::string textOf (const juce::MemoryBlock& block)
    {
        // Skips the 4-byte magic and the 4-byte length, and drops the final zero: 8 + 1 = 9 bytes
        // fewer than the block. The block must hold at least 9 bytes.
        return { static_cast<const char*> (block.getData()) + 8, block.getSize() - 9 };
    }

    /** JUCE's state block around a text: magic, length, the text, a zero byte. */
    juce::MemoryBlock blockOf (const std::string& text, juce::uint32 magic = 0x21324356,
                               juce::uint32 extraLength = 0)
    {
        // MemoryOutputStream::writeInt writes little-endian, which matches the layout the first
        // test checks. The default magic is the one the processor itself writes, since that test
        // compares whole blocks.
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        // The length counts the text only, not the trailing zero. extraLength lets a case claim
        // more text than is actually present.
        out.writeInt ((int) (text.size() + extraLength));
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    std::string replaced (std::string text, const std::string& what, const std::string& with)
    {
        const auto at = text.find (what);
        // A missing pattern fails the test, so a change of format cannot quietly turn a damage
        // case into an undamaged state. The text is then returned unchanged.
        EXPECT_NE (at, std::string::npos) << what;

        if (at != std::string::npos)
            text.replace (at, what.size(), with);

        return text;
    }

    std::string repeated (const std::string& text, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    }

    void expectSameParameters (const juce::AudioProcessor& a, const juce::AudioProcessor& b)
    {
        // Inside this void helper, a failed ASSERT returns from the helper only, not from the
        // calling test.
        ASSERT_EQ (a.getParameters().size(), b.getParameters().size());

        for (int i = 0; i < a.getParameters().size(); ++i)
            EXPECT_NEAR (a.getParameters()[i]->getValue(), b.getParameters()[i]->getValue(), 1.0e-6f)
                << a.getParameters()[i]->getName (100);
    }

    void expectFiniteParameters (const juce::AudioProcessor& processor)
    {
        for (const auto* parameter : processor.getParameters())
        {
            const auto value = parameter->getValue();
            // Each value must be finite and inside the normalised 0..1 range.
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << parameter->getName (100);
        }
    }
} // namespace

TEST (State, IsJuceStateBlockWithTheParameterTreeAsOneLineOfXml)
{
    TestProcessor processor (createConventionLayout(), {});
    processor.setPlainValue ("gain", -6.0f);
    processor.setUiScale (1.25f);

    const auto block = stateOf (processor);

    // The text is a single line: the XML declaration, a space, then the root element. Its
    // attributes are uiScale, stateVersion and savedBy. Bypass is included here, unlike in
    // snapshots, and values are plain. In this layout the PARAM children come in alphabetical
    // order by id, and the AB_COMPARE record comes last.
    const std::string expectedText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                                     "<TAMBER_STATE uiScale=\"1.25\" stateVersion=\"1\" savedBy=\"1.0.12\">"
                                     "<PARAM id=\"autoGain\" value=\"0.0\"/>"
                                     "<PARAM id=\"autoRelease\" value=\"0.0\"/>"
                                     "<PARAM id=\"bypass\" value=\"0.0\"/>"
                                     "<PARAM id=\"gain\" value=\"-6.0\"/>"
                                     "<PARAM id=\"levelMatch\" value=\"0.0\"/>"
                                     "<PARAM id=\"release\" value=\"100.0\"/>"
                                     "<AB_COMPARE active=\"0\"/>"
                                     "</TAMBER_STATE>";
    // The whole block must match byte for byte, including the header written by blockOf.
    EXPECT_EQ (block, blockOf (expectedText));

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The stored length equals the text length, which excludes the trailing zero byte.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) expectedText.size());
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (State, RoundTripIntoAFreshInstanceRestoresEverythingAndNoUndo)
{
    TestProcessor saved;
    // Preset 3 is the one the restored instance should report as "Vocal Control".
    ASSERT_TRUE (saved.presetManager.loadPreset (3));
    saved.setPlainValue ("b2_release", 333.0f);
    saved.setPlainValue ("phaseMode", 0.0f);
    saved.setUiScale (1.5f);
    saved.abCompare.setActiveSlot (1);
    saved.setPlainValue ("mix", 25.0f);
    saved.setPlainValue ("xover1", 800.0f);

    TestProcessor restored;
    // output is set first, so the restore must overwrite a value that is not the default.
    restored.setPlainValue ("output", 7.0f);
    const auto block = stateOf (saved);
    restored.setStateInformation (block.getData(), (int) block.getSize());

    expectSameParameters (saved, restored);
    EXPECT_EQ (restored.presetManager.getCurrentPresetName(), "Vocal Control");
    EXPECT_EQ (restored.getUiScale(), 1.5f);
    EXPECT_EQ (restored.abCompare.getActiveSlot(), 1);
    // The stateVersion and savedBy properties and the AB_COMPARE child are read on restore and
    // taken out of the live tree.
    EXPECT_FALSE (restored.apvts.state.hasProperty (StateIds::stateVersion));
    EXPECT_FALSE (restored.apvts.state.hasProperty (StateIds::savedBy));
    EXPECT_FALSE (restored.apvts.state.getChildWithName (StateIds::abCompare).isValid());

    EXPECT_FALSE (restored.undoManager.canUndo());
    // After the tree's timer has had time to run, the check is repeated, so a late undo
    // transaction would still be caught.
    dispatchMessages (700); // the parameter tree's timer has run
    EXPECT_FALSE (restored.undoManager.canUndo());

    // Slot A came back from the state, slot B is the live settings.
    saved.abCompare.setActiveSlot (0);
    restored.abCompare.setActiveSlot (0);
    expectSameParameters (saved, restored);
    // Slot A holds the values from before the switch to B, so mix reads 100 there, not the 25 that
    // was set while B was active.
    EXPECT_FLOAT_EQ (restored.plainValue ("mix"), 100.0f);
    saved.abCompare.setActiveSlot (1);
    restored.abCompare.setActiveSlot (1);
    expectSameParameters (saved, restored);
}

TEST (State, ParametersTheStateLacksOrCannotUseTakeTheirDefaults)
{
    TestProcessor source;
    source.setPlainValue ("mix", 40.0f);
    source.setPlainValue ("b4_gain", 5.0f);
    source.setPlainValue ("b1_gain", 3.0f);
    source.setPlainValue ("output", 2.0f);
    source.setPlainValue ("b2_gain", 4.0f);
    // The damage is applied to a real saved state, so the replacements match the actual format.
    const auto text = textOf (stateOf (source));

    auto damaged = replaced (text, "<PARAM id=\"mix\" value=\"40.0\"/>", "<PARAM id=\"mix\"/>");
    damaged = replaced (damaged, "<PARAM id=\"b4_gain\" value=\"5.0\"/>", "");
    damaged =
        replaced (damaged, "<PARAM id=\"b1_gain\" value=\"3.0\"/>", "<PARAM id=\"b1_gain\" value=\"nan\"/>");
    damaged =
        replaced (damaged, "<PARAM id=\"output\" value=\"2.0\"/>", "<PARAM id=\"output\" value=\"1e999\"/>");
    damaged =
        replaced (damaged, "<PARAM id=\"b2_gain\" value=\"4.0\"/>", "<PARAM id=\"b2_gain\" value=\"-inf\"/>");

    TestProcessor restored;
    // mix is set to 70 beforehand, so the check below tells the default 100 apart from both a kept
    // value and a value read as 0.
    restored.setPlainValue ("mix", 70.0f);
    const auto block = blockOf (damaged);
    restored.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (restored.plainValue ("mix"), 100.0f); // not read as 0
    // A PARAM removed entirely also resets to its default, not to the value the instance held
    // before.
    EXPECT_FLOAT_EQ (restored.plainValue ("b4_gain"), 0.0f);
    EXPECT_FLOAT_EQ (restored.plainValue ("b1_gain"), 0.0f);
    EXPECT_FLOAT_EQ (restored.plainValue ("output"), 0.0f);
    EXPECT_FLOAT_EQ (restored.plainValue ("b2_gain"), 0.0f);
    expectFiniteParameters (restored);
}

TEST (State, CorruptBlocksAreSurvived)
{
    TestProcessor source;
    source.setPlainValue ("b3_gain", -4.0f);
    source.abCompare.setActiveSlot (1);
    const auto valid = textOf (stateOf (source));
    // The stored other-slot snapshot starts at this tag. Cases that inject bad PARAM entries use
    // it as their anchor.
    const auto snapshotStart = valid.find ("<SNAPSHOT>");
    ASSERT_NE (snapshotStart, std::string::npos);

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        bool ignored; // the instance keeps its state; otherwise bad values are replaced
    };

    const auto withText = [] (const std::string& text) { return blockOf (text); };

    // Header faults, text that cannot be parsed, a foreign or preset root, entity declarations and
    // deep nesting make the whole block be ignored. Bad snapshot values and odd stateVersion
    // values still load, with the bad parts replaced.
    const Case cases[] = {
        { "four bytes", juce::MemoryBlock ("VC2!", 4), true },
        { "the wrong magic", blockOf (valid, 0x21334356), true },
        { "a length past the end", blockOf (valid, 0x21324356, 100), true },
        { "truncated", juce::MemoryBlock (blockOf (valid).getData(), blockOf (valid).getSize() / 2), true },
        { "truncated text", withText (valid.substr (0, valid.size() / 2)), true },
        { "text that is not XML", withText ("hello, world"), true },
        { "invalid UTF-8", withText (replaced (valid, "stateVersion", "state\xff\xfeVersion")), true },
        { "a foreign root", withText ("<FOO><PARAM id=\"mix\" value=\"5\"/></FOO>"), true },
        { "a preset file", withText ("<SNAPSHOT><PARAM id=\"mix\" value=\"5\"/></SNAPSHOT>"), true },
        { "a processing instruction in an element",
          withText ("<TAMBER_STATE><PARAM><?"
                    "?>t</TAMBER_STATE>"),
          true },
        { "a character reference at the end of the text", withText ("<TAMBER_STATE>&#x41"), true },
        { "deep nesting", withText ("<TAMBER_STATE>" + repeated ("<a>", 100000) + "</TAMBER_STATE>"), true },
        { "an entity declaration",
          withText ("<!DOCTYPE TAMBER_STATE [<!ENTITY e SYSTEM \"/etc/passwd\">]><TAMBER_STATE "
                    "presetName=\"&e;\"/>"),
          true },
        { "a snapshot without values",
          withText (replaced (valid, "<SNAPSHOT>", "<SNAPSHOT><PARAM id=\"b3_gain\"/><PARAM id=\"mix\"/>")),
          false },
        { "a snapshot with non-finite values",
          withText (
              replaced (valid, "<SNAPSHOT>",
                        "<SNAPSHOT><PARAM id=\"b3_gain\" value=\"nan\"/><PARAM id=\"mix\" value=\"inf\"/>"
                        "<PARAM id=\"output\" value=\"1e999\"/>")),
          false },
        { "a huge negative stateVersion",
          withText (replaced (valid, "stateVersion=\"1\"", "stateVersion=\"-2147483648\"")), false },
        { "a stateVersion of -1e300",
          withText (replaced (valid, "stateVersion=\"1\"", "stateVersion=\"-1e300\"")), false },
        { "a stateVersion of nan", withText (replaced (valid, "stateVersion=\"1\"", "stateVersion=\"nan\"")),
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestProcessor target;
        target.setPlainValue ("b3_gain", 6.0f);
        target.setPlainValue ("mix", 50.0f);
        // Non-default values are captured first, so an ignored block can be seen to leave them in
        // place.
        const auto before = captureSnapshot (target.apvts);

        target.setStateInformation (c.block.getData(), (int) c.block.getSize());

        expectFiniteParameters (target);
        // Even a stateVersion as low as -2147483648 must produce at most 64 migration steps.
        EXPECT_LE (target.migratedVersions.size(), 64u);

        if (c.ignored)
        {
            EXPECT_TRUE (captureSnapshot (target.apvts).isEquivalentTo (before));
            // A block that is ignored runs no migration at all.
            EXPECT_TRUE (target.migratedVersions.empty());
            continue;
        }

        // The live b3_gain comes from the saved state, even when the slot record is damaged.
        EXPECT_FLOAT_EQ (target.plainValue ("b3_gain"), -4.0f);

        // The other slot: what it cannot use leaves the live values.
        target.abCompare.setActiveSlot (0);
        expectFiniteParameters (target);
        // 100 is the restored live value, not the inf written into the slot and not the target's
        // earlier 50.
        EXPECT_FLOAT_EQ (target.plainValue ("mix"), 100.0f);
    }
}

TEST (State, OnlyTheFirstSlotRecordIsReadAndNoneStaysInTheTree)
{
    TestProcessor source;
    source.abCompare.setActiveSlot (1);
    source.setPlainValue ("mix", 30.0f);
    const auto text = textOf (stateOf (source));
    // A second record after the first, as a damaged or hand-made state may hold.
    const auto twice = replaced (text, "</TAMBER_STATE>", "<AB_COMPARE active=\"0\"/></TAMBER_STATE>");

    TestProcessor restored;
    const auto block = blockOf (twice);
    restored.setStateInformation (block.getData(), (int) block.getSize());
    // The first record's active slot, 1, wins over the appended record that says 0.
    EXPECT_EQ (restored.abCompare.getActiveSlot(), 1);
    EXPECT_FALSE (restored.apvts.state.getChildWithName (StateIds::abCompare).isValid());

    // Saved and restored once more, the slots are still those of the first record.
    TestProcessor again;
    // Saving again must write the slot data kept from the first record, since the tree no longer
    // holds any record.
    const auto resaved = stateOf (restored);
    again.setStateInformation (resaved.getData(), (int) resaved.getSize());
    EXPECT_EQ (again.abCompare.getActiveSlot(), 1);
    again.abCompare.setActiveSlot (0);
    // Slot A still has the source's default mix of 100, not the 30 set on slot B.
    EXPECT_FLOAT_EQ (again.plainValue ("mix"), 100.0f);
}

TEST (State, MigratesFromTheStoredVersionUpToZeroOnly)
{
    TestProcessor source;
    const auto valid = textOf (stateOf (source));
    // An empty replacement removes the version attribute altogether.
    const auto withVersion = [&valid] (const std::string& version)
    { return blockOf (replaced (valid, "stateVersion=\"1\"", version)); };

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        std::vector<int> expected;
    };

    // Migration runs once for each version from the stored one up to 0, in order: -2 gives -2, -1,
    // 0. A missing version counts as 0. Version 1 and anything newer, including 1e300, run
    // nothing.
    const Case cases[] = {
        { "version 1", blockOf (valid), {} },
        { "no version", withVersion (""), { 0 } },
        { "version 0", withVersion ("stateVersion=\"0\""), { 0 } },
        { "version -2", withVersion ("stateVersion=\"-2\""), { -2, -1, 0 } },
        { "a newer version", withVersion ("stateVersion=\"5\""), {} },
        { "a huge version", withVersion ("stateVersion=\"1e300\""), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestProcessor target;
        target.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_EQ (target.migratedVersions, c.expected);
    }

    // A huge negative version is migrated from a bounded oldest version, in order, up to 0.
    TestProcessor target;
    // -2000000000 starts from a bounded oldest version rather than stepping two billion times. The
    // steps must still be consecutive and end at 0.
    const auto block = withVersion ("stateVersion=\"-2000000000\"");
    target.setStateInformation (block.getData(), (int) block.getSize());
    ASSERT_FALSE (target.migratedVersions.empty());
    EXPECT_EQ (target.migratedVersions.back(), 0);

    for (size_t i = 1; i < target.migratedVersions.size(); ++i)
        EXPECT_EQ (target.migratedVersions[i], target.migratedVersions[i - 1] + 1);
}

TEST (State, UiScaleIsAStatePropertyOutsideTheUndoHistory)
{
    TestProcessor processor;
    // The history is cleared first, so any undo entry below could only come from setUiScale.
    processor.undoManager.clearUndoHistory();
    EXPECT_EQ (processor.getUiScale(), 1.0f);

    processor.setUiScale (1.25f);

    EXPECT_EQ (processor.getUiScale(), 1.25f);
    // Changing the scale must not add an undoable step, even though it is stored in the state
    // tree.
    EXPECT_FALSE (processor.undoManager.canUndo());
}
} // namespace tamber::test
