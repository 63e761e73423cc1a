#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tamber
{
/** Shows a component's text prompts and notices: juce::AlertWindows held in two slots of the
    component (its owner), one prompt and one notice at a time, each a new window replacing the one
    before. A window is a modal child of the owner's top-level component (so it is not scaled with
    the content), centred on it. A dismissed window is destroyed through a posted message, never
    inside its own callback, and only while it is still the one in its slot; callbacks that arrive
    after the owner (and with it this helper) is gone do nothing. Message thread only. */
class ModalPrompts
{
public:
    /** The slots are the owner's and outlive this helper. */
    ModalPrompts (juce::Component& owner, std::unique_ptr<juce::AlertWindow>& promptSlot,
                  std::unique_ptr<juce::AlertWindow>& noticeSlot);

    /** A prompt with the title, a text editor "text" holding the initial text (all of it selected,
        with the keyboard focus), the OK button (Return) and "Cancel" (Escape). When it is confirmed
        with a text that is not blank, onConfirm receives the text trimmed. */
    void showTextPrompt (const juce::String& title, const juce::String& initialText,
                         const juce::String& okLabel, std::function<void (const juce::String&)> onConfirm);

    /** A notice with the title, the message and an "OK" button (Return or Escape). */
    void showNotice (const juce::String& title, const juce::String& message = {});

private:
    using Slot = std::unique_ptr<juce::AlertWindow>;

    /** Puts the window in the slot and shows it over the top-level component. */
    juce::AlertWindow& present (Slot& slot, std::unique_ptr<juce::AlertWindow> window);
    /** Makes the slot's window modal; on dismissal, while it is still the slot's, its destruction
        is posted and onDismissed gets the result (the window still exists then). */
    void enterModalState (Slot& slot, std::function<void (int result, juce::AlertWindow&)> onDismissed);
    void destroyLater (Slot& slot, juce::AlertWindow& window);

    juce::Component& owner;
    Slot& prompt;
    Slot& notice;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModalPrompts)
    JUCE_DECLARE_NON_COPYABLE (ModalPrompts)
};
} // namespace tamber
