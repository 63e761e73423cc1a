#pragma once

#include "editor/platform/RendererState.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tamber
{
/** A part of a component's painting that stays the same from one paint to the next (a plate with its
    engravings, a grid with its highlight), painted once into an image at the device pixels it lands on
    and blitted afterwards. It is painted again when its key changes or when it lands on the device at
    another scale, rotation or sub-pixel phase. The layer starts transparent and is blitted over what lies
    beneath, so its pixels are those of painting it in place wherever only one translucent thing in it
    covers them (an opaque base under everything else, shadows alone at its edges). Contexts other than
    JUCE's software renderer paint it in place. Message thread only.
*/
class DeviceLayer
{
public:
    /** Paints the area (in the context's coordinates) from the layer, painting the layer first when
        needed. An opaque layer, one that paints every pixel of its area, keeps no alpha channel where
        the area covers whole device pixels.
    */
    void draw (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& key, bool opaque,
               const std::function<void (juce::Graphics&)>& paintLayer);

    /** Forgets the layer, so that the next draw paints it again. */
    void reset();

    /** How many times the layer has been painted. */
    int getPaintCount() const noexcept { return paintCount; }

private:
    /** The layer painted on a canvas of its own for the pixels the area lands on, those pixels cut out. */
    static juce::Image paintCanvas (const RendererState& state, juce::Rectangle<int> area,
                                    juce::Rectangle<int> pixels, juce::Image::PixelFormat format,
                                    const std::function<void (juce::Graphics&)>& paintLayer);

    juce::Image image;
    juce::String paintedKey;
    juce::AffineTransform placement; // onto the image's pixels
    juce::Rectangle<int> devicePixels;
    int paintCount = 0;
};
} // namespace tamber
