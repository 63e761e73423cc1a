#include "editor/paint/UiSettings.h"

#include "editor/platform/ShutdownOwned.h"
#include "presets/UntrustedTextFile.h"
#include "processor/ProductInfo.h"
#include "processor/UntrustedXml.h"

namespace tamber
{
namespace
{
    juce::PropertiesFile::Options settingsOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "settings";
        options.filenameSuffix = ".xml";
        options.folderName = productInfo().maker;
        options.osxLibrarySubFolder = "Application Support";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return options;
    }

    // The settings hold a skin choice; JUCE's reader takes seconds for a file of some megabytes.
    constexpr size_t maxSettingsFileBytes = 64 * 1024;

    juce::File settingsFile (const juce::PropertiesFile::Options& options)
    {
#if JUCE_LINUX || JUCE_BSD
        // JUCE's default on Linux is a folder directly in HOME; the settings belong in the
        // application-data folder (XDG_CONFIG_HOME, else ~/.config).
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile (options.folderName)
            .getChildFile (options.applicationName + options.filenameSuffix);
#else
        return options.getDefaultFile();
#endif
    }

    /** Whether JUCE may read the file: none at all, or one that the untrusted-text rules and the
        untrusted-XML parser accept. JUCE would open a pipe and wait for a writer for ever, read a
        huge file for seconds, or hang on malformed XML, all on the editor's thread. */
    bool isSafeToRead (const juce::File& file)
    {
        if (! file.exists())
            return true;

        const auto text = readUntrustedTextFile (file, maxSettingsFileBytes);
        return text.has_value() && parseUntrustedXml (*text) != nullptr;
    }

    juce::PropertiesFile makeSettingsFile()
    {
        const auto options = settingsOptions();
        const auto file = settingsFile (options);

        // A file that is not read is not replaced either: its settings hold only in memory.
        return juce::PropertiesFile (isSafeToRead (file) ? file : juce::File(), options);
    }

    // Owned by JUCE's shutdown: the properties file is a timer and a change broadcaster, which must
    // not outlive the message manager. It saves when it is deleted.
    struct Settings
    {
        juce::PropertiesFile file { makeSettingsFile() };
    };
} // namespace

juce::PropertiesFile& uiSettings() { return ShutdownOwned<Settings>::get().file; }

void setHelp (juce::Component& component, const juce::String& text)
{
    component.getProperties().set (helpProperty, text);
    component.setDescription (text);
}
} // namespace tamber
