/*
 * Opens the named undo step through the processor's gesture recorder when the tree belongs to a
 * TamberProcessor, else through the tree's undo manager, and routes actions the same way; with
 * neither, an action runs without undo.
 */
#include "processor/NamedOperation.h"

#include "processor/TamberProcessor.h"

namespace tamber
{
NamedOperation::NamedOperation (juce::AudioProcessorValueTreeState& tree, const juce::String& name)
    : processor (dynamic_cast<TamberProcessor*> (&tree.processor))
    , undoManager (tree.undoManager)
{
    if (processor != nullptr)
        processor->gestureRecorder.beginNamedOperation (name);
    else if (undoManager != nullptr)
        undoManager->beginNewTransaction (name);
}

NamedOperation::~NamedOperation()
{
    // Only the recorder path has an end call.
    if (processor != nullptr)
        processor->gestureRecorder.endNamedOperation();
}

void NamedOperation::perform (std::unique_ptr<juce::UndoableAction> action) const
{
    if (processor != nullptr)
        processor->gestureRecorder.perform (std::move (action));
    else if (undoManager != nullptr)
        undoManager->perform (action.release());
    else if (action != nullptr)
        action->perform();
}
} // namespace tamber
