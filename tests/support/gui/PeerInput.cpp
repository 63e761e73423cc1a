/*
 * OnDesktop keeps a component on the desktop for its lifetime; PeerInput feeds made-up input to a
 * window's peer. Every event first sets the process-wide modifier state and takes its time from
 * nextTime, which never falls behind the clock. press, drag and release keep heldButtons and
 * lastPosition, so the sequence a real mouse makes (a move to the point, then the button change)
 * is reproduced. The destructor clears the global modifiers.
 */
#include "PeerInput.h"

namespace tamber::test
{
OnDesktop::OnDesktop (juce::Component& componentToShow, int styleFlags)
    : component (componentToShow)
{
    component.addToDesktop (styleFlags);
    component.setVisible (true);
    pump (30);
}

OnDesktop::~OnDesktop()
{
    // A component that is already off the desktop is not removed a second time.
    if (component.isOnDesktop())
        component.removeFromDesktop();
}

PeerInput::PeerInput (juce::Component& windowToUse)
    : window (windowToUse)
    , time (juce::Time::currentTimeMillis())
{
    jassert (window.getPeer() != nullptr);
}

// Clearing the modifiers keeps keys held in one test from reaching the next.
PeerInput::~PeerInput() { juce::ModifierKeys::currentModifiers = {}; }

juce::ComponentPeer& PeerInput::peer() const
{
    auto* p = window.getPeer();
    jassert (p != nullptr);
    return *p;
}

juce::int64 PeerInput::nextTime (juce::int64 step)
{
    // For example, with time 1000 and step 20, a clock at 990 gives 1020 and a clock at 1100 gives
    // 1100.
    time = juce::jmax (time + step, juce::Time::currentTimeMillis());
    return time;
}

void PeerInput::send (juce::Point<float> position, juce::ModifierKeys buttonsHeld, juce::ModifierKeys keys)
{
    // Components read keyboard modifiers from the process-wide state, as the platform layer sets it.
    const auto mods = keys.withoutMouseButtons().withFlags (buttonsHeld.getRawFlags());
    juce::ModifierKeys::currentModifiers = mods;
    lastPosition = position;
    if (movesPointer)
        juce::Desktop::setMousePosition (window.localPointToGlobal (position).roundToInt());
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, nextTime());
}

void PeerInput::move (juce::Point<float> position, juce::ModifierKeys keys)
{
    heldButtons = {};
    send (position, {}, keys);
}

void PeerInput::press (juce::Point<float> position, juce::ModifierKeys keys, juce::ModifierKeys buttons)
{
    // A separate move comes first when the pointer is elsewhere or a button is down, so the button
    // goes down where the pointer already is.
    if (position != lastPosition || heldButtons.isAnyMouseButtonDown())
        send (position, {}, keys);
    // Only the mouse-button flags are kept, so the keyboard flags come from keys alone.
    heldButtons = buttons.withOnlyMouseButtons();
    send (position, heldButtons, keys);
}

void PeerInput::drag (juce::Point<float> position, juce::ModifierKeys keys)
{
    const auto from = lastPosition;
    // For example, from (0, 0) to (10, 0) the distance is 10, so there are three steps, at x 3.33,
    // 6.67 and 10; the last step lands exactly on the target.
    const auto steps = juce::jmax (1, (int) std::ceil (from.getDistanceFrom (position) / 4.0f));
    for (int i = 1; i <= steps; ++i)
        send (from + (position - from) * ((float) i / (float) steps), heldButtons, keys);
}

void PeerInput::release (juce::Point<float> position, juce::ModifierKeys keys)
{
    // Dragging first brings the pointer to the release point with the button still held.
    if (position != lastPosition)
        drag (position, keys);
    heldButtons = {};
    send (position, {}, keys);
}

void PeerInput::click (juce::Point<float> position, juce::ModifierKeys keys, juce::ModifierKeys buttons)
{
    // Moving time forward by twice the timeout keeps this press from pairing with an earlier
    // click.
    nextTime (2 * juce::MouseEvent::getDoubleClickTimeout());
    press (position, keys, buttons);
    release (position, keys);
}

void PeerInput::doubleClick (juce::Point<float> position, juce::ModifierKeys keys)
{
    click (position, keys);
    // Unless the clock has moved further, only the default 20 ms steps separate this press from
    // the first click.
    press (position, keys);
    release (position, keys);
}

void PeerInput::wheel (juce::Point<float> position, float deltaY, juce::ModifierKeys keys, float deltaX,
                       bool smooth)
{
    // Buttons held by an earlier press stay in the modifiers during the wheel event.
    juce::ModifierKeys::currentModifiers = keys.withoutMouseButtons().withFlags (heldButtons.getRawFlags());
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = smooth;
    details.isInertial = false;
    lastPosition = position;
    peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, nextTime(), details);
}

bool PeerInput::key (const juce::KeyPress& keyPress)
{
    juce::ModifierKeys::currentModifiers =
        keyPress.getModifiers().withoutMouseButtons().withFlags (heldButtons.getRawFlags());
    return peer().handleKeyPress (keyPress);
}
} // namespace tamber::test
