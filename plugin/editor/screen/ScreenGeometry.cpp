/*
 * Maps frequency to x on a log scale and dB to y, and finds the handle under a point, for the band
 * display. It works from the bounds given to setBounds and the values fed through setThreshold and
 * setCrossover.
 */
#include "editor/screen/ScreenGeometry.h"

#include "editor/paint/Layout.h"

#include <cmath>

namespace ostrel
{
namespace
{
    constexpr float crossoverSpacing = 1.26f;
    constexpr float handleRadius = 11.0f;
} // namespace

void ScreenGeometry::setBounds (juce::Rectangle<int> bounds)
{
    plotArea = bounds.toFloat();

    // The plate lays its panel out with the same call.
    plateTop = (float) tamber::layoutRow (bounds, { 702.0f }, 166.0f, 18.0f).front().getY();

    // The analyzer's 0 dB lies 30 px below the top; its full height shows 96 / 1.05 dB.
    const auto h = (float) bounds.getHeight();
    // b is pixels per dB: for a height of 300, b = 3.28125, so the top reads about +9.1 dB and the
    // bottom about -82.3 dB.
    const auto b = h * 1.05f / 96.0f;
    analyzerTopDb = 30.0f / b;
    analyzerBottomDb = -(h - 30.0f) / b;
}

void ScreenGeometry::setCrossover (int crossover, float hz)
{
    crossoverRawHz[(size_t) crossover] = hz;
    // Each drawn crossover is pushed up to at least 1.26 times the one below it: raw 100, 110 and
    // 500 Hz are drawn as 100, 126 and 500.
    crossoverHz[0] = crossoverRawHz[0];
    for (size_t j = 1; j < crossoverHz.size(); ++j)
        crossoverHz[j] = juce::jmax (crossoverHz[j - 1] * crossoverSpacing, crossoverRawHz[j]);
}

float ScreenGeometry::xForHz (float hz) const
{
    // 20 Hz falls on the left edge and 20 kHz on the right, so about 632 Hz falls in the middle.
    return plotArea.getX() + plotArea.getWidth() * std::log (hz / minHz) / std::log (maxHz / minHz);
}

float ScreenGeometry::hzForX (float x) const
{
    return minHz * std::pow (maxHz / minHz, (x - plotArea.getX()) / plotArea.getWidth());
}

// 0 dB sits at y 132 and -60 dB at plateTop - 10; dbForY is the inverse.
float ScreenGeometry::yForDb (float db) const { return 132.0f - db / 60.0f * (plateTop - 142.0f); }

float ScreenGeometry::dbForY (float y) const { return -(y - 132.0f) / (plateTop - 142.0f) * 60.0f; }

float ScreenGeometry::bandEdgeX (int edge) const
{
    if (edge <= 0)
        return plotArea.getX();
    if (edge >= 4)
        return plotArea.getRight();
    return xForHz (crossoverHz[(size_t) (edge - 1)]);
}

int ScreenGeometry::bandAtX (float x) const
{
    // Returns the highest band whose left edge is at or left of x; anything left of the first
    // crossover is band 0.
    for (int band = 3; band >= 1; --band)
        if (bandEdgeX (band) <= x)
            return band;
    return 0;
}

juce::Point<float> ScreenGeometry::crossoverHandle (int crossover) const
{
    return { xForHz (crossoverHz[(size_t) crossover]), circleHeight * plotArea.getHeight() };
}

juce::Point<float> ScreenGeometry::thresholdHandle (int band) const
{
    const auto left = bandEdgeX (band), right = bandEdgeX (band + 1);
    // 18 px inside the band's right edge, or at its centre when the band is narrower than 36 px.
    return { juce::jmax (right - 18.0f, (left + right) / 2.0f), yForDb (thresholdDb[(size_t) band]) };
}

juce::Range<float> ScreenGeometry::crossoverLimits (int i, juce::Range<float> range) const
{
    // Only a crossover with a lower neighbour (index 1 and up) or an upper one (index 1 and below)
    // is held a factor 1.26 away from that neighbour.
    const auto lo = i >= 1 ? juce::jmax (crossoverHz[(size_t) (i - 1)] * crossoverSpacing, range.getStart())
                           : range.getStart();
    const auto hi = i <= 1 ? juce::jmin (crossoverHz[(size_t) (i + 1)] / crossoverSpacing, range.getEnd())
                           : range.getEnd();
    return lo <= hi ? juce::Range<float> (lo, hi) : range;
}

ScreenHandle ScreenGeometry::hitTestHandle (juce::Point<float> p) const
{
    using Kind = ScreenHandle::Kind;

    // Circles are tested before diamonds, so where they overlap the crossover wins.
    for (int i = 0; i < numCrossovers; ++i)
        if (p.getDistanceFrom (crossoverHandle (i)) < handleRadius)
            return { Kind::crossover, i };

    for (int band = 0; band < numBands; ++band)
        if (p.getDistanceFrom (thresholdHandle (band)) < handleRadius)
            return { Kind::threshold, band };

    const auto b = bandAtX (p.x);
    // The threshold line of the band under p counts when p lies 4 px inside the band's edges and
    // within 6 px of the line's y.
    if (bandEdgeX (b) + 4.0f <= p.x && p.x <= bandEdgeX (b + 1) - 4.0f &&
        std::abs (p.y - yForDb (thresholdDb[(size_t) b])) < 6.0f)
        return { Kind::threshold, b };

    // The same span from 8 px down to 26 px above the plot bottom that paintHandles draws, ±6 px.
    for (int j = 0; j < numCrossovers; ++j)
        if (std::abs (p.x - xForHz (crossoverHz[(size_t) j])) < 6.0f && 8.0f <= p.y &&
            p.y <= plotArea.getBottom() - 26.0f)
            return { Kind::crossover, j };

    return {};
}
} // namespace ostrel
