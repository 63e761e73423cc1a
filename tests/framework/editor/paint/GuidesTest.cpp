/*
 * Checks that drawDashedGuide and drawDottedGuide paint exactly the same pixels as
 * juce::Graphics::drawDashedLine called directly with the guide colour, a fixed dash pattern and a
 * fixed thickness. Each variant goes through the paint helper, so the guide and its reference get
 * the same background, clip and scale. The test sweeps both pixel formats, four scales, seven
 * lines and two alphas, and compares whole images with test::samePixels.
 */
#include "editor/paint/Guides.h"
#include "editor/paint/Colours.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // Each call starts from a fresh opaque image filled with one colour, so two renders can differ
    // only where the painter differs.
    juce::Image paint (juce::Image::PixelFormat format, float scale,
                       const std::function<void (juce::Graphics&)>& painter)
    {
        juce::Image image (format, 320, 200, false);
        image.clear (image.getBounds(), juce::Colour (0xff203040));
        juce::Graphics g (image);
        // Trimming 7 pixels off the left cuts into lines that start at x 2 to 5, so dashes split
        // by a clip edge are compared too.
        g.reduceClipRegion (juce::Rectangle<int> (0, 0, 320, 200).withTrimmedLeft (7));
        // Scales such as 1.5 and 0.6 put dash ends off whole pixels, which is where anti-aliasing
        // could differ between the two paths.
        g.addTransform (juce::AffineTransform::scale (scale));
        painter (g);
        return image;
    }

    TEST (Guides, DashedAndDottedGuidesArePaintedAsJuceDashesThem)
    {
        // The lines are horizontal and vertical both on pixel centres (.5) and off them, plus a
        // diagonal, a right-to-left line with a slight slope, and one only 0.05 long, shorter than
        // a single dash.
        const juce::Line<float> lines[] = { { 3.0f, 20.5f, 150.0f, 20.5f }, { 2.3f, 31.37f, 151.7f, 31.37f },
                                            { 40.5f, 2.0f, 40.5f, 90.0f },  { 61.2f, 3.3f, 61.2f, 88.9f },
                                            { 5.0f, 5.0f, 120.0f, 70.0f },  { 150.0f, 40.0f, 4.0f, 40.25f },
                                            { 10.0f, 60.0f, 10.05f, 60.0f } };

        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
            for (const auto scale : { 1.0f, 1.5f, 2.0f, 0.6f })
                for (const auto& line : lines)
                    for (const auto alpha : { 0.35f, 0.95f })
                    {
                        const auto label = line.getStart().toString() + " - " + line.getEnd().toString() +
                                           " at " + juce::String (scale);
                        const auto dashed =
                            paint (format, scale,
                                   [&] (juce::Graphics& g) { drawDashedGuide (g, line, alpha, 4.0f, 3.0f); });
                        const auto reference = paint (format, scale,
                                                      [&] (juce::Graphics& g)
                                                      {
                                                          // drawDashedGuide receives 4 and 3 as its lengths,
                                                          // so the comparison passes only if it also uses
                                                          // thickness 1.2, starts the pattern at index 0 and
                                                          // takes the guide colour at the given alpha.
                                                          const float pattern[] = { 4.0f, 3.0f };
                                                          g.setColour (colours::guide.withAlpha (alpha));
                                                          g.drawDashedLine (line, pattern, 2, 1.2f, 0);
                                                      });
                        EXPECT_TRUE (test::samePixels (dashed, reference)) << "dashed " << label;

                        const auto dotted = paint (
                            format, scale, [&] (juce::Graphics& g) { drawDottedGuide (g, line, alpha); });
                        const auto dottedReference =
                            paint (format, scale,
                                   [&] (juce::Graphics& g)
                                   {
                                       // drawDottedGuide takes no pattern, so a 1-on, 5-off
                                       // pattern at thickness 1.0 is the only result it can match.
                                       const float pattern[] = { 1.0f, 5.0f };
                                       g.setColour (colours::guide.withAlpha (alpha));
                                       g.drawDashedLine (line, pattern, 2, 1.0f, 0);
                                   });
                        EXPECT_TRUE (test::samePixels (dotted, dottedReference)) << "dotted " << label;
                    }
    }
} // namespace
} // namespace tamber
