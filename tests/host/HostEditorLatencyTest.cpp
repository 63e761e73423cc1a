// A host with the plug-in's window open changes the phase mode while no audio runs: the new
// latency reaches the host at once.

#include "HostTestSupport.h"

using namespace tamber::host;
using namespace tamber::host::test;

TEST (HostEditorLatency, PhaseModeChangeReportsTheLatencyWithoutAudio)
{
    for (const auto& [rate, linearLatency] : { std::pair { 48000.0, 4608 }, { 96000.0, 8704 } })
    {
        auto plugin = loadOrFail (OSTREL_BUNDLE, rate);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->prepare (rate, 512, stereoLayout()));
        ASSERT_TRUE (plugin->openEditor());
        EXPECT_EQ (plugin->instance().getLatencySamples(), 0);

        auto* phaseMode = plugin->parameter ("phaseMode");
        ASSERT_NE (phaseMode, nullptr);

        phaseMode->setValueNotifyingHost (phaseMode->getValueForText ("Linear"));
        EXPECT_EQ (plugin->instance().getLatencySamples(), linearLatency) << rate;

        phaseMode->setValueNotifyingHost (phaseMode->getValueForText ("Crossover"));
        EXPECT_EQ (plugin->instance().getLatencySamples(), 0) << rate;

        plugin->closeEditor();
    }
}
