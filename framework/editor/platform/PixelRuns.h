#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** Blends one premultiplied colour over a run of pixels laid out one after another, exactly as JUCE's
    PixelARGB::blend and PixelRGB::blend do it pixel by pixel (each channel becomes the colour's plus the
    old one times 256 minus the colour's alpha, over 256, rounded down, at most 255), several pixels at
    a time. */
void blendRun (juce::PixelARGB* pixels, juce::PixelARGB colour, int count) noexcept;
void blendRun (juce::PixelRGB* pixels, juce::PixelARGB colour, int count) noexcept;

/** Blends a run of premultiplied pixels over another, pixel by pixel, exactly as PixelARGB::blend does,
    several pixels at a time. */
void blendRun (juce::PixelARGB* pixels, const juce::PixelARGB* over, int count) noexcept;
} // namespace tamber
