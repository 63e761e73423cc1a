#pragma once

#include "widgets/ControlAttachment.h"
#include "widgets/GlassDropdown.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamber::vesk
{
/** Drives a GlassDropdown from a choice parameter: it shows the current choice, lists the choices in
    its menu and steps through them with the keys; each choice is one complete parameter gesture (one
    undo step). The help text follows the choice when helpTexts has one for it.

    Declare it after its dropdown: the callbacks it installs there refer to it. Should the dropdown
    go first, the binding leaves it alone.
*/
class ChoiceAttachment
{
public:
    ChoiceAttachment (GlassDropdown& dropdown, juce::AudioParameterChoice& parameter,
                      juce::UndoManager* undoManager, juce::StringArray helpTexts = {});
    ~ChoiceAttachment();

private:
    void parameterChanged();
    void fillMenu (juce::PopupMenu& menu);

    juce::Component::SafePointer<GlassDropdown> dropdown;
    juce::AudioParameterChoice& parameter;
    const juce::StringArray helpTexts;
    ControlAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (ChoiceAttachment)
};
} // namespace tamber::vesk
