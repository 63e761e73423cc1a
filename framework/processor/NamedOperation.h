#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tamber
{
class TamberProcessor;

/** An undo step under a name of its own ("Load preset", "A/B switch", ...; an empty name makes an
    unnamed one): begins the named transaction and, while alive, keeps the gestures it makes from
    beginning transactions of their own, so that one undo reverts the whole operation. Run while a
    control's gesture is open, it takes effect at once and its step follows the gesture's. */
class NamedOperation
{
public:
    NamedOperation (juce::AudioProcessorValueTreeState& tree, const juce::String& name);
    ~NamedOperation();

    /** Performs an action that belongs to the operation's step (one beside its parameter changes). */
    void perform (std::unique_ptr<juce::UndoableAction> action) const;

private:
    TamberProcessor* processor;
    juce::UndoManager* undoManager;

    JUCE_DECLARE_NON_COPYABLE (NamedOperation)
};
} // namespace tamber
