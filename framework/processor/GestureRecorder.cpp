#include "processor/GestureRecorder.h"

#include "processor/StateIds.h"

#include <utility>

namespace tamber
{
namespace
{
    /** A parameter value a named operation wrote into the tree while it waited for its step. */
    class ValueChange : public juce::UndoableAction
    {
    public:
        ValueChange (juce::ValueTree parameterChild, juce::var before, juce::var after)
            : child (std::move (parameterChild))
            , oldValue (std::move (before))
            , newValue (std::move (after))
        {
        }

        bool perform() override
        {
            child.setProperty (StateIds::value, newValue, nullptr);
            return true;
        }

        bool undo() override
        {
            child.setProperty (StateIds::value, oldValue, nullptr);
            return true;
        }

    private:
        juce::ValueTree child;
        const juce::var oldValue, newValue;
    };

    /** An action that took effect when it happened, recorded later: the undo manager's own first
        perform does nothing, its undo and redo do what the action does. */
    class AlreadyPerformed : public juce::UndoableAction
    {
    public:
        explicit AlreadyPerformed (std::unique_ptr<juce::UndoableAction> performed)
            : action (std::move (performed))
        {
        }

        bool perform() override { return std::exchange (recording, false) || action->perform(); }
        bool undo() override { return action->undo(); }
        int getSizeInUnits() override { return action->getSizeInUnits(); }

    private:
        std::unique_ptr<juce::UndoableAction> action;
        bool recording = true;
    };
} // namespace

GestureRecorder::GestureRecorder (juce::AudioProcessorValueTreeState& tree)
    : apvts (tree)
{
}

void GestureRecorder::gestureBegan (int parameterIndex)
{
    if (namedOperationDepth > 0)
    {
        operationGestures.insert (parameterIndex);
        return;
    }

    // A begin for a gesture already open (its end never came) starts afresh too.
    if (openGestures.empty() || openGestures.count (parameterIndex) > 0)
    {
        openGestures.clear();
        recordWaitingSteps();
        if (apvts.undoManager != nullptr)
            apvts.undoManager->beginNewTransaction();
    }

    openGestures.insert (parameterIndex);
}

void GestureRecorder::gestureEnded (int parameterIndex)
{
    if (namedOperationDepth > 0)
        operationGestures.erase (parameterIndex);
    else if (openGestures.erase (parameterIndex) > 0 && openGestures.empty())
        recordWaitingSteps();
}

void GestureRecorder::valueChanged (int parameterIndex)
{
    const auto ofOperation = namedOperationDepth > 0 && operationGestures.count (parameterIndex) > 0;
    if (! ofOperation && openGestures.count (parameterIndex) == 0)
        return;

    auto* parameter =
        dynamic_cast<juce::RangedAudioParameter*> (apvts.processor.getParameters()[parameterIndex]);
    if (parameter == nullptr)
        return;

    auto child = apvts.state.getChildWithProperty (StateIds::id, parameter->paramID);
    if (! child.isValid())
        return;

    // The plain value as the parameter tree derives it from the parameter, which holds only values
    // that its range maps back to exactly: the tree finds nothing to write over it, now or after an
    // undo or redo.
    const auto value = parameter->convertFrom0to1 (parameter->getValue());

    if (ofOperation)
        recordForOperation (child, value);
    else
        child.setProperty (StateIds::value, value, apvts.undoManager);
}

void GestureRecorder::beginNamedOperation (const juce::String& name)
{
    ++namedOperationDepth;

    if (! openGestures.empty())
        waitingSteps.push_back ({ name, {} });
    else if (apvts.undoManager != nullptr)
        apvts.undoManager->beginNewTransaction (name);
}

void GestureRecorder::endNamedOperation()
{
    if (namedOperationDepth > 0 && --namedOperationDepth == 0)
        operationGestures.clear();
}

void GestureRecorder::perform (std::unique_ptr<juce::UndoableAction> action)
{
    if (action == nullptr)
        return;

    if (namedOperationDepth > 0 && ! waitingSteps.empty())
    {
        if (action->perform())
            waitingSteps.back().actions.push_back (std::move (action));
    }
    else if (apvts.undoManager != nullptr)
        apvts.undoManager->perform (action.release());
    else
        action->perform();
}

void GestureRecorder::discardWaitingSteps() { waitingSteps.clear(); }

void GestureRecorder::recordForOperation (juce::ValueTree child, const juce::var& value)
{
    if (waitingSteps.empty())
    {
        child.setProperty (StateIds::value, value, apvts.undoManager);
        return;
    }

    // The value takes effect now; the step waits, so that the open gestures' values stay theirs.
    const auto before = child[StateIds::value];
    if (before == value)
        return;
    child.setProperty (StateIds::value, value, nullptr);
    waitingSteps.back().actions.push_back (std::make_unique<ValueChange> (child, before, value));
}

void GestureRecorder::recordWaitingSteps()
{
    auto steps = std::exchange (waitingSteps, {});
    if (apvts.undoManager == nullptr)
        return;

    for (auto& step : steps)
    {
        if (step.actions.empty())
            continue;
        apvts.undoManager->beginNewTransaction (step.name);
        for (auto& action : step.actions)
            apvts.undoManager->perform (new AlreadyPerformed (std::move (action)));
    }
}
} // namespace tamber
