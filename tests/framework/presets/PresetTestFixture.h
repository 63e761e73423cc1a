/*
 * A gtest fixture that gives each test a folder of its own, a TestProcessor, and a PresetManager
 * for the plug-in name "Ostrel" rooted at that folder. Path helpers name where the manager's files
 * are expected: the Presets subfolder, Default.tamberpreset and Favourites.txt. Writer helpers put
 * files there independently of the manager. SetUp builds the manager, and a test can call
 * makeManager again to rebuild it with other factory presets. Members are destroyed in reverse
 * order, so the manager goes first, then the processor, then the folder.
 */
#pragma once

#include "fixture/TestProcessor.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "processor/Snapshot.h"
#include "processor/StateIds.h"

#include <gtest/gtest.h>

namespace tamber::test
{
/** A processor with a preset manager on a user folder of its own. */
class PresetTest : public ::testing::Test
{
protected:
    // A derived fixture can pass another parameter layout, and the processor is built from it.
    explicit PresetTest (juce::AudioProcessorValueTreeState::ParameterLayout layout = createTestLayout())
        : processor (std::move (layout))
    {
    }

    void SetUp() override { makeManager(); }

    void makeManager (std::vector<FactoryPreset> factoryPresets = createTestFactoryPresets())
    {
        // The old manager is destroyed before the new one is made, so two managers never exist at
        // once on the same processor state and folder.
        manager.reset();
        // "Ostrel" matches the plugin attribute that writePreset puts on its root tag.
        manager = std::make_unique<PresetManager> (processor.apvts, "Ostrel", std::move (factoryPresets),
                                                   user.folder);
    }

    juce::File presetsFolder() const { return user.folder.getChildFile ("Presets"); }
    juce::File presetFile (const juce::String& name) const
    {
        return presetsFolder().getChildFile (name + ".tamberpreset");
    }
    juce::File defaultFile() const { return user.folder.getChildFile ("Default.tamberpreset"); }
    juce::File favouritesFile() const { return user.folder.getChildFile ("Favourites.txt"); }

    /** Writes a preset file as another program might: (id, value) pairs under a root tag. */
    static void writePreset (const juce::File& file,
                             const std::vector<std::pair<juce::String, juce::String>>& values,
                             const juce::String& description = {}, const juce::String& root = "SNAPSHOT")
    {
        // Ids, values and the description are written as given, without escaping. The root tag
        // defaults to SNAPSHOT.
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " plugin=\"Ostrel\"");

        if (description.isNotEmpty())
            text << " description=\"" << description << "\"";

        text << ">\n";

        for (const auto& [id, value] : values)
            text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";

        text << "</" << root << ">\n";
        // The parent is created first, so a file can be written into Presets before the manager
        // has made that folder.
        file.getParentDirectory().createDirectory();
        // Being inside a helper, a failed ASSERT_TRUE returns only from this function. The calling
        // test goes on.
        ASSERT_TRUE (file.replaceWithText (text));
    }

    /** Writes any text as a user preset file. */
    void writeText (const juce::String& name, const juce::String& text) const
    {
        presetsFolder().createDirectory();
        ASSERT_TRUE (presetFile (name).replaceWithText (text));
    }

    // Returns the first entry with that exact name, or -1 when none matches.
    int indexOf (const juce::String& name) const
    {
        const auto& entries = manager->getEntries();

        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return (int) i;

        return -1;
    }

    juce::StringArray names() const
    {
        juce::StringArray result;

        for (const auto& entry : manager->getEntries())
            result.add (entry.name);

        return result;
    }

    // Reads the preset name the manager stores as a property of the processor's state tree.
    juce::String presetName() const { return processor.apvts.state[StateIds::presetName].toString(); }

    ScopedFolder user;
    TestProcessor processor;
    std::unique_ptr<PresetManager> manager;
};

/** Every file under a folder, by path, with its content. */
std::map<juce::String, juce::MemoryBlock> filesUnder (const juce::File& folder);
} // namespace tamber::test
