#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber::test
{
/** The folder for images a person can look at: <build>/test-output/editor. */
juce::File outputFolder();

/** Writes the image as PNG into the output folder; returns the file. */
juce::File savePng (const juce::Image& image, const juce::String& fileName);

/** A component of the given size that paints with the function. */
class PaintedComponent : public juce::Component
{
public:
    PaintedComponent (int width, int height,
                      std::function<void (juce::Graphics&, PaintedComponent&)> painter);
    void paint (juce::Graphics& g) override;

private:
    std::function<void (juce::Graphics&, PaintedComponent&)> painter;
};

/** createComponentSnapshot of the whole component at the scale. */
juce::Image snapshot (juce::Component& component, float scale);

/** Renders the painter into a cleared image of width x height units at the scale. */
juce::Image render (int width, int height, float scale, const std::function<void (juce::Graphics&)>& painter);

/** True when every pixel outside the rectangle (in image pixels) is fully transparent. */
bool nothingOutside (const juce::Image& image, juce::Rectangle<int> inside);

/** The smallest rectangle holding every pixel with an alpha above the threshold (empty when none). */
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::uint8 alphaThreshold = 0);

/** True when the two images have the same size and identical pixels. */
bool samePixels (const juce::Image& a, const juce::Image& b);

/** The largest difference of any channel between the two colours. */
int colourDistance (juce::Colour a, juce::Colour b);

/** The largest difference of a red, green or blue channel between two images of one size. */
int largestColourDifference (const juce::Image& a, const juce::Image& b);

/** The contrast ratio of two opaque colours as WCAG 2 defines it: 1 (equal) to 21 (black on white). */
double contrastRatio (juce::Colour a, juce::Colour b);

/** The contrast of the selected text against its highlight as the text editor paints them (at scale
    2, with its focus as it is now): the highlight is the most common colour inside the selection's
    bounds, the text the colour there that contrasts most with it. The caret is left out. 0 when
    nothing is selected. */
double selectedTextContrast (juce::TextEditor& editor);
} // namespace tamber::test
