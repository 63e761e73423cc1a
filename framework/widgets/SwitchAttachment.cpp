/*
 * Binds a SegmentSwitch to an on/off parameter. Parameter changes become a shown segment through
 * setSelected, and the user's picks become single complete gestures on the parameter.
 */
#include "widgets/SwitchAttachment.h"

namespace tamber::vesk
{
SwitchAttachment::SwitchAttachment (SegmentSwitch& switchToUse, juce::RangedAudioParameter& parameter,
                                    juce::UndoManager* undoManager)
    : segmentSwitch (&switchToUse)
    , attachment (
          parameter, [this] (float v) { parameterChanged (v); }, undoManager)
{
    switchToUse.onSelect = [this] (int i) { picked (i); };
    attachment.sendInitialUpdate();
}

SwitchAttachment::~SwitchAttachment()
{
    if (segmentSwitch != nullptr)
        segmentSwitch->onSelect = nullptr;
}

void SwitchAttachment::parameterChanged (float value)
{
    if (segmentSwitch == nullptr)
        return;
    const auto n = segmentSwitch->getNumSegments();
    const auto lowest = n == 1 ? -1 : 0;
    // Off maps to lowest and on to lowest + 1, limited to the last segment: a one-segment switch
    // shows -1 or 0, and a three-segment switch shows 0 or 1.
    const auto s = juce::jlimit (lowest, juce::jmax (n - 1, lowest), lowest + (value >= 0.5f ? 1 : 0));
    segmentSwitch->setSelected (s);
}

void SwitchAttachment::picked (int index)
{
    const auto on = segmentSwitch->getNumSegments() == 1 ? index == 0 : index == 1;
    attachment.setValueAsCompleteGesture (on ? 1.0f : 0.0f);
}
} // namespace tamber::vesk
