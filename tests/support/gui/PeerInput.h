#pragma once

#include "MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber::test
{
/** Shows a component in a desktop window of its own at its current bounds while it lives, so that it
    has a peer, is showing and can take the keyboard focus. Removes it from the desktop on destruction.
*/
class OnDesktop
{
public:
    explicit OnDesktop (juce::Component& component, int styleFlags = 0);
    ~OnDesktop();

    OnDesktop (const OnDesktop&) = delete;
    OnDesktop& operator= (const OnDesktop&) = delete;

private:
    juce::Component& component;
};

/** Mouse, wheel and key input sent through a desktop window's peer, as the windowing system sends
    it: hit tests, mouse listeners (global ones too), focus, modal state and double-click detection
    all run as in a host. Positions are in the window's own (peer) coordinates.

    Event times are made up: each event is 20 ms after the previous one, and a press counts as a
    double-click only through doubleClick(). Keyboard modifiers (Shift, Ctrl, Alt) are those of the
    last call that took them; they stay set until given again.
*/
class PeerInput
{
public:
    explicit PeerInput (juce::Component& window);
    ~PeerInput();

    /** The mouse moves (no button held) to the position. */
    void move (juce::Point<float> position, juce::ModifierKeys keys = {});

    /** The given button goes down at the position (the left button unless `buttons` names another). */
    void press (juce::Point<float> position, juce::ModifierKeys keys = {},
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

    /** The mouse moves with the pressed button held, to the position (in steps of at most 4 px). */
    void drag (juce::Point<float> position, juce::ModifierKeys keys = {});

    /** The pressed button goes up at the position. */
    void release (juce::Point<float> position, juce::ModifierKeys keys = {});

    /** Press and release at the position, long enough after any earlier click not to pair with it. */
    void click (juce::Point<float> position, juce::ModifierKeys keys = {},
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

    /** Two clicks at the position in quick succession. */
    void doubleClick (juce::Point<float> position, juce::ModifierKeys keys = {});

    /** A wheel event at the position: deltaY > 0 is up (away from the user), in JUCE's units. */
    void wheel (juce::Point<float> position, float deltaY, juce::ModifierKeys keys = {}, float deltaX = 0.0f,
                bool smooth = false);

    /** Lets the time pass before the next event (so that the next press starts a new click). */
    void pause (int milliseconds) { nextTime (milliseconds); }

    /** A key press delivered to the window's focused component (or the window); true when handled. */
    bool key (const juce::KeyPress& keyPress);

    /** The window's peer (never null while the window is on the desktop). */
    juce::ComponentPeer& peer() const;

    /** Also moves the system's pointer to each event's position, for components that poll where
        the pointer really is (popup menus do). Off unless set. */
    bool movesPointer = false;

private:
    void send (juce::Point<float> position, juce::ModifierKeys buttonsHeld, juce::ModifierKeys keys);
    juce::int64 nextTime (juce::int64 step = 20);

    juce::Component& window;
    juce::Point<float> lastPosition;
    juce::ModifierKeys heldButtons;
    juce::int64 time = 0;
};
} // namespace tamber::test
