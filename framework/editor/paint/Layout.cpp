/*
 * Layout helpers: layoutRow places design-sized boxes at 0.8 scale in a centred row near the
 * bounds' bottom, and addCrossShape adds a rectangle with its corners cut as two overlapping
 * rectangles.
 */
#include "editor/paint/Layout.h"

#include <numeric>

namespace tamber
{
std::vector<juce::Rectangle<int>> layoutRow (juce::Rectangle<int> bounds, const std::vector<float>& widths,
                                             float height, float gap)
{
    const auto total =
        std::accumulate (widths.begin(), widths.end(), 0.0f) + gap * (float) ((int) widths.size() - 1);
    // Starts half the scaled row left of centre: widths {100, 50} with gap 10 give total 160, so
    // the row is 128 wide and starts 64 left of centre.
    auto x = (float) (bounds.getX() + bounds.getWidth() / 2) - 0.4f * total;
    const auto y = (float) bounds.getBottom() - 24.0f - 0.8f * height;

    std::vector<juce::Rectangle<int>> boxes;
    boxes.reserve (widths.size());
    for (const auto w : widths)
    {
        boxes.emplace_back (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (0.8f * w),
                            juce::roundToInt (0.8f * height));
        x += 0.8f * (w + gap);
    }
    return boxes;
}

void addCrossShape (juce::RectangleList<int>& list, juce::Rectangle<int> r)
{
    // A side shorter than 2 x c gives a zero-sized strip rather than a negative one.
    const auto c = r.getWidth() < 120 ? 10 : 15;
    list.add ({ r.getX() + c, r.getY(), juce::jmax (r.getWidth() - 2 * c, 0), r.getHeight() });
    list.add ({ r.getX(), r.getY() + c, r.getWidth(), juce::jmax (r.getHeight() - 2 * c, 0) });
}
} // namespace tamber
