// The bundle's own editor in a host's window on the X server, driven by the real pointer (XTest)
// and read back from the root window, as a user's hand and eye meet it.

#include "HostTestSupport.h"
#include "XPointer.h"

#include <cmath>

using namespace tamber::host;
using namespace tamber::host::test;

namespace
{
/** Counts the gestures the plug-in reports for one host parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    int begins = 0, ends = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
};

class HostCompressorEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (xpointer::available()) << "an X display with XTest";

        plugin = loadOrFail (OSTREL_BUNDLE);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->prepare (48000.0, 512, stereoLayout()));
        ASSERT_TRUE (plugin->openEditor());

        auto* peer = plugin->getEditor()->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto handle = (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();
        ASSERT_TRUE (tamber::test::pumpUntil (
            [&] { return xpointer::findWindowOfSize (handle, 960, 640, origin.x, origin.y); }))
            << "the plug-in's 960 x 640 window";

        // Its first paint: the header's line under the brand block.
        ASSERT_TRUE (tamber::test::pumpUntil (
            [&] { return brightestIn (origin.x + 20, origin.y + 8, 280, 36) > 0x80; }))
            << "the window has painted";
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->closeEditor();
    }

    /** The brightest channel of any pixel in the screen area. */
    static juce::uint32 brightestIn (int x, int y, int width, int height)
    {
        juce::uint32 brightest = 0;
        for (const auto p : xpointer::readRoot (x, y, width, height))
            brightest = juce::jmax (brightest, (p >> 16) & 0xffu, (p >> 8) & 0xffu, p & 0xffu);
        return brightest;
    }

    /** Moves the pointer to a point of the editor (its design units at scale 1), then lets the
        plug-in handle what the server delivered (the server keeps the order of events, so a slow
        machine delays them but does not change them). */
    void pointerTo (juce::Point<float> p)
    {
        xpointer::moveTo (origin.x + juce::roundToInt (p.x), origin.y + juce::roundToInt (p.y));
        HostedPlugin::pumpMessages (15);
    }

    void button (bool down)
    {
        xpointer::setButton (1, down);
        HostedPlugin::pumpMessages (15);
    }

    /** The lowest row (editor coordinates) of the bright run in the column from row `from` down to
        row `to`, or -1 when nothing there is bright. */
    int lowestBrightRow (int x, int from, int to)
    {
        const auto pixels = xpointer::readRoot (origin.x + x, origin.y + from, 1, to - from);
        int lowest = -1;
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            const auto p = pixels[i];
            const auto brightness = juce::jmax ((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
            if (brightness > 0xcc)
                lowest = from + (int) i;
        }
        return lowest;
    }

    /** Runs the plug-in on a 50 Hz sine of the peak level (0 = silence) in host-sized blocks while
        the host's message loop runs, for the time in seconds. */
    void play (float peak, double seconds)
    {
        const auto channels = plugin->instance().getTotalNumInputChannels();
        juce::AudioBuffer<float> block (juce::jmax (channels, plugin->instance().getTotalNumOutputChannels()),
                                        512);
        for (int n = 0; n < (int) (seconds * 48000.0 / 512.0); ++n)
        {
            for (int i = 0; i < 512; ++i, ++sample)
            {
                const auto v =
                    peak * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 50.0 * sample / 48000.0);
                for (int c = 0; c < block.getNumChannels(); ++c)
                    block.setSample (c, i, v);
            }
            plugin->process (block);
            HostedPlugin::pumpMessages (10);
        }
    }

    std::unique_ptr<HostedPlugin> plugin;
    juce::Point<int> origin;
    juce::int64 sample = 0;
};

TEST_F (HostCompressorEditor, RealPointerDragsACrossoverAsOneHostGesture)
{
    auto* xover2 = plugin->parameter ("xover2");
    ASSERT_NE (xover2, nullptr);
    GestureCounter gestures;
    xover2->addListener (&gestures);

    // The "xover2" circle: 1 kHz on the band display, which lies at editor (0, 52).
    const juce::Point<float> circle (493.83f, 52.0f + 289.12f);
    pointerTo (circle);
    button (true);
    for (int dx = 5; dx <= 50; dx += 5)
        pointerTo (circle + juce::Point<float> ((float) dx, 0.0f));
    button (false);
    EXPECT_TRUE (tamber::test::pumpUntil ([&] { return gestures.ends > 0; })) << "the release arrived";
    xover2->removeListener (&gestures);

    EXPECT_NEAR (xover2->getValue(), std::log (1486.0f / 200.0f) / std::log (25.0f), 0.002f)
        << xover2->getText (xover2->getValue(), 32);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (HostCompressorEditor, LowBandReductionBarReachesItsLimitOnAFullScaleSineAndLiftsInSilence)
{
    // Band Low's column, away from its name and handles; the bar hangs from display row 12.
    constexpr int column = 100, top = 52 + 12, bottom = 52 + 95;

    // The display shows the meters at its next frames, which a busy machine may delay.
    play (1.0f, 1.5);
    EXPECT_TRUE (tamber::test::pumpUntil ([&] { return lowestBrightRow (column, top, bottom) == 133; }))
        << "10 dB or more: the 70 px bar's edge, not " << lowestBrightRow (column, top, bottom);

    play (0.0f, 1.5);
    EXPECT_TRUE (tamber::test::pumpUntil ([&] { return lowestBrightRow (column, top, bottom) < 100; }))
        << "the bar lifts in silence";
}
} // namespace
