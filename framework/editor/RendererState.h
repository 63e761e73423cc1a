#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace tamber
{
/** What JUCE's software renderer holds for the graphics context's current state. */
struct RendererState
{
    juce::AffineTransform toDevice; // from the context's coordinates to its image's pixels
    juce::Graphics::ResamplingQuality quality;
};

/** The context's state while JUCE's software renderer paints it; none for other renderers. */
std::optional<RendererState> softwareRendererState (juce::Graphics& g);

/** True when the transform maps whole units onto whole device pixels: no rotation, whole-number scales
    and a whole-pixel translation.
*/
bool mapsOntoWholePixels (const juce::AffineTransform& t);
} // namespace tamber
