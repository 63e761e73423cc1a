/*
 * Builds the knob's right-click menu and carries out the choice. showKnobMenu shows the menu
 * asynchronously. Its callback checks a SafePointer to the knob, then passes the result id to
 * carryOut.
 */
#include "widgets/KnobMenu.h"

#include "widgets/Knob.h"

namespace tamber
{
namespace
{
    // Ids start at 1 because a popup menu reports 0 when it is dismissed, which carryOut ignores.
    enum MenuItem
    {
        resetItem = 1,
        enterValueItem,
        copyItem,
        pasteItem
    };

    bool clipboardHoldsNumber()
    {
        const auto text = juce::SystemClipboard::getTextFromClipboard().trim();
        // Text counts as a number when it is shorter than 24 characters and contains a digit;
        // applyText does the actual parsing.
        return text.length() < 24 && text.containsAnyOf ("0123456789");
    }

    void carryOut (Knob& knob, int result, const std::function<void()>& enterValue)
    {
        switch (result)
        {
            case resetItem:
                knob.resetToDefault();
                break;
            case enterValueItem:
                enterValue();
                break;
            case copyItem:
                // Copies the parameter's own text for the current value, limited to 32 characters.
                juce::SystemClipboard::copyTextToClipboard (knob.parameter.getText (knob.getValue(), 32));
                break;
            case pasteItem:
                // The clipboard may have changed while the menu was open.
                if (clipboardHoldsNumber())
                    knob.applyText (juce::SystemClipboard::getTextFromClipboard());
                break;
            default:
                break;
        }
    }
} // namespace

void showKnobMenu (Knob& knob, std::function<void()> enterValue)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (knob.parameter.getName (64));
    menu.addItem (resetItem, knob.resetValue ? "Reset" : "Reset to default");
    menu.addItem (enterValueItem, "Enter value...");
    menu.addSeparator();
    menu.addItem (copyItem, "Copy value");
    // Whether Paste is enabled is fixed when the menu opens.
    menu.addItem (pasteItem, "Paste value", clipboardHoldsNumber());

    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&knob),
        [safe = juce::Component::SafePointer<Knob> (&knob), enterValue = std::move (enterValue)] (int result)
        {
            if (safe != nullptr)
                carryOut (*safe, result, enterValue);
        });
}
} // namespace tamber
