#pragma once

#include "editor/paint/Finish.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber::vesk
{
/** State property of the user's finish: true = purple, false = black; absent = purple. */
inline const juce::Identifier veskFinish { "veskFinish" };

/** The finish stored in the plug-in's state tree. */
Finish getFinish (const juce::ValueTree& state);

/** Adds the submenu "Colour" with "Purple" and "Black", the current finish ticked. Choosing one stores
    it in the state (no undo step) and then calls onChange.
*/
void addFinishMenu (juce::PopupMenu& menu, juce::ValueTree state, std::function<void()> onChange);
} // namespace tamber::vesk
