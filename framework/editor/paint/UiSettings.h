#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber
{
/** The process-wide per-user settings file "settings.xml" in the maker's folder (ProductInfo) of the
    user's application-data folder (message thread). It is created on first use, loads the file if there
    is one, and is saved and deleted when JUCE shuts down; a later call creates it again. A file that is
    not a regular file of at most 64 KB holding XML (a pipe, a huge or a damaged file) is neither read
    nor replaced: the settings start from the defaults and are kept in memory only (getFile() is then
    no file).
*/
juce::PropertiesFile& uiSettings();

/** Name of the component property that holds a control's help text. */
inline const juce::Identifier helpProperty { "tamberHelp" };

/** Gives the component its help text: the property "tamberHelp" and the accessibility description. */
void setHelp (juce::Component& component, const juce::String& text);
} // namespace tamber
