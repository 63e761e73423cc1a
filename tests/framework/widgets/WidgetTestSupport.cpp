#include "WidgetTestSupport.h"

namespace tamber::test
{
juce::RangedAudioParameter& Compressor::parameter (const juce::String& id) const
{
    auto* p = processor.apvts.getParameter (id);
    jassert (p != nullptr);
    return *p;
}

juce::AudioParameterChoice& Compressor::choice (const juce::String& id) const
{
    return dynamic_cast<juce::AudioParameterChoice&> (parameter (id));
}

float Compressor::plain (const juce::String& id) const
{
    const auto& p = parameter (id);
    return p.convertFrom0to1 (p.getValue());
}

void Compressor::hostSets (const juce::String& id, float plainValue)
{
    auto& p = parameter (id);
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    processor.apvts.copyState(); // the tree takes the value now, not on its timer
}

int Compressor::undoAll()
{
    int steps = 0;
    while (processor.undoManager.canUndo() && steps < 1000)
    {
        processor.undoManager.undo();
        ++steps;
    }
    return steps;
}

GestureCounter::GestureCounter (juce::AudioProcessorParameter& parameterToWatch)
    : parameter (parameterToWatch)
{
    parameter.addListener (this);
}

GestureCounter::~GestureCounter() { parameter.removeListener (this); }

juce::Component* modalComponent() { return juce::Component::getCurrentlyModalComponent(); }

bool chooseInMenu (std::initializer_list<juce::KeyPress> keys)
{
    auto* menu = modalComponent();
    if (menu == nullptr || menu->getPeer() == nullptr)
        return false;
    {
        const juce::Component::SafePointer<juce::Component> window (menu);
        PeerInput input (*menu);
        for (const auto& key : keys)
            if (window != nullptr)
                input.key (key);
    }
    return menuClosed();
}

bool menuClosed()
{
    // The result is posted when the menu leaves its modal state; once a message posted after that
    // has arrived, so has the result.
    return pumpUntil ([] { return modalComponent() == nullptr; }) && pumpPostedMessages();
}

TestWindow::TestWindow (juce::Rectangle<int> screenBounds)
{
    setBounds (screenBounds);
    setWantsKeyboardFocus (true);
    shown = std::make_unique<OnDesktop> (*this);
    // Focused like a host's window the user works in: a window taking the focus later would take it
    // from the control that has it.
    toFront (true);
    pumpUntil ([this] { return getPeer() != nullptr && getPeer()->isFocused(); });
    peerInput = std::make_unique<PeerInput> (*this);
}

TestWindow::~TestWindow()
{
    peerInput.reset();
    shown.reset();
}

void TestWindow::add (juce::Component& control, juce::Rectangle<int> bounds)
{
    control.setBounds (bounds);
    addAndMakeVisible (control);
}

juce::Point<float> TestWindow::at (juce::Component& control, juce::Point<float> local) const
{
    return getLocalPoint (&control, local);
}

juce::Point<float> TestWindow::centreOf (juce::Component& control) const
{
    return at (control, control.getLocalBounds().toFloat().getCentre());
}
} // namespace tamber::test
