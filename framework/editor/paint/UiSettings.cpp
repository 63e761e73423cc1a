#include "editor/paint/UiSettings.h"

#include "editor/platform/ShutdownOwned.h"
#include "processor/ProductInfo.h"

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

    juce::PropertiesFile makeSettingsFile()
    {
        const auto options = settingsOptions();
#if JUCE_LINUX || JUCE_BSD
        // JUCE's default on Linux is a folder directly in HOME; the settings belong in the
        // application-data folder (XDG_CONFIG_HOME, else ~/.config).
        const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile (options.folderName)
                              .getChildFile (options.applicationName + options.filenameSuffix);
        return juce::PropertiesFile (file, options);
#else
        return juce::PropertiesFile (options);
#endif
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
