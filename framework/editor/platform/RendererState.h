#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// What JUCE's software renderer holds for a graphics context, read from its internals (JUCE 7 has no
// public access to them). Contexts of other renderers give none, and so do renderers whose internals
// have changed: everything that uses this then paints the plain way.

namespace tamber
{
/** What JUCE's software renderer holds for the graphics context's current state. */
struct RendererState
{
    juce::AffineTransform toDevice; // from the context's coordinates to its image's pixels
    juce::Graphics::ResamplingQuality quality;
    juce::Image target; // the image it paints into
};

/** The context's state while JUCE's software renderer paints it; none for other renderers. */
std::optional<RendererState> softwareRendererState (juce::Graphics& g);

/** The rectangles (in device pixels) of the context's clip region while JUCE's software renderer paints
    it and the clip is a list of rectangles; none otherwise (an antialiased clip, another renderer).
*/
std::optional<juce::RectangleList<int>> deviceClipRectangles (juce::Graphics& g);

/** The same list as the renderer holds it, without a copy; valid until the clip changes. */
const juce::RectangleList<int>* deviceClipRectangleList (juce::Graphics& g);

/** JUCE's own state of the software renderer painting the context, for painting as it paints; null for
    other renderers. */
const juce::RenderingHelpers::SoftwareRendererSavedState* softwareRendererSavedState (juce::Graphics& g);
} // namespace tamber
