#pragma once

#include <juce_graphics/juce_graphics.h>

// The header bar's icons, on the 24-unit grid of drawIcon.

namespace tamber
{
juce::Path chevronLeftIcon();
juce::Path chevronRightIcon();
juce::Path saveIcon();
juce::Path undoIcon();
/** undoIcon mirrored. */
juce::Path redoIcon();
juce::Path copyArrowIcon();
juce::Path settingsIcon();
/** The small chevron of the preset field. */
juce::Path chevronDownIcon();
} // namespace tamber
