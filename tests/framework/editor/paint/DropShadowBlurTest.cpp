/*
 * Checks that drawDropShadow gives exactly the pixels of juce::DropShadow::drawForPath. The cases
 * cover six paths (a rounded rectangle and five random closed six-point polygons), five radii,
 * three scales, and both ARGB and RGB images. The polygon coordinates run from -20 to 140, so
 * shapes may reach past the 130×100 area. Shape 3 is also drawn under a reduced clip.
 */
#include "editor/paint/DropShadowBlur.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <random>

namespace tamber
{
namespace
{
    TEST (DropShadowBlur, DrawsTheShadowsJuceDraws)
    {
        // A fixed seed gives the same polygons on every run.
        std::mt19937 random (17);
        std::uniform_real_distribution<float> coordinate (-20.0f, 140.0f);

        for (int shape = 0; shape < 6; ++shape)
        {
            juce::Path path;
            if (shape == 0)
                path.addRoundedRectangle (12.3f, 9.6f, 90.0f, 41.5f, 6.0f);
            else
            {
                path.startNewSubPath (coordinate (random), coordinate (random));
                for (int i = 0; i < 5; ++i)
                    path.lineTo (coordinate (random), coordinate (random));
                path.closeSubPath();
            }

            for (const auto radius : { 1, 2, 6, 22, 30 })
                for (const auto scale : { 1.0f, 2.0f, 1.5f })
                    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
                    {
                        // Alpha rises from 0.55 to 0.8 with the shape; the offset's x cycles -1,
                        // 0, 1 and its y grows by 2 per shape, from 0 to 10.
                        const juce::DropShadow shadow (
                            juce::Colours::black.withAlpha (0.55f + 0.05f * (float) shape), radius,
                            { shape % 3 - 1, 2 * shape });
                        const auto paint = [&] (bool ours)
                        {
                            juce::Image image (format, juce::roundToInt (130.0f * scale),
                                               juce::roundToInt (100.0f * scale), true);
                            image.clear (image.getBounds(), juce::Colour (0xff405060));
                            juce::Graphics g (image);
                            if (shape == 3)
                                g.reduceClipRegion (juce::Rectangle<int> (10, 5, 90, 60) * (int) scale);
                            g.addTransform (juce::AffineTransform::scale (scale));
                            if (ours)
                                drawDropShadow (g, shadow, path);
                            else
                                shadow.drawForPath (g, path);
                            return image;
                        };
                        // Stops at the first mismatch, naming the shape, radius and scale.
                        ASSERT_TRUE (test::samePixels (paint (true), paint (false)))
                            << "shape " << shape << ", radius " << radius << ", scale " << scale;
                    }
        }
    }
} // namespace
} // namespace tamber
