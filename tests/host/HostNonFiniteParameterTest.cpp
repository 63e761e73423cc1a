// A host that sends NaN or infinity to the plug-in's parameters, with audio running and the
// plug-in's window open: the audio stays finite and every parameter reads a finite value again.
// And the audio stays finite at the parameters' extremes at every rate and in every phase mode.

#include "HostTestSupport.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace tamber::host;
using namespace tamber::host::test;

namespace
{
const auto nan = std::numeric_limits<float>::quiet_NaN();
const auto inf = std::numeric_limits<float>::infinity();

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

/** Noise with a loud burst now and then, in host-sized stereo blocks. */
void fill (juce::AudioBuffer<float>& block, juce::Random& random)
{
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (c, i, (random.nextFloat() - 0.5f) * (random.nextInt (97) == 0 ? 8.0f : 0.5f));
}

/** The host's audio thread: processes blocks until stopped, and notes what it finds. */
class AudioThread
{
public:
    explicit AudioThread (HostedPlugin& p)
        : plugin (p)
        , thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    /** Waits until the thread has processed this many blocks more. */
    bool waitForBlocks (int count)
    {
        const auto target = blocks.load() + count;
        return tamber::test::pumpUntil ([&] { return blocks.load() >= target; });
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFiniteBlocks { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, 512);
        juce::Random random (7);
        while (! stop)
        {
            fill (block, random);
            plugin.process (block);
            if (! allFinite (block))
                ++nonFiniteBlocks;
            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    }

    HostedPlugin& plugin;
    std::atomic<bool> stop { false };
    std::thread thread;
};

juce::String describe (juce::AudioProcessorParameter& p, float bad)
{
    return p.getName (64) + " set to " + juce::String (bad);
}

TEST (HostNonFiniteParameters, EveryParameterKeepsAFiniteValueAndTheAudioStaysFinite)
{
    auto plugin = loadOrFail (OSTREL_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->prepare (48000.0, 512, stereoLayout()));
    ASSERT_TRUE (plugin->openEditor());

    const auto& parameters = plugin->instance().getParameters();
    ASSERT_EQ (parameters.size(), 38);

    {
        AudioThread audio (*plugin);
        for (const auto* mode : { "Dynamic", "Crossover", "Linear" })
        {
            ASSERT_TRUE (plugin->setParameterFromText ("phaseMode", mode));
            ASSERT_TRUE (audio.waitForBlocks (16)) << mode;

            for (auto* p : parameters)
            {
                for (const auto bad : { nan, inf, -inf })
                {
                    const auto before = p->getValue();
                    const auto what = juce::String (mode) + ": " + describe (*p, bad);

                    // Through the plug-in's edit controller at once and its process call's
                    // parameter changes with the next block, as JUCE's host sends automation.
                    const auto badBefore = audio.nonFiniteBlocks.load();
                    p->setValueNotifyingHost (bad);
                    ASSERT_TRUE (audio.waitForBlocks (12)) << what;
                    EXPECT_EQ (audio.nonFiniteBlocks.load(), badBefore) << what << ": audio not finite";

                    // A NaN leaves the last value; JUCE's client limits infinity to the range's end.
                    const auto expected = std::isnan (bad) ? before : (bad > 0.0f ? 1.0f : 0.0f);
                    // (The plug-in tells the value as its range gives it back: to the last bit or so.)
                    EXPECT_TRUE (tamber::test::pumpUntil (
                        [&] { return std::abs (p->getValue() - expected) < 1.0e-6f; }))
                        << what << ": reads " << p->getValue() << ", not " << expected;
                    EXPECT_FALSE (p->getCurrentValueAsText().containsIgnoreCase ("nan")) << what;

                    p->setValueNotifyingHost (before);
                    ASSERT_TRUE (audio.waitForBlocks (2)) << what;
                }
            }
        }

        EXPECT_EQ (audio.nonFiniteBlocks.load(), 0) << "blocks that were not finite";
    }
    plugin->closeEditor();
}
TEST (HostNonFiniteParameters, ExtremeValuesAtEveryRateAndPhaseModeGiveFiniteAudio)
{
    for (const auto rate : { 8000.0, 44100.0, 96000.0, 192000.0 })
    {
        auto plugin = loadOrFail (OSTREL_BUNDLE, rate);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->prepare (rate, 512, stereoLayout()));
        auto& parameters = plugin->instance().getParameters();
        juce::Random random (3);
        juce::AudioBuffer<float> block (2, 512);

        for (const auto* mode : { "Dynamic", "Crossover", "Linear" })
        {
            // Every parameter at its minimum, at its maximum (but the bypass) and at random.
            for (int setting = 0; setting < 5; ++setting)
            {
                for (auto* p : parameters)
                    p->setValueNotifyingHost (setting == 0 ? 0.0f : setting == 1 ? 1.0f : random.nextFloat());
                plugin->setParameterFromText ("bypass", "Off");
                plugin->setParameterFromText ("phaseMode", mode);

                auto finite = true;
                for (int n = 0; n < (int) (0.5 * rate / 512.0) + 16 && finite; ++n)
                {
                    fill (block, random);
                    plugin->process (block);
                    finite = allFinite (block);
                }
                EXPECT_TRUE (finite) << rate << " Hz, " << mode << ", setting " << setting;
            }
        }
    }
}
} // namespace
