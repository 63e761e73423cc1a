#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tamber
{
/** Draws a cached image as juce::Graphics::drawImageTransformed draws it, from a copy resampled once to
    the device pixels it lands on, so that every later paint is a blit. A copy is made again when the
    source image, the resampling quality or the transform onto the device (scale, rotation, sub-pixel
    phase) changes; it holds a reference to its source, so a new source is never taken for the old one.
    Transforms that land on whole device pixels already blit and take no copy; contexts other than JUCE's
    software renderer draw the source directly. Message thread only.
*/
class PhysicalPixelCopy
{
public:
    /** Keeps copies for up to that many placements of one source (sub-pixel phases or scales it is drawn
        at in turn), replacing the oldest when a new one is needed.
    */
    explicit PhysicalPixelCopy (int maximumPlacements = 1);

    /** Draws the source under the transform (in the context's coordinates), as
        g.drawImageTransformed (source, transform, false) does.
    */
    void draw (juce::Graphics& g, const juce::Image& source, const juce::AffineTransform& transform);

    /** Drops the copies and their source. */
    void reset();

    /** The copy the last draw blitted (invalid when it needed none). */
    const juce::Image& getCopy() const noexcept { return lastCopy; }

    /** How many copies have been made. */
    int getCopiesMade() const noexcept { return copiesMade; }

private:
    struct Placement
    {
        juce::AffineTransform toDevice; // source to device pixels, less the translation's whole pixels
        juce::Point<int> origin;        // of the copy, in the same device pixels
        juce::Image copy;
    };

    const Placement& placementFor (const juce::Image& image, const juce::AffineTransform& placed,
                                   juce::Graphics::ResamplingQuality quality);

    size_t maximumPlacements;
    juce::Image source, lastCopy;
    int quality = -1;
    std::vector<Placement> placements;
    size_t oldest = 0;
    int copiesMade = 0;
};
} // namespace tamber
