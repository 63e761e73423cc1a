#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** Draws a cached image as juce::Graphics::drawImageTransformed draws it, from a copy resampled once to
    the device pixels it lands on, so that every later paint is a blit. The copy is made again when the
    source image, the resampling quality or the transform onto the device (scale, rotation, sub-pixel
    phase) changes; it holds a reference to its source, so a new source is never taken for the old one.
    Transforms that land on whole device pixels already blit and take no copy; contexts other than JUCE's
    software renderer and a translucent brush draw the source directly. Message thread only.
*/
class PhysicalPixelCopy
{
public:
    /** Draws the source under the transform (in the context's coordinates), as
        g.drawImageTransformed (source, transform, false) does.
    */
    void draw (juce::Graphics& g, const juce::Image& source, const juce::AffineTransform& transform);

    /** Drops the copy and its source. */
    void reset();

    /** The copy in use (invalid when the last draw needed none). */
    const juce::Image& getCopy() const noexcept { return copy; }

    /** How many copies have been made. */
    int getCopiesMade() const noexcept { return copiesMade; }

private:
    juce::Image source, copy;
    juce::AffineTransform placement; // source to device pixels, less the whole pixels of the translation
    juce::Point<int> origin;         // of the copy, in the same device pixels
    int quality = -1;
    int copiesMade = 0;
};
} // namespace tamber
