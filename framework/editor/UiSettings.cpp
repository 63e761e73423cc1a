#include "editor/UiSettings.h"

namespace tamber
{
namespace
{
    juce::PropertiesFile::Options settingsOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "settings";
        options.filenameSuffix = ".xml";
        options.folderName = "Quillane Engineering";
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
    // not outlive the message manager (a function-local static would be destroyed at module unload).
    class SettingsHolder final : public juce::DeletedAtShutdown
    {
    public:
        static SettingsHolder& get()
        {
            if (instance == nullptr)
                instance = new SettingsHolder();
            return *instance;
        }

        ~SettingsHolder() override { instance = nullptr; }

        juce::PropertiesFile file { makeSettingsFile() };

    private:
        SettingsHolder() = default;
        static inline SettingsHolder* instance = nullptr;
    };
} // namespace

juce::PropertiesFile& uiSettings() { return SettingsHolder::get().file; }

void setHelp (juce::Component& component, const juce::String& text)
{
    component.getProperties().set (helpProperty, text);
    component.setDescription (text);
}
} // namespace tamber
