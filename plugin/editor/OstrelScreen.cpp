/*
 * Wires the band display's parts together. The constructor gives ScreenParameters two callbacks
 * that push threshold and crossover changes into ScreenGeometry and repaint; it hands geometry and
 * parameters to HandleInteraction, ScreenMeters and ScreenPainter; and it starts a FrameClock that
 * runs updateMeters each frame. Mouse events go to the handles first, and the screen then updates
 * the band selection, the cursor, the analyzer's hover line and the help text. Repaints are
 * requested through repaintUncovered, which subtracts coveredArea so that the part under the
 * plate's panel is left out. The mapping and hit-test methods forward to geometry.
 */
#include "editor/OstrelScreen.h"

#include "editor/BandNames.h"
#include "editor/paint/UiSettings.h"

namespace ostrel
{
OstrelScreen::OstrelScreen (OstrelProcessor& p)
    : analyzer (&p.inputFifo, &p.outputFifo)
    , processor (p)
    , parameters (
          p,
          [this] (int band, float db)
          {
              // Geometry is declared before parameters, so it already exists when these callbacks
              // can fire.
              geometry.setThreshold (band, db);
              repaintUncovered();
          },
          [this] (int crossover, float hz)
          {
              geometry.setCrossover (crossover, hz);
              repaintUncovered();
          })
    , handles (geometry, parameters)
    , meters (geometry, parameters)
    , painter (*this, geometry, parameters, meters, handles)
    , frameClock (*this, [this] (double t) { updateMeters (t); })
{
    // The screen promises to fill its whole area, so nothing behind it is painted first.
    setOpaque (true);
    analyzer.setShowGrid (false);
    analyzer.setCurveAlpha (0.45f);
    // The analyzer ignores the mouse, so every click and drag reaches the screen's handlers.
    analyzer.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (analyzer);

    parameters.sendInitialUpdate();
    updateHelpText();
}

OstrelScreen::~OstrelScreen()
{
    // A drag cut short by closing the window still ends its gesture for the host.
    handles.release();
}

// The kilohertz test runs before rounding, so 999.6 Hz reads "1000 Hz". At 1000 and above, values
// under 10 kHz get two decimals and the rest get one.
juce::String OstrelScreen::frequencyReadout (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

//==============================================================================
float OstrelScreen::xForHz (float hz) const { return geometry.xForHz (hz); }
float OstrelScreen::hzForX (float x) const { return geometry.hzForX (x); }
float OstrelScreen::yForDb (float db) const { return geometry.yForDb (db); }
float OstrelScreen::dbForY (float y) const { return geometry.dbForY (y); }
float OstrelScreen::bandEdgeX (int edge) const { return geometry.bandEdgeX (edge); }
int OstrelScreen::bandAtX (float x) const { return geometry.bandAtX (x); }
juce::Point<float> OstrelScreen::crossoverHandle (int crossover) const
{
    return geometry.crossoverHandle (crossover);
}
juce::Point<float> OstrelScreen::thresholdHandle (int band) const { return geometry.thresholdHandle (band); }

juce::Range<float> OstrelScreen::crossoverLimits (int i) const
{
    // Combines the crossover parameter's range with the limits set by the neighbouring crossovers
    // as geometry draws them.
    return geometry.crossoverLimits (i, parameters.crossoverRange (i));
}

OstrelScreen::Handle OstrelScreen::hitTestHandle (juce::Point<float> p) const
{
    return geometry.hitTestHandle (p);
}

float OstrelScreen::applyWheelSteps (float& carry, const juce::MouseWheelDetails& wheel, float value,
                                     juce::Range<float> limits,
                                     const std::function<float (float, int, bool)>& step, bool fine)
{
    return HandleInteraction::applyWheelSteps (carry, wheel, value, limits, step, fine);
}

//==============================================================================
void OstrelScreen::resized()
{
    const auto bounds = getLocalBounds();
    geometry.setBounds (bounds);
    analyzer.setBounds (bounds);
    // The analyzer's dB range is taken from geometry after setBounds, because that range may
    // depend on the new size.
    analyzer.setRanges (ScreenGeometry::minHz, ScreenGeometry::maxHz, geometry.getAnalyzerBottomDb(),
                        geometry.getAnalyzerTopDb());
    // Rebuilds the grid image now, so the next paint does not have to.
    painter.invalidateGrid();
    painter.prepareGrid();
}

void OstrelScreen::repaintUncovered()
{
    // Everything is painted afresh: the meters show what they hold now.
    meters.showCurrent();

    // Empty bounds leave the list empty, and then nothing is repainted.
    juce::RectangleList<int> all;
    if (! getLocalBounds().isEmpty())
        all.add (getLocalBounds());
    repaintUncovered (all);
}

void OstrelScreen::repaintUncovered (const juce::RectangleList<int>& area)
{
    // Fast path: with nothing covered and the whole screen requested, a single repaint is issued.
    if (coveredArea.isEmpty() && area.containsRectangle (getLocalBounds()))
    {
        repaint();
        return;
    }

    // Each covered rectangle is removed, and only what remains is invalidated.
    auto visible = area;
    for (const auto& r : coveredArea)
        visible.subtract (r);
    for (const auto& r : visible)
        repaint (r);
}

void OstrelScreen::updateHelpText()
{
    const auto h = handles.getActive();
    juce::String text;
    if (h.kind == HandleKind::crossover)
        text = "Crossover: drag the line or its circle sideways, wheel = a semitone, Shift = fine, "
               "double-click = default";
    else if (h.kind == HandleKind::threshold)
        text = juce::String (bandNames[h.index]) +
               " threshold: drag the line or its diamond, wheel = 1 dB, Shift = fine, double-click = default";
    else
        text = "Click a band to edit it below. Drag crossovers (circles) and thresholds (diamonds)";

    // mouseMove calls this often; an unchanged text neither resets the help nor calls
    // onHelpChanged.
    if (text == getProperties()[tamber::helpProperty].toString())
        return;
    tamber::setHelp (*this, text);
    if (onHelpChanged)
        onHelpChanged();
}

//==============================================================================
void OstrelScreen::mouseMove (const juce::MouseEvent& e)
{
    // Help and repaint follow only when moveTo reports a change.
    if (handles.moveTo (e.position))
    {
        updateHelpText();
        repaintUncovered();
    }

    const auto h = handles.getHover();
    setMouseCursor (h.kind == HandleKind::crossover   ? juce::MouseCursor::LeftRightResizeCursor
                    : h.kind == HandleKind::threshold ? juce::MouseCursor::UpDownResizeCursor
                                                      : juce::MouseCursor::PointingHandCursor);

    const auto plotArea = geometry.getPlotArea();
    // A half-open test, so a point on the plot area's right or bottom edge counts as outside.
    const auto inside = e.position.x >= plotArea.getX() && e.position.x < plotArea.getRight() &&
                        e.position.y >= plotArea.getY() && e.position.y < plotArea.getBottom();
    // The analyzer's hover line appears only over the plot and never while a handle is hovered; x
    // is converted into the analyzer's coordinates.
    if (h.kind == HandleKind::none && inside)
        analyzer.setHoverX (e.position.x - (float) analyzer.getX());
    else
        analyzer.setHoverX (std::nullopt);
}

void OstrelScreen::mouseExit (const juce::MouseEvent&)
{
    if (handles.leave())
    {
        updateHelpText();
        repaintUncovered();
    }
    analyzer.setHoverX (std::nullopt);
}

void OstrelScreen::mouseDown (const juce::MouseEvent& e)
{
    // Right clicks are ignored, and so are further presses while a drag is running.
    if (e.mods.isRightButtonDown() || handles.isDragging())
        return;

    analyzer.setHoverX (std::nullopt);
    const auto pressed = handles.press (e.position);

    // A press on a crossover never changes the selection.
    if (pressed.kind != HandleKind::crossover)
    {
        // A threshold handle selects its own band; anywhere else selects the column under the
        // press.
        const auto band = pressed.kind == HandleKind::threshold ? pressed.index : bandAtX (e.position.x);
        if (band != selectedBand)
        {
            selectedBand = band;
            repaintUncovered();
            if (onBandChange)
                onBandChange (band);
        }
    }

    updateHelpText();
}

void OstrelScreen::mouseDrag (const juce::MouseEvent& e)
{
    handles.dragTo (e.position, e.mods.isShiftDown());
}

void OstrelScreen::mouseUp (const juce::MouseEvent& e)
{
    handles.release();
    // Re-runs the hover logic at the release point, so the cursor, the hover and the analyzer line
    // match what now lies under the mouse.
    mouseMove (e);
    updateHelpText();
}

void OstrelScreen::mouseDoubleClick (const juce::MouseEvent& e) { handles.resetToDefault (e.position); }

void OstrelScreen::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    handles.turnWheel (e.position, wheel, e.mods.isShiftDown());
}

//==============================================================================
void OstrelScreen::updateMeters (double timestampSeconds)
{
    // dt is the time since the previous frame, so smoothing follows real time rather than the
    // frame rate.
    const auto dt = frameDelta.next (timestampSeconds);
    for (int i = 0; i < numBands; ++i)
        meters.advance (i, processor.gainReductionDb[i].load (std::memory_order_relaxed),
                        processor.bandLevelDb[i].load (std::memory_order_relaxed), dt);

    // After a switch change the whole uncovered screen is repainted and the check for moved meters
    // is skipped for this frame.
    if (meters.takeSwitchChange())
    {
        repaintUncovered();
        return;
    }

    // Otherwise only the rectangles whose meters moved are repainted.
    const auto moved = meters.takeMoved (getLocalBounds());
    if (! moved.isEmpty())
        repaintUncovered (moved);
}

//==============================================================================
void OstrelScreen::paint (juce::Graphics& g) { painter.paint (g); }

// Drawn after the analyzer child, so this layer appears over the spectrum.
void OstrelScreen::paintOverChildren (juce::Graphics& g) { painter.paintOverChildren (g); }
} // namespace ostrel
