/*
 * Builds two decorative paint sources: a tile of faint seeded noise and a brushed-metal gradient.
 * Both depend only on their arguments, so repeated calls give identical results.
 */
#include "editor/paint/Textures.h"

namespace tamber
{
juce::Image makeNoiseImage (int size)
{
    // A size of zero or less becomes 1, so the image is never empty.
    size = juce::jmax (size, 1);
    juce::Image image (juce::Image::ARGB, size, size, true);
    // A fixed seed gives the same noise on every run.
    juce::Random random (0x5eed);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels.setPixelColour (x, y, juce::Colours::white.withAlpha ((juce::uint8) random.nextInt (7)));
    return image;
}

juce::ColourGradient metalGradient (juce::Rectangle<float> r, float alpha)
{
    const auto colour = [alpha] (juce::uint32 argb)
    { return juce::Colour (argb).withMultipliedAlpha (alpha); };

    // The gradient is linear, not radial, running from the area's top-left corner to its
    // bottom-right, with the same colour at both ends.
    juce::ColourGradient gradient (colour (0xfff7f7f9), r.getX(), r.getY(), colour (0xfff7f7f9), r.getRight(),
                                   r.getBottom(), false);
    gradient.addColour (0.2, colour (0xffdcdde2));
    gradient.addColour (0.38, colour (0xfff4f4f6));
    gradient.addColour (0.56, colour (0xffd4d5da));
    gradient.addColour (0.74, colour (0xfff5f5f7));
    gradient.addColour (0.9, colour (0xffdedfe4));
    return gradient;
}
} // namespace tamber
