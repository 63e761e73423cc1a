#include "processor/GestureRecorder.h"

#include "processor/StateIds.h"

namespace tamber
{
GestureRecorder::GestureRecorder (juce::AudioProcessorValueTreeState& tree)
    : apvts (tree)
{
}

void GestureRecorder::gestureBegan (int parameterIndex)
{
    // A begin for a gesture already open (its end never came) starts afresh too.
    if (openGestures.empty() || openGestures.count (parameterIndex) > 0)
    {
        openGestures.clear();
        if (namedOperationDepth == 0 && apvts.undoManager != nullptr)
            apvts.undoManager->beginNewTransaction();
    }

    openGestures.insert (parameterIndex);
}

void GestureRecorder::gestureEnded (int parameterIndex) { openGestures.erase (parameterIndex); }

void GestureRecorder::valueChanged (int parameterIndex)
{
    if (openGestures.count (parameterIndex) == 0)
        return;

    if (auto* parameter =
            dynamic_cast<juce::RangedAudioParameter*> (apvts.processor.getParameters()[parameterIndex]))
    {
        // The plain value as the parameter tree derives it from the stored value: a value that
        // differs in the last bit would be set back into the parameter from inside this undoable
        // change, and the two changes would merge into one that undoes nothing.
        auto child = apvts.state.getChildWithProperty (StateIds::id, parameter->paramID);
        if (child.isValid())
            child.setProperty (StateIds::value, parameter->convertFrom0to1 (parameter->getValue()),
                               apvts.undoManager);
    }
}

void GestureRecorder::beginNamedOperation()
{
    openGestures.clear();
    ++namedOperationDepth;
}

void GestureRecorder::endNamedOperation() { --namedOperationDepth; }
} // namespace tamber
