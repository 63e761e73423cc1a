#include "widgets/ControlAttachment.h"

#include <algorithm>
#include <vector>

namespace tamber
{
namespace
{
    /** The attachments whose gesture is open, across every editor of the process (they all run on
        the message thread). */
    std::vector<const ControlAttachment*>& holders()
    {
        static std::vector<const ControlAttachment*> open;
        return open;
    }
} // namespace

ControlAttachment::ControlAttachment (juce::RangedAudioParameter& parameterToUse,
                                      std::function<void (float)> parameterChangedCallback,
                                      juce::UndoManager* undoManagerToUse)
    : parameter (parameterToUse)
    , undoManager (undoManagerToUse)
    , attachment (parameterToUse, std::move (parameterChangedCallback), nullptr)
{
}

ControlAttachment::~ControlAttachment() { endGesture(); }

void ControlAttachment::sendInitialUpdate() { attachment.sendInitialUpdate(); }

bool ControlAttachment::beginGesture()
{
    if (isHeld())
        return false;

    beginStep();
    holders().push_back (this);
    holding = true;
    attachment.beginGesture();
    return true;
}

bool ControlAttachment::setValueAsPartOfGesture (float newDenormalisedValue)
{
    if (! holding)
        return false;
    attachment.setValueAsPartOfGesture (newDenormalisedValue);
    return true;
}

void ControlAttachment::endGesture()
{
    if (! holding)
        return;

    holding = false;
    auto& open = holders();
    open.erase (std::remove (open.begin(), open.end(), this), open.end());
    attachment.endGesture();
}

bool ControlAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    if (isHeld())
        return false;
    beginStep();
    attachment.setValueAsCompleteGesture (newDenormalisedValue);
    return true;
}

bool ControlAttachment::isHeld() const
{
    const auto& open = holders();
    return std::any_of (open.begin(), open.end(),
                        [this] (const auto* a) { return &a->parameter == &parameter; });
}

void ControlAttachment::beginStep()
{
    // Beside another control's drag on the same history the gesture joins the drag's step, as
    // overlapping gestures do: a transaction begun here would cut the drag in two.
    const auto& open = holders();
    if (undoManager != nullptr &&
        std::none_of (open.begin(), open.end(),
                      [this] (const auto* a) { return a->undoManager == undoManager; }))
        undoManager->beginNewTransaction();
}
} // namespace tamber
