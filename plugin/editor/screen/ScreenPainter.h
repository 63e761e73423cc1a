#pragma once

#include "editor/paint/DeviceLayer.h"
#include "editor/paint/PhysicalPixelCopy.h"
#include "editor/platform/BackgroundRenders.h"
#include "editor/screen/HandleInteraction.h"
#include "editor/screen/LabelFonts.h"
#include "editor/screen/ScreenGeometry.h"
#include "editor/screen/ScreenMeters.h"
#include "editor/screen/ScreenParameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ostrel
{
class OstrelScreen;

/** Paints the band display. Under the analyzer: the grid, rendered once into an image at the physical
    pixel scale, with the selected band's highlight, both kept in a device layer. Over it: the other
    bands dimmed, the band labels with their gain-reduction bars and status lines, the threshold and
    crossover lines, the level ticks, the handles and the readout of the handle in use. Draws the
    meters as they were last shown (ScreenMeters::getShown). */
class ScreenPainter
{
public:
    ScreenPainter (const OstrelScreen& screen, const ScreenGeometry& geometry,
                   const ScreenParameters& parameters, const ScreenMeters& meters,
                   const HandleInteraction& handles);

    void paint (juce::Graphics& g);
    void paintOverChildren (juce::Graphics& g);

    /** Renders the grid again at the next paint. */
    void invalidateGrid() { gridCacheKey = {}; }
    /** While the screen is not yet showing, starts rendering the grid's backdrop on a worker thread for
        the size it has now, unless this process has that grid already. */
    void prepareGrid();
    const juce::Image& getGridCache() const { return gridCache; }

private:
    void paintGrid (float scale);
    /** The grid image with its backdrop: the one prepared for the scale and size, else rendered now. */
    juce::Image takeBackdrop (float scale);
    /** The key of the grid rendered in this process for the inputs and the current skin. */
    static juce::String renderedGridKey (const juce::String& gridKey);
    /** The bands other than the selected one, darkened. */
    void paintDimming (juce::Graphics& g);
    void paintBandLabels (juce::Graphics& g);
    void paintHandles (juce::Graphics& g);
    /** The value of the handle in use (the dragged one, else the one under the mouse) beside it. */
    void paintHandleReadout (juce::Graphics& g);
    void drawThresholdDiamond (juce::Graphics& g, juce::Point<float> centre, bool selected, bool hot);
    void drawLabel (juce::Graphics& g, const juce::String& text, float x, float y, float alpha, float size,
                    int justification, int weight, float minX, float maxX);
    /** Where drawLabel puts the line: from its left edge to its width, its ascent above the baseline
        y to its descent below it (before the position is rounded to whole pixels). */
    juce::Rectangle<float> labelArea (const juce::String& text, float x, float y, float size,
                                      int justification, int weight, float minX, float maxX) const;

    const OstrelScreen& screen;
    const ScreenGeometry& geometry;
    const ScreenParameters& parameters;
    const ScreenMeters& meters;
    const HandleInteraction& handles;
    // What the grid is rendered for, and the texts of the keys built from it.
    struct GridInputs
    {
        int width = -1, height = -1;
        float scale = 0.0f, range = 0.0f;

        bool operator!= (const GridInputs& other) const
        {
            return width != other.width || height != other.height || scale != other.scale ||
                   range != other.range;
        }
    };
    static juce::String gridKeyFor (const GridInputs& inputs);

    /** The grid's backdrop rendered ahead, and what for. */
    struct PreparedBackdrop
    {
        juce::Rectangle<float> area; // the plot area
        float scale = 0.0f;
        tamber::PreparedImage image;

        bool isFor (juce::Rectangle<float> plotArea, float paintScale) const
        {
            return image.isValid() && area == plotArea && scale == paintScale;
        }
    };

    juce::Image gridCache;
    juce::String gridCacheKey;
    PreparedBackdrop preparedBackdrop;
    GridInputs gridInputs;
    juce::String gridKey, baseKey;
    float baseLeft = 0.0f, baseRight = 0.0f;
    std::shared_ptr<tamber::PhysicalPixelCopy> gridCopy; // the grid as it lands on the device's pixels
    tamber::DeviceLayer base;                            // the grid with the selected band's highlight
    LabelFonts labelFonts;

    JUCE_DECLARE_NON_COPYABLE (ScreenPainter)
};
} // namespace ostrel
