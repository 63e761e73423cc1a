#include "editor/paint/CachedDropShadow.h"

#include "editor/paint/DropShadowBlur.h"

namespace tamber
{
CachedDropShadow::CachedDropShadow (juce::Colour colour, int radius, juce::Point<int> offset)
    : shadow (colour, radius, offset)
{
}

void CachedDropShadow::drawForPath (juce::Graphics& g, const juce::Path& path)
{
    const auto bounds = path.getBounds();
    if (! mask.isValid() || bounds != pathBounds)
    {
        // The area DropShadow renders on when the clip reaches all of it. DropShadow itself renders the
        // mask: the blurred path in white over nothing is the mask's alpha.
        pathBounds = bounds;
        area = (bounds.getSmallestIntegerContainer() + shadow.offset).expanded (shadow.radius + 1);
        mask = juce::Image (juce::Image::SingleChannel, juce::jmax (1, area.getWidth()),
                            juce::jmax (1, area.getHeight()), true);
        juce::Graphics mg (mask);
        mg.setOrigin (-area.getPosition());
        drawDropShadow (mg, juce::DropShadow (juce::Colours::white, shadow.radius, shadow.offset), path);
        ++renders;
    }

    if (area.getWidth() > 2 && area.getHeight() > 2)
    {
        g.setColour (shadow.colour);
        g.drawImageAt (mask, area.getX(), area.getY(), true);
    }
}
} // namespace tamber
