/*
 * Helpers for GUI tests that paint, capture, save and measure component images. They provide a
 * component painted by a callback, snapshots and scaled renders, pixel checks of where ink lies
 * and whether two images match, and a contrast measure of a text editor's selected text. Every
 * measuring function reads pixels through read-only BitmapData, row by row. Saved images go as PNG
 * files into an "editor" folder under the test output directory, which is created on each call.
 */
#include "TestImages.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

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
    // JUCE's FileOutputStream writes after any content the file already has, so an older image of
    // the same name is deleted first.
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

// The image size is rounded to whole pixels, e.g. 10 x 6 units at scale 1.5 give 15 x 9; the
// transform lets the painter draw in units, and the image starts fully transparent.
juce::Image render (int width, int height, float scale, const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    painter (g);
    return image;
}

// Returns false at the first pixel outside with any alpha; a rectangle that misses the image makes
// every pixel count as outside.
bool nothingOutside (const juce::Image& image, juce::Rectangle<int> inside)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! inside.contains (x, y) && pixels.getPixelColour (x, y).getAlpha() != 0)
                return false;
    return true;
}

// Alpha must exceed the threshold strictly; the first such pixel starts the bounds and later ones
// are unioned, e.g. inked pixels at (3,4) and (7,2) give x 3, y 2, width 5, height 3.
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
    // Images of different sizes compare unequal without any pixel being read.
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

// The largest gap in a single channel, e.g. (10,20,30) against (13,20,25), both opaque, gives 5.
int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (
        std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
        std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
}

// Both pixels are made opaque before comparison, so a difference in alpha alone counts as 0; equal
// sizes are checked only by the assertion.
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

// Each channel is linearised as sRGB, weighted into relative luminance, then (lighter + 0.05) /
// (darker + 0.05) is taken: white 1.0 over black 0.0 gives 1.05 / 0.05 = 21; alpha plays no part.
double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto luminance = [] (juce::Colour c)
    {
        const auto linear = [] (juce::uint8 channel)
        {
            const auto v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };
    const auto la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

double selectedTextContrast (juce::TextEditor& editor)
{
    const auto selection = editor.getHighlightedRegion();
    if (selection.isEmpty())
        return 0.0;

    constexpr auto scale = 2.0f;
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
    // The snapshot is twice the component's size, so every rectangle in component coordinates goes
    // through the same scaling before pixels are read.
    const auto toImage = juce::AffineTransform::scale (scale);
    // Inside the highlight's edges, whose pixels are only partly covered, and inside the editor's
    // border and outline.
    const auto inside = editor.getBorder().subtractedFrom (editor.getLocalBounds()).reduced (1);
    // The selection's bounds are clipped to the inside area, mapped into image pixels and shrunk
    // by one more pixel, so partly covered edge pixels are not sampled.
    const auto area = editor.getTextBounds (selection)
                          .getBounds()
                          .getIntersection (inside)
                          .toFloat()
                          .transformedBy (toImage)
                          .reduced (1.0f);
    // The caret, grown by 2 pixels on each side, is skipped so its colour counts neither as text
    // nor as highlight.
    const auto caret = editor.getCaretRectangle().toFloat().transformedBy (toImage).expanded (2.0f);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    std::map<juce::uint32, int> counts;
    std::vector<juce::Colour> colours;
    // The loops are clamped to the image, so an area hanging over its edge reads no pixel outside
    // it; each pixel is tested against the caret by its centre.
    for (auto y = juce::jmax (0, (int) area.getY());
         y < juce::jmin (image.getHeight(), (int) area.getBottom()); ++y)
        for (auto x = juce::jmax (0, (int) area.getX());
             x < juce::jmin (image.getWidth(), (int) area.getRight()); ++x)
            if (! caret.contains ((float) x + 0.5f, (float) y + 0.5f))
            {
                const auto c = pixels.getPixelColour (x, y).withAlpha ((juce::uint8) 255);
                ++counts[c.getARGB()];
                colours.push_back (c);
            }
    // When every pixel was clipped away or lay under the caret, the result is 0.0, as with no
    // selection.
    if (counts.empty())
        return 0.0;

    // The highlight is the colour seen most often; the map is ordered by ARGB value and
    // max_element keeps the first of equal counts, so a tie goes to the lower ARGB value.
    const auto highlight =
        juce::Colour (std::max_element (counts.begin(), counts.end(),
                                        [] (const auto& a, const auto& b) { return a.second < b.second; })
                          ->first);
    // Starting at 1.0 makes the result at least 1 whenever pixels were read, even when every one
    // is the highlight colour.
    auto most = 1.0;
    for (const auto c : colours)
        most = juce::jmax (most, contrastRatio (c, highlight));
    return most;
}
} // namespace tamber::test
