#pragma once

#include "widgets/ControlAttachment.h"
#include "widgets/SegmentSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamber::vesk
{
/** Drives a SegmentSwitch from an on/off parameter (a bool, or a choice whose values 0 and 1 are
    used): the switch shows the parameter, and each pick is one complete parameter gesture. A
    one-segment switch is on while its segment is selected; a switch of two or more is on at segment 1.

    Declare it after its switch: the callback it installs there refers to it. Should the switch go
    first, the binding leaves it alone.
*/
class SwitchAttachment
{
public:
    SwitchAttachment (SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                      juce::UndoManager* undoManager);
    ~SwitchAttachment();

private:
    void parameterChanged (float value);
    void picked (int index);

    juce::Component::SafePointer<SegmentSwitch> segmentSwitch;
    ControlAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (SwitchAttachment)
};
} // namespace tamber::vesk
