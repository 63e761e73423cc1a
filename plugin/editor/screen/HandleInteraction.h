#pragma once

#include "editor/screen/ScreenGeometry.h"
#include "editor/screen/ScreenHandle.h"
#include "editor/screen/ScreenParameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostrel
{
/** The band display's handles under the mouse: the one it is over, the one it drags and the wheel's
    leftover fractions. A drag is one gesture on the handle's parameter, relative from event to event
    (Shift moves 0.15 as far); a wheel event or a double-click is one complete gesture. Crossovers stay
    within their limits, thresholds within their parameters' ranges. While a control's drag holds a
    handle's parameter, no other press, wheel or double-click sets it. */
class HandleInteraction
{
public:
    HandleInteraction (const ScreenGeometry& geometry, ScreenParameters& parameters);

    ScreenHandle getHover() const noexcept { return hover; }
    ScreenHandle getDrag() const noexcept { return drag; }
    bool isDragging() const noexcept { return drag.kind != ScreenHandle::Kind::none; }
    /** The handle whose help text and readout show: the dragged one, else the one under the mouse. */
    ScreenHandle getActive() const noexcept { return isDragging() ? drag : hover; }

    /** The mouse is at p; true when another handle lies under it now. */
    bool moveTo (juce::Point<float> p);
    /** The mouse left the screen; true when that let go of the handle under it (never during a drag). */
    bool leave();
    /** A press at p: returns the handle hit, whose drag and gesture begin (unless another control's
        drag holds its parameter). */
    ScreenHandle press (juce::Point<float> p);
    void dragTo (juce::Point<float> p, bool withShift);
    /** Ends the drag's gesture, if a drag is open. */
    void release();
    /** Sets the handle at p to its parameter's default. */
    void resetToDefault (juce::Point<float> p);
    /** Steps the crossover under p, or the threshold under p or of the band under p. */
    void turnWheel (juce::Point<float> p, const juce::MouseWheelDetails& wheel, bool fine);

    /** Steps the value by the wheel's movement in notches, carrying fractions to the next event. */
    static float applyWheelSteps (float& carry, const juce::MouseWheelDetails& wheel, float value,
                                  juce::Range<float> limits,
                                  const std::function<float (float value, int steps, bool fine)>& step,
                                  bool fine);

private:
    juce::Range<float> crossoverLimits (int i) const;

    const ScreenGeometry& geometry;
    ScreenParameters& parameters;
    ScreenHandle hover, drag;
    float dragStartPos = 0.0f;   // y for a threshold, x for a crossover, at the last drag step
    float dragStartValue = 0.0f; // dB for a threshold, the virtual handle's x for a crossover
    bool mouseInside = false;
    float thresholdWheelCarry = 0.0f;
    float crossoverWheelCarry = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (HandleInteraction)
};
} // namespace ostrel
