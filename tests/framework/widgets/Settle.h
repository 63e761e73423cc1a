#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber::test
{
/** Runs the message loop until what moves by itself under the component has come to rest: the
    animations of its chips and knobs at their targets, the caret of a focused text editor showing
    (carets blink). A picture taken right after does not depend on how many display refreshes and
    blinks a busy machine has delivered. */
bool settle (juce::Component& root);
} // namespace tamber::test
