#pragma once

#include <juce_core/juce_core.h>

namespace tamber
{
/** One row of the preset browser: a header caption or a preset. */
struct BrowserRow
{
    bool isHeader = false;
    juce::String text; // the caption, or the preset's name
    int index = -1;    // the preset's entry index; -1 for headers
};
} // namespace tamber
