/*
 * Reads and sets the editor's colour finish, stored as a boolean veskFinish property on a
 * ValueTree, and builds a submenu that ticks the current finish.
 */
#include "widgets/FinishChoice.h"

namespace tamber::vesk
{
Finish getFinish (const juce::ValueTree& state)
{
    // A missing property defaults to true, which casts to 1, so a state without the setting shows
    // purple.
    return (int) state.getProperty (veskFinish, true) == 1 ? Finish::purple : Finish::black;
}

void addFinishMenu (juce::PopupMenu& menu, juce::ValueTree state, std::function<void()> onChange)
{
    const auto current = getFinish (state);
    juce::PopupMenu colours;
    for (const auto& [name, value] : { std::pair { "Purple", 1 }, std::pair { "Black", 0 } })
    {
        const auto finish = value == 1 ? Finish::purple : Finish::black;
        colours.addItem (name, true, finish == current,
                         [state, value = value, onChange]() mutable
                         {
                             // No undo manager is passed, so the colour stays out of the undo
                             // history; mutable lets the copied tree handle be written.
                             state.setProperty (veskFinish, value == 1, nullptr);
                             if (onChange)
                                 onChange();
                         });
    }
    menu.addSubMenu ("Colour", colours, true);
}
} // namespace tamber::vesk
