#include "TestImages.h"

namespace tamber::test
{
juce::File outputFolder()
{
    auto folder = juce::File (TAMBER_TEST_OUTPUT_DIR).getChildFile ("editor");
    folder.createDirectory();
    return folder;
}

juce::File savePng (const juce::Image& image, const juce::String& fileName)
{
    const auto file = outputFolder().getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return file;
}

PaintedComponent::PaintedComponent (int width, int height,
                                    std::function<void (juce::Graphics&, PaintedComponent&)> painterToUse)
    : painter (std::move (painterToUse))
{
    setSize (width, height);
}

void PaintedComponent::paint (juce::Graphics& g) { painter (g, *this); }

juce::Image snapshot (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::Image render (int width, int height, float scale, const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    painter (g);
    return image;
}

bool nothingOutside (const juce::Image& image, juce::Rectangle<int> inside)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! inside.contains (x, y) && pixels.getPixelColour (x, y).getAlpha() != 0)
                return false;
    return true;
}

juce::Rectangle<int> inkBounds (const juce::Image& image, juce::uint8 alphaThreshold)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    juce::Rectangle<int> bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() > alphaThreshold)
                bounds =
                    bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (pa.getPixelColour (x, y) != pb.getPixelColour (x, y))
                return false;
    return true;
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (
        std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
        std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
}

int largestColourDifference (const juce::Image& a, const juce::Image& b)
{
    jassert (a.getBounds() == b.getBounds());
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    auto most = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            most = juce::jmax (most, colourDistance (pa.getPixelColour (x, y).withAlpha ((juce::uint8) 255),
                                                     pb.getPixelColour (x, y).withAlpha ((juce::uint8) 255)));
    return most;
}
} // namespace tamber::test
