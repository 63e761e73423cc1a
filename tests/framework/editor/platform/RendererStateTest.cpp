// What the renderer-state access reads from JUCE's software renderer. These fail when a JUCE version
// keeps its state otherwise: the access then gives nothing, and every painting that relies on it
// falls back to the slow way without a word.
#include "editor/platform/RendererState.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    TEST (RendererState, SoftwareRendererGivesItsStateAndClipList)
    {
        juce::Image image (juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        const auto transform = juce::AffineTransform::scale (2.0f).translated (3.0f, 4.0f);
        g.addTransform (transform);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        const auto state = softwareRendererState (g);
        ASSERT_TRUE (state.has_value()) << "the software renderer's state cannot be read";
        EXPECT_EQ (state->toDevice, transform);
        EXPECT_EQ (state->quality, juce::Graphics::highResamplingQuality);

        const auto whole = deviceClipRectangles (g);
        ASSERT_TRUE (whole.has_value()) << "the software renderer's clip list cannot be read";
        ASSERT_EQ (whole->getNumRectangles(), 1);
        EXPECT_EQ (whole->getRectangle (0), image.getBounds());

        // A rectangle taken out of the clip, in device pixels.
        g.excludeClipRegion ({ 10, 10, 20, 10 });
        const juce::Rectangle<int> hole (23, 24, 40, 20);
        const auto cut = deviceClipRectangles (g);
        ASSERT_TRUE (cut.has_value());
        EXPECT_EQ (cut->getBounds(), image.getBounds());
        EXPECT_FALSE (cut->intersectsRectangle (hole));
        auto rest = juce::RectangleList<int> (image.getBounds());
        rest.subtract (hole);
        for (const auto& r : rest)
            EXPECT_TRUE (cut->containsRectangle (r)) << r.toString();

        // An antialiased clip is no list of rectangles; the state is still there.
        juce::Path circle;
        circle.addEllipse (5.0f, 5.0f, 50.0f, 30.0f);
        g.reduceClipRegion (circle);
        EXPECT_FALSE (deviceClipRectangles (g).has_value());
        EXPECT_TRUE (softwareRendererState (g).has_value());
    }

    TEST (RendererState, OtherRenderersGiveNone)
    {
        juce::MemoryOutputStream out;
        juce::LowLevelGraphicsPostScriptRenderer postScript (out, "test", 200, 100);
        juce::Graphics g (postScript);
        EXPECT_FALSE (softwareRendererState (g).has_value());
        EXPECT_FALSE (deviceClipRectangles (g).has_value());
    }
} // namespace
} // namespace tamber
