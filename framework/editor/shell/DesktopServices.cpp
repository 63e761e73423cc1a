#include "editor/shell/DesktopServices.h"

#include "editor/platform/ShutdownOwned.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tamber
{
namespace
{
    const juce::String defaultFileBrowser { "xdg-open" };

#if JUCE_LINUX || JUCE_BSD
    // The programs started, kept until they have ended so that none is left a zombie.
    struct StartedPrograms
    {
        std::vector<std::unique_ptr<juce::ChildProcess>> processes;
    };

    void start (const juce::StringArray& arguments)
    {
        auto& started = ShutdownOwned<StartedPrograms>::get().processes;
        started.erase (
            std::remove_if (started.begin(), started.end(), [] (const auto& p) { return ! p->isRunning(); }),
            started.end());

        auto process = std::make_unique<juce::ChildProcess>();
        if (process->start (arguments, 0))
            started.push_back (std::move (process));
    }
#endif

    void openInFileBrowser (const juce::File& folder)
    {
        // A file in the folder's place would be run as a program.
        if (! folder.isDirectory())
            return;

#if JUCE_LINUX || JUCE_BSD
        // JUCE's own way hands the path to a shell, which would expand a "$" or a backtick in it.
        start ({ DesktopServices::fileBrowserProgram, folder.getFullPathName() });
#else
        folder.startAsProcess();
#endif
    }

    bool anyMouseButtonDown()
    {
        return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    }
} // namespace

std::function<void (const juce::File&)> DesktopServices::showFolder = openInFileBrowser;
std::function<bool()> DesktopServices::isMouseButtonDownNow = anyMouseButtonDown;
juce::String DesktopServices::fileBrowserProgram = defaultFileBrowser;

void DesktopServices::restoreDefaults()
{
    showFolder = openInFileBrowser;
    isMouseButtonDownNow = anyMouseButtonDown;
    fileBrowserProgram = defaultFileBrowser;
}
} // namespace tamber
