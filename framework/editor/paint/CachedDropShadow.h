#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber
{
/** juce::DropShadow::drawForPath with its blurred mask kept from one paint to the next: JUCE renders and
    blurs the path on every paint; this renders it again only when the path's bounds change. The mask
    covers the whole shadow, as JUCE's does when the clip reaches all of it. Message thread only.
*/
class CachedDropShadow
{
public:
    CachedDropShadow (juce::Colour colour, int radius, juce::Point<int> offset);

    /** Draws the shadow of the path. Paths with the same bounds must be the same shape. */
    void drawForPath (juce::Graphics& g, const juce::Path& path);

    /** How many times a mask has been rendered. */
    int getRenderCount() const noexcept { return renders; }

private:
    const juce::DropShadow shadow;
    juce::Rectangle<float> pathBounds;
    juce::Rectangle<int> area;
    juce::Image mask;
    int renders = 0;
};
} // namespace tamber
