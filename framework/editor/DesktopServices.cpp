/*
 * Keeps two replaceable hooks, one for showing a folder and one for asking whether a mouse button
 * is down; restoreDefaults puts back the JUCE calls.
 */
#include "editor/DesktopServices.h"

namespace tamber
{
namespace
{
    void openInFileBrowser (const juce::File& folder) { folder.startAsProcess(); }

    bool anyMouseButtonDown()
    {
        return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    }
} // namespace

std::function<void (const juce::File&)> DesktopServices::showFolder = openInFileBrowser;
std::function<bool()> DesktopServices::isMouseButtonDownNow = anyMouseButtonDown;

void DesktopServices::restoreDefaults()
{
    showFolder = openInFileBrowser;
    isMouseButtonDownNow = anyMouseButtonDown;
}
} // namespace tamber
