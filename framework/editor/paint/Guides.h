#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** A dashed guide line (1.2 wide) in the guide colour, starting with a dash. */
void drawDashedGuide (juce::Graphics& g, juce::Line<float> line, float alpha, float dashLength,
                      float gapLength);

/** A dotted guide line (1 wide) in the guide colour. */
void drawDottedGuide (juce::Graphics& g, juce::Line<float> line, float alpha);

/** One vertical grid line, 1 wide, from top to bottom. */
void drawGridLine (juce::Graphics& g, float x, float top, float bottom);
} // namespace tamber
