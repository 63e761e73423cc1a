// The render tool's renderer in this process, on the test product, whose latency the test changes
// in the middle of a render: the render fails rather than write a file that does not line up.

#include "HostedPlugin.h"
#include "OutputFile.h"
#include "Renderer.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

using namespace tamber;
using namespace tamber::render;

namespace
{
// The test's own output folder, created if absent on each call.
juce::File folder()
{
    auto f = juce::File (TAMBER_TEST_OUTPUT_DIR).getChildFile ("render-latency");
    f.createDirectory();
    return f;
}
} // namespace

TEST (RenderLatency, ALatencyThatChangesDuringTheRenderFailsItAndWritesNothing)
{
    juce::String error;
    auto plugin = host::HostedPlugin::load (juce::File (TAMBER_TEST_BUNDLE), error);
    ASSERT_NE (plugin, nullptr) << error;
    // Prepared at 48 kHz with 512-sample blocks on a stereo layout; the latency must start at 0
    // for the change to be from 0.
    ASSERT_TRUE (plugin->prepare (48000.0, 512, plugin->mainLayout (juce::AudioChannelSet::stereo())));
    ASSERT_EQ (plugin->reportedLatency(), 0);

    /** The test signal; a second into it, the plug-in's latency is set to 100 samples. */
    struct ChangingSource final : SignalSource
    {
        // Passes every call through to a two-second test signal and, as a side effect of reading,
        // changes the plug-in's latency once.
        explicit ChangingSource (host::HostedPlugin& p)
            : plugin (p)
        {
        }

        int getNumChannels() const override { return signal.getNumChannels(); }
        double getSampleRate() const override { return signal.getSampleRate(); }
        juce::int64 getLengthInSamples() const override { return signal.getLengthInSamples(); }
        juce::String describe() const override { return signal.describe(); }

        bool readNext (juce::AudioBuffer<float>& destination, int numSamples, juce::String& e) override
        {
            // Counts samples requested; with 512 per call the 94th call reaches 48128, the first
            // total of at least 48000, and the latency is set there, only once.
            read += numSamples;
            if (read >= 48000 && ! changed)
            {
                auto* latency = plugin.parameter ("latency");
                // getValueForText turns the text "100" into the parameter's own value, which is
                // then set as a host would set it.
                latency->setValueNotifyingHost (latency->getValueForText ("100"));
                changed = true;
            }
            return signal.readNext (destination, numSamples, e);
        }

        host::HostedPlugin& plugin;
        TestSignal signal { 48000.0, 96000 };
        juce::int64 read = 0;
        bool changed = false;
    } source (*plugin);

    const auto target = folder().getChildFile ("changed.wav");
    target.deleteFile();
    {
        // The output and renderer live in this block so they are destroyed before the checks,
        // which then see only what remains on disk.
        auto output = OutputFile::create (target, 48000.0, 2, {}, source.getLengthInSamples(), error);
        ASSERT_NE (output, nullptr) << error;
        std::ostringstream progressText;
        Progress progress (progressText, false);
        const std::atomic<bool> stop { false };
        // The renderer is given the latency reported now, 0, so a later change must be noticed
        // during the run.
        Renderer renderer (*plugin, 512, plugin->reportedLatency());
        EXPECT_FALSE (renderer.run (source, nullptr, *output, progress, stop, error));
    }

    EXPECT_TRUE (source.changed);
    EXPECT_EQ (error,
               "the plug-in changed its latency from 0 to 100 samples during the render, so the output "
               "would not line up with the input: " +
                   target.getFullPathName() + " was not written");
    // The pattern also matches temporary names that contain changed.wav, so neither the output nor
    // a leftover temporary file may exist.
    EXPECT_EQ (folder().findChildFiles (juce::File::findFiles, false, "*changed.wav*").size(), 0)
        << "no output and no temporary file";
}
