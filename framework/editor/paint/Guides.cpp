#include "editor/paint/Guides.h"

#include "editor/paint/Colours.h"

#include <cmath>

namespace tamber
{
namespace
{
    /** juce::Graphics::drawDashedLine starting with a dash, its dashes filled as one path: one edge table
        for the line instead of one per dash. Dashes that never share a pixel cover the same pixels
        either way, so gaps narrower than two device pixels take JUCE's own dash by dash.
    */
    void drawDashes (juce::Graphics& g, juce::Line<float> line, float dash, float gap, float thickness)
    {
        const float pattern[] = { dash, gap };
        if (gap * g.getInternalContext().getPhysicalPixelScaleFactor() < 2.0f)
        {
            g.drawDashedLine (line, pattern, 2, thickness, 0);
            return;
        }

        const auto extent =
            juce::Rectangle<float> (line.getStart(), line.getEnd()).expanded (thickness + 1.0f);
        if (! g.clipRegionIntersects (extent.getSmallestIntegerContainer()))
            return;

        // The dash positions exactly as drawDashedLine computes them.
        const juce::Point<double> delta ((line.getEnd() - line.getStart()).toDouble());
        const auto totalLength = delta.getDistanceFromOrigin();
        if (totalLength < 0.1)
            return;

        const auto onePixelAlpha = 1.0 / totalLength;
        juce::Path dashes;
        auto n = 0;
        for (double alpha = 0.0; alpha < 1.0;)
        {
            const auto lastAlpha = alpha;
            alpha += pattern[n] * onePixelAlpha;
            n = (n + 1) % 2;
            if ((n & 1) != 0)
                dashes.addLineSegment ({ line.getStart() + (delta * lastAlpha).toFloat(),
                                         line.getStart() + (delta * juce::jmin (1.0, alpha)).toFloat() },
                                       thickness);
        }
        g.fillPath (dashes);
    }
} // namespace

void drawDashedGuide (juce::Graphics& g, juce::Line<float> line, float alpha, float dashLength,
                      float gapLength)
{
    g.setColour (colours::guide.withAlpha (alpha));
    drawDashes (g, line, dashLength, gapLength, 1.2f);
}

void drawDottedGuide (juce::Graphics& g, juce::Line<float> line, float alpha)
{
    g.setColour (colours::guide.withAlpha (alpha));
    drawDashes (g, line, 1.0f, 5.0f, 1.0f);
}

void drawGridLine (juce::Graphics& g, float x, float top, float bottom)
{
    g.setColour (juce::Colour ((juce::uint8) 237, (juce::uint8) 237, (juce::uint8) 241).withAlpha (0.1f));
    g.fillRect (juce::Rectangle<float> (x, top, 1.0f, bottom - top));
}
} // namespace tamber
