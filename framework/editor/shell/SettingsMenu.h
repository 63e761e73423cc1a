#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber
{
class HeaderBar;
class TamberProcessor;

/** The header's settings menu: a section header with the product's kind and version, "Interface
    size" (75 % to 200 %, the saved scale ticked), "Skin" (only when no skin is forced), the
    product's own items (the header's extendSettingsMenu) and "Load Default preset". Its choices go
    to the header's callbacks and the processor's preset manager, and do nothing once the header is
    gone. */
juce::PopupMenu createSettingsMenu (HeaderBar& header, const juce::String& title, TamberProcessor& processor);
} // namespace tamber
