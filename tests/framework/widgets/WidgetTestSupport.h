#pragma once

#include "engine/OstrelProcessor.h"

#include "PeerInput.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tamber::test
{
/** The compressor's processor, for its parameters and its undo history. */
struct Compressor
{
    ostrel::OstrelProcessor processor;

    juce::RangedAudioParameter& parameter (const juce::String& id) const;
    juce::AudioParameterChoice& choice (const juce::String& id) const;
    juce::UndoManager* undo() { return &processor.undoManager; }

    /** The parameter's plain value. */
    float plain (const juce::String& id) const;

    /** Sets the plain value as the host does (no gesture) and delivers it to the attachments; the state
        tree takes it at once (an undo action, as JUCE's tree records it). */
    void hostSets (const juce::String& id, float plainValue);

    /** Forgets the undo history, so that a test can count the steps its action makes. */
    void clearUndo() { processor.undoManager.clearUndoHistory(); }

    /** Undoes everything; returns the number of steps undone. */
    int undoAll();
};

/** The component that is modal now (an open popup menu), or null. */
juce::Component* modalComponent();

/** Sends the keys to the open popup menu (through its window's peer) and runs the message loop until
    its result is delivered. False when no menu is open.
*/
bool chooseInMenu (std::initializer_list<juce::KeyPress> keys);

/** Runs the message loop until no menu is open and its result, if it has one, has been delivered. */
bool menuClosed();

/** Counts the host gestures (begin / end) of a parameter. */
class GestureCounter final : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& parameter);
    ~GestureCounter() override;

    int begins = 0, ends = 0;
    bool isOpen() const noexcept { return begins > ends; }

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
};

/** A desktop window holding the controls under test (declared before them, so that it outlives them),
    and input through its peer. */
class TestWindow : public juce::Component
{
public:
    /** The window's bounds on the screen; low enough by default that long upward drags stay on it. */
    explicit TestWindow (juce::Rectangle<int> screenBounds = { 60, 500, 400, 300 });
    ~TestWindow() override;

    /** Adds the control at the bounds (in window coordinates). */
    void add (juce::Component& control, juce::Rectangle<int> bounds);

    /** A position in the window for a point of the control. */
    juce::Point<float> at (juce::Component& control, juce::Point<float> local) const;
    juce::Point<float> centreOf (juce::Component& control) const;

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    PeerInput& input() { return *peerInput; }

private:
    std::unique_ptr<OnDesktop> shown;
    std::unique_ptr<PeerInput> peerInput;
};
} // namespace tamber::test
