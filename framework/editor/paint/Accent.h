#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** A product's four accent colours. */
struct Accent
{
    juce::Colour primary;   // menu highlights, focus, caret on dark skins, fills
    juce::Colour secondary; // far end of the accent gradient, glows of the studio background
    juce::Colour onLight;   // accent on the light skin; fully transparent = derived from primary
    juce::Colour extra;     // carried along, read by no painter of the framework
};

/** The accent of a palette before any skin is applied. */
inline Accent defaultAccent()
{
    return { juce::Colour (0xffff9a3c), juce::Colour (0xffff3d6e), juce::Colour (0xffffbf1a),
             juce::Colour (0xffe4b09a) };
}

/** The accent the black skin installs in place of the product's. */
inline Accent blackSkinAccent()
{
    return { juce::Colour (0xffd8ccff), juce::Colour (0xff9ec0ff), juce::Colour (0xffd8ccff),
             juce::Colour (0xff1b1834) };
}
} // namespace tamber
