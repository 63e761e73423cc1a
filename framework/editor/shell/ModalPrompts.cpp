/*
 * Shows prompts and notices through two shared paths. Each show call empties its slot and builds
 * an AlertWindow, and present moves the window into the slot and adds it to the owner's top-level
 * component. enterModalState then attaches a callback that, if the window is still the slot's,
 * posts its destruction through destroyLater before running the caller's handler. A weak reference
 * to the helper and a SafePointer to the window make late callbacks do nothing.
 */
#include "editor/shell/ModalPrompts.h"

namespace tamber
{
ModalPrompts::ModalPrompts (juce::Component& ownerComponent, Slot& promptSlot, Slot& noticeSlot)
    : owner (ownerComponent)
    , prompt (promptSlot)
    , notice (noticeSlot)
{
}

void ModalPrompts::showTextPrompt (const juce::String& title, const juce::String& initialText,
                                   const juce::String& okLabel,
                                   std::function<void (const juce::String&)> onConfirm)
{
    // Resetting destroys any earlier prompt, so that prompt's pending callback finds its window
    // gone and returns.
    prompt.reset();
    auto window =
        std::make_unique<juce::AlertWindow> (title, juce::String(), juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("text", initialText, {}, false);
    window->addButton (okLabel, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The editor is looked up on the window after present has added it and made it visible, so the
    // focus grab happens on a showing component.
    if (auto* editor = present (prompt, std::move (window)).getTextEditor ("text"))
    {
        editor->selectAll();
        editor->grabKeyboardFocus();
    }

    enterModalState (prompt,
                     [onConfirm = std::move (onConfirm)] (int result, juce::AlertWindow& shown)
                     {
                         // A confirmed text of only spaces trims to empty and calls nothing;
                         // Cancel gives result 0 and also calls nothing.
                         const auto text = shown.getTextEditorContents ("text").trim();
                         if (result == 1 && text.isNotEmpty())
                             onConfirm (text);
                     });
}

void ModalPrompts::showNotice (const juce::String& title, const juce::String& message)
{
    notice.reset();
    auto window = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey),
                       juce::KeyPress (juce::KeyPress::escapeKey));

    present (notice, std::move (window));
    // The handler does nothing; the callback serves only to post the window's destruction.
    enterModalState (notice, [] (int, juce::AlertWindow&) {});
}

juce::AlertWindow& ModalPrompts::present (Slot& slot, std::unique_ptr<juce::AlertWindow> window)
{
    // getTopLevelComponent returns the owner itself when it has no parent, so host is never null.
    auto* host = owner.getTopLevelComponent();

    // Assigning to the slot destroys any window it held before.
    slot = std::move (window);
    host->addAndMakeVisible (*slot);
    slot->setCentrePosition (host->getLocalBounds().getCentre());
    return *slot;
}

void ModalPrompts::enterModalState (Slot& slot, std::function<void (int, juce::AlertWindow&)> onDismissed)
{
    // The slot is a member of the owner, which outlives this helper: it exists while self does.
    const juce::WeakReference<ModalPrompts> self (this);
    // The SafePointer turns null if the window is deleted before it is dismissed.
    const juce::Component::SafePointer<juce::AlertWindow> asked (slot.get());

    slot->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [self, slotPointer = &slot, asked, onDismissed = std::move (onDismissed)] (int result)
            {
                // Nothing happens if the helper is gone, if the window was deleted, or if the slot
                // now holds a newer window that replaced this one.
                if (self == nullptr || asked == nullptr || slotPointer->get() != asked.getComponent())
                    return;

                // Destruction is only posted here, so onDismissed can still read the window, for
                // example its editor's text.
                self->destroyLater (*slotPointer, *asked);
                onDismissed (result, *asked);
            }),
        false);
}

void ModalPrompts::destroyLater (Slot& slot, juce::AlertWindow& window)
{
    juce::MessageManager::callAsync (
        [self = juce::WeakReference<ModalPrompts> (this), slotPointer = &slot,
         asked = juce::Component::SafePointer<juce::AlertWindow> (&window)]
        {
            // The checks are repeated when the message arrives; a window put into the slot in the
            // meantime is left alone.
            if (self != nullptr && asked != nullptr && slotPointer->get() == asked.getComponent())
                slotPointer->reset();
        });
}
} // namespace tamber
