#pragma once

#include <juce_graphics/juce_graphics.h>

/** Fixed colours of the framework's painters, whatever the skin. */
namespace tamber::colours
{
/** Black skin backgrounds, drag-handle and backdrop shading, header details. */
inline const juce::Colour nearBlack { 0xff050506 };
/** Guide lines, markings on dark glass. */
inline const juce::Colour guide { 0xffeeeef1 };
/** Text, values and focus outlines on dark glass. */
inline const juce::Colour glassText { 0xfff4f4f7 };
/** Clip lamps and overload marks of meters. */
inline const juce::Colour clipRed { 0xffff3b30 };
} // namespace tamber::colours
