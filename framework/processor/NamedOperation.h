#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamber
{
/** Begins a named undo transaction on the tree's UndoManager; the parameter changes made while
    it lives belong to that one transaction. */
class NamedOperation
{
public:
    NamedOperation (juce::AudioProcessorValueTreeState& apvts, const juce::String& name)
    {
        if (apvts.undoManager != nullptr)
            apvts.undoManager->beginNewTransaction (name);
    }

    NamedOperation (const NamedOperation&) = delete;
    NamedOperation& operator= (const NamedOperation&) = delete;
};
} // namespace tamber
