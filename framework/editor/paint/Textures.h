#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** A size x size image of faint white noise (alphas 0 to 6 of 255), the same on every run. */
juce::Image makeNoiseImage (int size);

/** A diagonal brushed-metal gradient over the area, every colour's alpha multiplied by alpha. */
juce::ColourGradient metalGradient (juce::Rectangle<float> area, float alpha);
} // namespace tamber
