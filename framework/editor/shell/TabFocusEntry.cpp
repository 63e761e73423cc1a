#include "editor/shell/TabFocusEntry.h"

namespace tamber
{
TabFocusEntry::TabFocusEntry (juce::Component& containerToEnter)
    : container (containerToEnter)
{
    container.addComponentListener (this);
    followWindow();
}

TabFocusEntry::~TabFocusEntry()
{
    container.removeComponentListener (this);
    if (window != nullptr)
        window->removeKeyListener (this);
}

void TabFocusEntry::followWindow()
{
    auto* top = container.getTopLevelComponent();
    if (top == window.getComponent())
        return;

    if (window != nullptr)
        window->removeKeyListener (this);
    window = top;
    if (window != nullptr)
        window->addKeyListener (this);
}

bool TabFocusEntry::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    if (! key.isKeyCode (juce::KeyPress::tabKey) ||
        mods.withoutFlags (juce::ModifierKeys::shiftModifier).isAnyModifierKeyDown())
        return false;

    // A focused component inside the container, or anywhere else in the window, is JUCE's to move
    // on from; only a window with nothing (or the window itself) focused is entered here.
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && focused != &container && ! focused->isParentOf (&container))
        return false;
    if (! container.isShowing() || container.isCurrentlyBlockedByAnotherModalComponent())
        return false;

    const auto controls = container.createKeyboardFocusTraverser()->getAllComponents (&container);
    if (controls.empty())
        return false;

    (mods.isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();
    return true;
}
} // namespace tamber
