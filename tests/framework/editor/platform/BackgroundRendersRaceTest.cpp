// Worker renders beside the message thread's painting, built with ThreadSanitizer: JUCE's software
// renderer shares no state between the images the threads paint.
#include "editor/platform/BackgroundRenders.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamber
{
namespace
{
    /** What the editor's renders ahead do: gradients under a scale, paths, strokes, a drop shadow and
        a scaled image, each render from its seed alone. */
    juce::Image renderScene (int seed)
    {
        juce::Random random (seed);
        juce::Image image (juce::Image::ARGB, 240, 160, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));

        juce::ColourGradient radial (juce::Colours::white, 30.0f, 20.0f, juce::Colours::darkblue, 90.0f,
                                     70.0f, true);
        radial.addColour (0.4, juce::Colours::orange.withAlpha (0.6f));
        g.setGradientFill (radial);
        g.fillRect (0, 0, 120, 80);

        juce::Path path;
        path.startNewSubPath (5.0f, 70.0f);
        for (int i = 1; i < 24; ++i)
            path.lineTo (5.0f * (float) i, 10.0f + 60.0f * random.nextFloat());
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 2, 4 }).drawForPath (g, path);
        g.setGradientFill (juce::ColourGradient (juce::Colours::cyan, 0.0f, 0.0f, juce::Colours::magenta,
                                                 120.0f, 0.0f, false));
        g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved));

        juce::Image tile (juce::Image::RGB, 16, 16, true);
        tile.setPixelAt (3, 5, juce::Colours::yellow);
        g.drawImageTransformed (tile,
                                juce::AffineTransform::rotation (0.3f).scaled (1.7f).translated (40, 20));
        return image;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    TEST (BackgroundRendersRace, WorkersPaintBesideTheMessageThreadAndGiveWhatItWouldPaint)
    {
        std::vector<PreparedImage> prepared;
        for (int seed = 0; seed < 12; ++seed)
            prepared.push_back (BackgroundRenders::start ([seed] { return renderScene (seed); }));

        // Meanwhile text, which goes through JUCE's process-wide glyph cache, and a scene of its own.
        juce::Image text (juce::Image::ARGB, 200, 40, true);
        {
            juce::Graphics g (text);
            g.setColour (juce::Colours::white);
            g.setFont (18.0f);
            for (int i = 0; i < 20; ++i)
                g.drawText ("Threshold " + juce::String (i), 0, 0, 200, 40, juce::Justification::centred);
        }
        const auto own = renderScene (99);

        for (int seed = 0; seed < 12; ++seed)
            EXPECT_TRUE (samePixels (prepared[(size_t) seed].get(), renderScene (seed))) << seed;
        EXPECT_TRUE (samePixels (own, renderScene (99)));
    }

    class JuceShutdown : public testing::Environment
    {
    public:
        void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }
    };

    const auto* const shutdown = testing::AddGlobalTestEnvironment (new JuceShutdown());
} // namespace
} // namespace tamber
