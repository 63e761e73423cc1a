#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamber
{
class TamberProcessor;

/** An undo step under a name of its own ("Load preset", "A/B switch", ...): begins the named
    transaction and, while alive, keeps the gestures it makes from beginning transactions of their
    own, so that one undo reverts the whole operation. */
class NamedOperation
{
public:
    NamedOperation (juce::AudioProcessorValueTreeState& tree, const juce::String& name);
    ~NamedOperation();

private:
    TamberProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE (NamedOperation)
};
} // namespace tamber
