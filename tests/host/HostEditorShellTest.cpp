// The bundle's own editor in a host's window: opened, resized by the host on and off the design
// aspect, closed while the settings menu and then the save prompt are open, and reopened at the
// size it was left at.

#include "HostTestSupport.h"
#include "XPointer.h"

using namespace tamber::host;
using namespace tamber::host::test;

namespace
{
juce::Point<int> windowSize (const juce::Component& window)
{
    return { window.getWidth(), window.getHeight() };
}

double storedScale (HostedPlugin& plugin)
{
    const auto state = plugin.getComponentState();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    return xml != nullptr ? xml->getDoubleAttribute ("uiScale", -1.0) : -1.0;
}

/** The number of pixels in the screen area whose brightest channel is above the threshold. */
int litPixels (juce::Rectangle<int> area, juce::uint32 threshold)
{
    int lit = 0;
    for (const auto pixel : xpointer::readRoot (area.getX(), area.getY(), area.getWidth(), area.getHeight()))
        if (juce::jmax ((pixel >> 16) & 0xffu, (pixel >> 8) & 0xffu, pixel & 0xffu) > threshold)
            ++lit;
    return lit;
}

void click (juce::Point<int> screenPosition) { xpointer::click (screenPosition.x, screenPosition.y); }

/** A point of the editor's design, on the screen, for the window at the scale. */
juce::Point<int> onScreen (const juce::Component& window, juce::Point<float> design, float scale)
{
    return window.localPointToGlobal ((design * scale).roundToInt());
}
} // namespace

TEST (HostEditorShell, ResizedThenClosedWithAMenuAndAPromptOpenAndReopenedAtItsSize)
{
    ASSERT_TRUE (xpointer::available()) << "an X display with XTest";
    auto plugin = loadOrFail (OSTREL_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->openEditor());
    auto* window = plugin->getEditor();
    ASSERT_NE (window, nullptr);
    window->setTopLeftPosition (10, 10);
    tamber::test::pumpPostedMessages();
    EXPECT_EQ (windowSize (*window), juce::Point<int> (960, 640));
    EXPECT_DOUBLE_EQ (storedScale (*plugin), 1.0);

    // The host asks for sizes; the plug-in's answer keeps the aspect and the limits. The window
    // may follow the plug-in's answer by a posted message.
    const auto settlesAt = [&] (juce::Point<int> size)
    { return tamber::test::pumpUntil ([&] { return windowSize (*window) == size; }); };

    window->setSize (1200, 800);
    EXPECT_TRUE (settlesAt ({ 1200, 800 })) << windowSize (*window).toString();
    EXPECT_DOUBLE_EQ (storedScale (*plugin), 1.25);

    window->setSize (1300, 700);
    EXPECT_TRUE (settlesAt ({ 1050, 700 })) << windowSize (*window).toString();
    EXPECT_NEAR (storedScale (*plugin), 1.09375, 1.0e-6);

    window->setSize (100, 100);
    EXPECT_TRUE (settlesAt ({ 576, 384 })) << windowSize (*window).toString();

    window->setSize (9600, 6400);
    EXPECT_TRUE (settlesAt ({ 2880, 1920 })) << windowSize (*window).toString();
    EXPECT_DOUBLE_EQ (storedScale (*plugin), 3.0);

    window->setSize (1050, 700);
    EXPECT_TRUE (settlesAt ({ 1050, 700 })) << windowSize (*window).toString();
    tamber::test::pump (400); // past the plug-in's own checks of its size, which must leave it
    EXPECT_EQ (windowSize (*window), juce::Point<int> (1050, 700));
    const auto scale = 1.09375f;

    // The settings menu opens in a window of its own; the editor closes under it.
    const auto windowsBefore = xpointer::mappedTopLevelWindows();
    click (onScreen (*window, { 933.0f, 25.0f }, scale));
    EXPECT_TRUE (tamber::test::pumpUntil ([&] { return xpointer::mappedTopLevelWindows() > windowsBefore; }))
        << "the settings menu is open";
    plugin->closeEditor();
    EXPECT_TRUE (tamber::test::pumpUntil ([&] { return xpointer::mappedTopLevelWindows() < windowsBefore; }))
        << "the window and its menu are gone";

    // Reopened at the size it had; the save prompt is drawn over the product area.
    ASSERT_TRUE (plugin->openEditor());
    window = plugin->getEditor();
    window->setTopLeftPosition (10, 10);
    tamber::test::pumpPostedMessages();
    EXPECT_EQ (windowSize (*window), juce::Point<int> (1050, 700));

    const auto centre =
        juce::Rectangle<int> (200, 60).withCentre (onScreen (*window, { 480.0f, 320.0f }, scale));
    const auto header =
        juce::Rectangle<int> (300, 30).withCentre (onScreen (*window, { 480.0f, 25.0f }, scale));
    EXPECT_TRUE (tamber::test::pumpUntil ([&] { return litPixels (header, 40) > 20; }))
        << "the window has painted";
    const auto litBefore = litPixels (centre, 40);
    click (onScreen (*window, { 631.0f, 25.0f }, scale));
    EXPECT_TRUE (tamber::test::pumpUntil ([&] { return litPixels (centre, 40) > litBefore + 100; }))
        << "the save prompt is open";
    plugin->closeEditor();
    tamber::test::pumpPostedMessages();

    ASSERT_TRUE (plugin->openEditor());
    tamber::test::pumpPostedMessages();
    EXPECT_EQ (windowSize (*plugin->getEditor()), juce::Point<int> (1050, 700));
    plugin->closeEditor();
    tamber::test::pumpPostedMessages();
}
