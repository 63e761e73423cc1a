#pragma once

#include <functional>

namespace tamber
{
class Knob;

/** Shows the knob's right-click menu (the parameter's name, "Reset" or "Reset to default", "Enter
    value...", "Copy value" and "Paste value", the last only while the clipboard holds a number)
    and carries out the choice when it arrives: enterValue opens the knob's text entry. A choice
    that arrives after the knob is gone does nothing. */
void showKnobMenu (Knob& knob, std::function<void()> enterValue);
} // namespace tamber
