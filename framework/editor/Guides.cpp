/*
 * Draws the editor's guide lines: dashed and dotted strokes in the guide colour at a caller-chosen
 * alpha, and one-pixel-wide grid columns in a fixed pale colour at 10% alpha.
 */
#include "editor/Guides.h"

#include "editor/Colours.h"

namespace tamber
{
void drawDashedGuide (juce::Graphics& g, juce::Line<float> line, float alpha, float dashLength,
                      float gapLength)
{
    const float pattern[] = { dashLength, gapLength };
    g.setColour (colours::guide.withAlpha (alpha));
    // The two-entry pattern alternates dash and gap along a 1.2 px stroke, starting with a dash.
    g.drawDashedLine (line, pattern, 2, 1.2f, 0);
}

void drawDottedGuide (juce::Graphics& g, juce::Line<float> line, float alpha)
{
    // A 1 px mark every 6 px along the line.
    const float pattern[] = { 1.0f, 5.0f };
    g.setColour (colours::guide.withAlpha (alpha));
    g.drawDashedLine (line, pattern, 2, 1.0f, 0);
}

void drawGridLine (juce::Graphics& g, float x, float top, float bottom)
{
    g.setColour (juce::Colour ((juce::uint8) 237, (juce::uint8) 237, (juce::uint8) 241).withAlpha (0.1f));
    // One pixel wide, from top down to bottom.
    g.fillRect (juce::Rectangle<float> (x, top, 1.0f, bottom - top));
}
} // namespace tamber
