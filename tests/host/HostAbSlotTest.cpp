// A project whose stored A/B slot holds values that are not finite numbers: the host's next save
// of the project carries only finite ones.

#include "DelayTestProcessor.h"
#include "HostTestSupport.h"

#include <cmath>

using namespace tamber::host;
using namespace tamber::host::test;

namespace
{
// Text that fails to parse gives an empty block; the test's size assert catches that.
juce::MemoryBlock stateBlock (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    juce::MemoryBlock block;
    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}
} // namespace

TEST (HostAbSlot, ValuesThatAreNotFiniteNumbersAreDroppedFromTheRestoredSlot)
{
    // The slot holds nan, inf, 1e999 (beyond a double's range), a PARAM with no value, -inf, and
    // one finite gain of -4.5. Only that last one should survive a host round trip.
    const auto project = stateBlock (R"(<TAMBER_STATE stateVersion="1" presetName="Mine">
          <PARAM id="gain" value="-2"/>
          <PARAM id="latency" value="0"/>
          <AB_COMPARE active="0">
            <SNAPSHOT>
              <PARAM id="gain" value="nan"/>
              <PARAM id="gain" value="inf"/>
              <PARAM id="latency" value="1e999"/>
              <PARAM id="latency"/>
              <PARAM id="gain" value="-4.5"/>
              <PARAM id="latency" value="-inf"/>
            </SNAPSHOT>
          </AB_COMPARE>
        </TAMBER_STATE>)");
    ASSERT_GT (project.getSize(), 0u);

    auto plugin = loadOrFail (TAMBER_TEST_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    // The state goes in and comes out through the hosted plug-in, as a host restoring and then
    // saving a project would.
    plugin->setComponentState (project);
    const auto saved = plugin->getComponentState();

    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    const auto* ab = xml->getChildByName ("AB_COMPARE");
    ASSERT_NE (ab, nullptr);
    const auto* slot = ab->getChildByName ("SNAPSHOT");
    ASSERT_NE (slot, nullptr);

    juce::StringArray kept;
    for (const auto* param : slot->getChildIterator())
    {
        // Every child left in the saved slot must have a value, and that value must be finite.
        ASSERT_TRUE (param->hasAttribute ("value")) << param->toString();
        EXPECT_TRUE (std::isfinite (param->getDoubleAttribute ("value"))) << param->toString();
        kept.add (param->getStringAttribute ("id") + "=" + param->getStringAttribute ("value"));
    }
    // Order and count both count here: only "gain=-4.5" may remain.
    EXPECT_EQ (kept.joinIntoString (" "), "gain=-4.5");

    // The saved project still switches to its B slot as stored.
    tamber::test::DelayTestProcessor reader;
    // A processor outside the host reads the saved state. Slot A gives the top-level gain of -2.
    // Switching to slot 1 gives -4.5, and latency, which has no finite entry in the slot, reads 0
    // as at the top level.
    reader.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (reader.apvts.getRawParameterValue ("gain")->load(), -2.0f);
    reader.abCompare.setActiveSlot (1);
    EXPECT_FLOAT_EQ (reader.apvts.getRawParameterValue ("gain")->load(), -4.5f);
    EXPECT_FLOAT_EQ (reader.apvts.getRawParameterValue ("latency")->load(), 0.0f);
}
