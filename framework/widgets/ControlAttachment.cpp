#include "widgets/ControlAttachment.h"

#include <algorithm>
#include <vector>

namespace tamber
{
namespace
{
    /** The parameters that a control's gesture holds, across every editor of the process (they all
        run on the message thread). */
    std::vector<const juce::RangedAudioParameter*>& heldParameters()
    {
        static std::vector<const juce::RangedAudioParameter*> held;
        return held;
    }
} // namespace

ControlAttachment::ControlAttachment (juce::RangedAudioParameter& parameterToUse,
                                      std::function<void (float)> parameterChangedCallback,
                                      juce::UndoManager* undoManager)
    : parameter (parameterToUse)
    , attachment (parameterToUse, std::move (parameterChangedCallback), undoManager)
{
}

ControlAttachment::~ControlAttachment() { endGesture(); }

void ControlAttachment::sendInitialUpdate() { attachment.sendInitialUpdate(); }

bool ControlAttachment::beginGesture()
{
    if (isHeld())
        return false;

    heldParameters().push_back (&parameter);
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
    auto& held = heldParameters();
    if (const auto it = std::find (held.begin(), held.end(), &parameter); it != held.end())
        held.erase (it);
    attachment.endGesture();
}

bool ControlAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    if (isHeld())
        return false;
    attachment.setValueAsCompleteGesture (newDenormalisedValue);
    return true;
}

bool ControlAttachment::isHeld() const
{
    const auto& held = heldParameters();
    return std::find (held.begin(), held.end(), &parameter) != held.end();
}
} // namespace tamber
