#include "processor/NamedOperation.h"

#include "processor/TamberProcessor.h"

namespace tamber
{
NamedOperation::NamedOperation (juce::AudioProcessorValueTreeState& tree, const juce::String& name)
    : processor (dynamic_cast<TamberProcessor*> (&tree.processor))
{
    if (tree.undoManager != nullptr)
        tree.undoManager->beginNewTransaction (name);

    if (processor != nullptr)
        processor->gestureRecorder.beginNamedOperation();
}

NamedOperation::~NamedOperation()
{
    if (processor != nullptr)
        processor->gestureRecorder.endNamedOperation();
}
} // namespace tamber
