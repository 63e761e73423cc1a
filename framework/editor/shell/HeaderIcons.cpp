/*
 * Builds the header bar's icons as open juce::Path outlines in 24-unit coordinates. They are made
 * of straight polylines, plus two cubic curves for undo and three circles for settings. Each call
 * returns a new path, and redo is derived from undo by mirroring it.
 */
#include "editor/shell/HeaderIcons.h"

#include <initializer_list>

namespace tamber
{
namespace
{
    // The first point starts a new sub-path and each later point extends it, so several calls on
    // one path give separate strokes, as the save and settings icons need. An empty list adds
    // nothing.
    void addPolyline (juce::Path& path, std::initializer_list<juce::Point<float>> points)
    {
        auto first = true;
        for (const auto& p : points)
        {
            if (first)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
            first = false;
        }
    }

    juce::Path polyline (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path path;
        addPolyline (path, points);
        return path;
    }
} // namespace

juce::Path chevronLeftIcon() { return polyline ({ { 15, 5 }, { 8, 12 }, { 15, 19 } }); }

juce::Path chevronRightIcon() { return polyline ({ { 9, 5 }, { 16, 12 }, { 9, 19 } }); }

juce::Path chevronDownIcon() { return polyline ({ { 6, 9 }, { 12, 15 }, { 18, 9 } }); }

juce::Path saveIcon()
{
    juce::Path path;
    addPolyline (path, { { 12, 4 }, { 12, 15 } });
    addPolyline (path, { { 7.5f, 10.5f }, { 12, 15 }, { 16.5f, 10.5f } });
    addPolyline (path, { { 4.5f, 15.5f }, { 4.5f, 19.5f }, { 19.5f, 19.5f }, { 19.5f, 15.5f } });
    return path;
}

juce::Path undoIcon()
{
    juce::Path path;
    addPolyline (path, { { 9, 5 }, { 4, 10 }, { 9, 15 } });
    path.startNewSubPath (4, 10);
    path.lineTo (14, 10);
    path.cubicTo (18, 10, 20.5f, 12.5f, 20.5f, 15);
    path.cubicTo (20.5f, 17.5f, 18, 20, 14, 20);
    path.lineTo (11, 20);
    return path;
}

juce::Path redoIcon()
{
    auto path = undoIcon();
    // Maps x to 24 - x: the -1 scale flips about x = 0 and the translation brings the shape back
    // onto the grid, so undo's arrow tip at (4, 10) lands at (20, 10).
    path.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f));
    return path;
}

juce::Path copyArrowIcon()
{
    juce::Path path;
    addPolyline (path, { { 4, 12 }, { 19, 12 } });
    addPolyline (path, { { 14, 7 }, { 19, 12 }, { 14, 17 } });
    return path;
}

juce::Path settingsIcon()
{
    juce::Path path;
    // Three slider tracks at y 7, 12 and 17, each running from x 4 to x 20.
    for (const auto y : { 7.0f, 12.0f, 17.0f })
        addPolyline (path, { { 4, y }, { 20, y } });
    // Knobs are 4-unit circles placed by their top-left corner, so each sits centred on a track:
    // (13, 5) is centred on (15, 7), (6, 10) on (8, 12) and (11, 15) on (13, 17).
    for (const auto& [x, y] : { std::pair { 13.0f, 5.0f }, { 6.0f, 10.0f }, { 11.0f, 15.0f } })
        path.addEllipse (x, y, 4.0f, 4.0f);
    return path;
}
} // namespace tamber
