/*
 * Turns mouse events on the band display into hover, drags and wheel steps, finding handles
 * through ScreenGeometry and writing values through ScreenParameters' attachments. A drag is
 * press, any number of dragTo calls, then release, which ends the gesture that press began; dragTo
 * and release do nothing without an open drag. Each wheel turn and double-click writes one
 * complete gesture. Each kind of handle keeps its own wheel fraction, cleared when the other kind
 * is turned.
 */
#include "editor/screen/HandleInteraction.h"

#include "widgets/WheelSteps.h"

#include <cmath>

namespace ostrel
{
namespace
{
    using Kind = ScreenHandle::Kind;
} // namespace

HandleInteraction::HandleInteraction (const ScreenGeometry& g, ScreenParameters& p)
    : geometry (g)
    , parameters (p)
{
}

juce::Range<float> HandleInteraction::crossoverLimits (int i) const
{
    return geometry.crossoverLimits (i, parameters.crossoverRange (i));
}

// True only when the hovered handle changed, so a move within one handle asks for no repaint.
bool HandleInteraction::moveTo (juce::Point<float> p)
{
    mouseInside = true;
    const auto h = geometry.hitTestHandle (p);
    if (h == hover)
        return false;
    hover = h;
    return true;
}

bool HandleInteraction::leave()
{
    mouseInside = false;
    if (isDragging() || hover == ScreenHandle {})
        return false;
    hover = {};
    return true;
}

ScreenHandle HandleInteraction::press (juce::Point<float> p)
{
    const auto hit = geometry.hitTestHandle (p);
    drag = hit;

    // A drag is tracked in the dimension its handle moves: dB for a threshold, and the drawn
    // crossover's pixel x for a crossover, so mouse motion maps evenly onto the log frequency
    // scale.
    if (drag.kind == Kind::threshold)
    {
        dragStartPos = p.y;
        dragStartValue = geometry.getThresholdDb (drag.index);
    }
    else if (drag.kind == Kind::crossover)
    {
        dragStartPos = p.x;
        dragStartValue = geometry.xForHz (geometry.getDrawnCrossoverHz (drag.index));
    }

    // While another control's drag holds the parameter, this press drags nothing.
    if (drag.kind != Kind::none && ! parameters.attachmentOf (drag).beginGesture())
        drag = {};
    // The hit is returned even when the gesture was refused and drag was cleared.
    return hit;
}

void HandleInteraction::dragTo (juce::Point<float> p, bool withShift)
{
    const auto fine = withShift ? 0.15f : 1.0f;

    if (drag.kind == Kind::threshold)
    {
        const auto& range = parameters.thresholdParameter (drag.index).getNormalisableRange();
        // Relative to the previous event rather than the press: with Shift, a move worth 10 dB
        // changes the threshold by 1.5 dB, and the start point moves on at each event.
        const auto v = range.getRange().clipValue (
            dragStartValue + fine * (geometry.dbForY (p.y) - geometry.dbForY (dragStartPos)));
        dragStartValue = v;
        dragStartPos = p.y;
        parameters.attachmentOf (drag).setValueAsPartOfGesture (v);
    }
    else if (drag.kind == Kind::crossover)
    {
        // The virtual handle keeps moving past a limit: after an overshoot the mouse must come
        // back to the limit before the frequency moves again.
        const auto x = dragStartValue + fine * (p.x - dragStartPos);
        // The unclipped x is kept; only the frequency sent to the parameter is clipped.
        dragStartValue = x;
        dragStartPos = p.x;
        parameters.attachmentOf (drag).setValueAsPartOfGesture (
            crossoverLimits (drag.index).clipValue (geometry.hzForX (x)));
    }
}

void HandleInteraction::release()
{
    if (! isDragging())
        return;
    // The drag is cleared before endGesture, so isDragging is already false while the gesture
    // ends.
    const auto ended = drag;
    drag = {};
    parameters.attachmentOf (ended).endGesture();
}

void HandleInteraction::resetToDefault (juce::Point<float> p)
{
    const auto h = geometry.hitTestHandle (p);
    if (h.kind == Kind::threshold)
    {
        auto& parameter = parameters.thresholdParameter (h.index);
        parameters.attachmentOf (h).setValueAsCompleteGesture (
            parameter.convertFrom0to1 (parameter.getDefaultValue()));
    }
    else if (h.kind == Kind::crossover)
    {
        auto& parameter = parameters.crossoverParameter (h.index);
        // The default is clipped as well, so it cannot cross a drawn neighbour.
        parameters.attachmentOf (h).setValueAsCompleteGesture (
            crossoverLimits (h.index).clipValue (parameter.convertFrom0to1 (parameter.getDefaultValue())));
    }
}

void HandleInteraction::turnWheel (juce::Point<float> p, const juce::MouseWheelDetails& wheel, bool fine)
{
    // A wheel turned while a drag is open would nest a gesture inside the drag's.
    if (isDragging())
        return;

    const auto h = geometry.hitTestHandle (p);

    if (h.kind == Kind::crossover)
    {
        thresholdWheelCarry = 0.0f;
        const auto current = geometry.getDrawnCrossoverHz (h.index);
        const auto limits = crossoverLimits (h.index);
        // Twelve steps an octave, sixty when fine: one notch up from 1000 Hz gives about 1059.5
        // Hz.
        const auto v = applyWheelSteps (
            crossoverWheelCarry, wheel, current, limits,
            [] (float value, int steps, bool isFine)
            { return value * std::pow (2.0f, (float) steps / (isFine ? 60.0f : 12.0f)); },
            fine);
        // A wheel turned against a limit leaves the value unchanged and writes no gesture.
        if (v != current)
            parameters.attachmentOf (h).setValueAsCompleteGesture (limits.clipValue (v));
        return;
    }

    // Anywhere off a crossover handle, empty space included, the wheel steps the threshold of the
    // band under x.
    const auto band = h.kind == Kind::threshold ? h.index : geometry.bandAtX (p.x);
    crossoverWheelCarry = 0.0f;
    const auto current = geometry.getThresholdDb (band);
    const auto& range = parameters.thresholdParameter (band).getNormalisableRange();
    // Steps of 1 dB, or 0.2 dB when fine.
    const auto linear = tamber::wheel::linear (1.0f);
    const auto v = applyWheelSteps (thresholdWheelCarry, wheel, current, range.getRange(), linear, fine);
    if (v != current)
        parameters.attachmentOf ({ Kind::threshold, band }).setValueAsCompleteGesture (v);
}

float HandleInteraction::applyWheelSteps (float& carry, const juce::MouseWheelDetails& wheel, float value,
                                          juce::Range<float> limits,
                                          const std::function<float (float, int, bool)>& step, bool fine)
{
    // The vertical delta wins; a purely horizontal scroll uses deltaX.
    auto a = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        a = -a;
    if (a == 0.0f)
        return value;

    // Whole notches of this platform's wheel; the fraction carries to the next event.
    const auto n = tamber::wheel::takeNotches (a, carry);
    // One step per notch, each clipped, so n = -3 moves three steps down and stops at the lower
    // limit.
    for (int k = 0; k < std::abs (n); ++k)
        value = limits.clipValue (step (value, n > 0 ? 1 : -1, fine));
    return value;
}
} // namespace ostrel
