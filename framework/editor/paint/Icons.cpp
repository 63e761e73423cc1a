/*
 * Icons are open or closed paths drawn in a 24-unit square, and drawIcon fits that square into any
 * box and strokes it.
 */
#include "editor/paint/Icons.h"

namespace tamber
{
void drawIcon (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> box, juce::Colour colour,
               float strokeWidth)
{
    // One uniform scale from the shorter side keeps icons square: a 48 by 32 box gives s = 32 /
    // 24, and the 12 x s offsets put the grid's centre on the box's centre.
    const auto s = juce::jmin (box.getWidth(), box.getHeight()) / 24.0f;
    const auto transform = juce::AffineTransform::scale (s).translated (box.getCentreX() - 12.0f * s,
                                                                        box.getCentreY() - 12.0f * s);
    g.setColour (colour);
    g.strokePath (
        icon, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
        transform);
}

juce::Path powerIcon()
{
    // The arc spans from 0.6981317 to 5.5850534 radians, symmetric about 12 o'clock, leaving an
    // opening at the top; its top would lie at 13 - 7.5 = 5.5, and the stem from 3.5 to 11.5 runs
    // down through that opening.
    auto path = makeArcPath ({ 12.0f, 13.0f }, 7.5f, 0.6981317f, 5.5850534f);
    path.startNewSubPath (12.0f, 3.5f);
    path.lineTo (12.0f, 11.5f);
    return path;
}

juce::Path emblemIcon()
{
    juce::Path path;
    path.startNewSubPath (6.0f, 7.0f);
    for (const auto& [x, y] : { std::pair { 20.5f, 7.0f },
                                { 20.5f, 10.0f },
                                { 16.0f, 11.5f },
                                { 15.0f, 15.0f },
                                { 18.0f, 17.0f },
                                { 18.0f, 19.0f },
                                { 6.5f, 19.0f },
                                { 6.5f, 17.0f },
                                { 9.5f, 15.0f },
                                { 8.5f, 11.5f } })
        path.lineTo (x, y);
    path.quadraticTo (4.0f, 11.0f, 2.0f, 8.2f);
    path.quadraticTo (3.5f, 7.0f, 6.0f, 7.0f);
    path.closeSubPath();

    // Two open subpaths crossing at (20, 2.8) add a small plus sign beside the outline; they show
    // only when stroked.
    path.startNewSubPath (20.0f, 1.2f);
    path.lineTo (20.0f, 4.4f);
    path.startNewSubPath (18.4f, 2.8f);
    path.lineTo (21.6f, 2.8f);
    return path;
}

juce::Path makeArcPath (juce::Point<float> centre, float radius, float startAngle, float endAngle)
{
    juce::Path path;
    // Passing true starts the arc as a new subpath, so it never joins anything already in the
    // path.
    path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, endAngle, true);
    return path;
}
} // namespace tamber
