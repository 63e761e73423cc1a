#pragma once

#include "presets/BrowserRow.h"
#include "presets/FactoryPreset.h"
#include "presets/Favourites.h"
#include "presets/PresetEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <optional>

namespace tamber
{
/** Factory and user presets, favourites and the user default preset: lists, loads and steps
    through presets, keeps the current preset's name in the state ("presetName"), tells whether
    the live settings differ from it and builds the preset browser's rows. Message thread only;
    listeners are told of every change of the list, the current preset or the favourites. */
class PresetManager : public juce::ChangeBroadcaster
{
public:
    /** Lists the presets, loads the favourites and, when the user default preset exists, applies
        it and clears the undo history. The user folder is the documents folder / the maker's
        name (ProductInfo) / pluginName. */
    PresetManager (juce::AudioProcessorValueTreeState& tree, const juce::String& pluginName,
                   std::vector<FactoryPreset> factoryPresets);

    /** The same with the user folder given. */
    PresetManager (juce::AudioProcessorValueTreeState& tree, const juce::String& pluginName,
                   std::vector<FactoryPreset> factoryPresets, const juce::File& userFolder);

    static juce::File defaultUserFolder (const juce::String& pluginName);

    //==============================================================================
    /** Rebuilds the list: the factory presets, then the preset files of the presets folder; reads
        the favourites file again. */
    void rescan();

    const std::vector<PresetEntry>& getEntries() const;

    /** The entry of the current preset: the entry last loaded or saved (a user preset by its file,
        a factory preset by its place in the factory list), while "presetName" names it. For a
        "presetName" restored with the state, the last entry of that name other than "Default" and
        "Init", which name the user default preset and the plain defaults. -1 when none (after
        "Default", "Init", before any load, or when the preset is gone). The header's name, the
        edited check, Revert, stepping and the browser all go by this entry. */
    int getCurrentIndex() const;

    /** The state's "presetName", at most maxPresetNameLength characters; "Default" when absent. */
    juce::String getCurrentPresetName() const;

    //==============================================================================
    /** Loads an entry as one undo step "Load preset". Fails, with nothing changed, for an index
        outside the list or a file that cannot be read; the error then says why. */
    juce::Result loadPreset (int index);

    /** Applies the user default preset (or the defaults without one) as one undo step. */
    void loadDefault();

    /** Sets every parameter except "bypass" to its default as one undo step. */
    void loadInit();

    /** Loads the current entry again (the browser's Revert); without one, "Init" loads the plain
        defaults and any other name the user default preset. */
    void reloadCurrent();

    /** Loads the previous (-1) or next (+1) preset, wrapping; an entry that cannot be read is
        passed over. False when no entry could be loaded. */
    bool stepPreset (int delta);

    /** True when a parameter other than "bypass" differs by more than 0.0005 of its normalised
        range from the current entry or, without one, from "Init" or the user default preset as
        "presetName" says: from what reloadCurrent would load, so a preset file that another
        instance or program changed is read again. False when there is nothing to compare with. */
    bool isEdited();

    //==============================================================================
    /** Entry indices whose name, category and description hold every term of the query,
        ignoring case; a double-quoted stretch is one term. None for an empty query. */
    std::vector<int> search (const juce::String& query) const;

    /** The browser's rows: with a query, a count header and the matches (favourites first);
        without, "Favourites" and then each category with its presets. */
    std::vector<BrowserRow> getBrowserRows (const juce::String& query) const;

    /** The entry's category, or "Factory" when it has none. */
    static juce::String categoryLabel (const PresetEntry& entry);

    /** "F:" or "U:" followed by the entry's name; empty for an index outside the list. */
    juce::String favouriteKey (int index) const;
    bool isFavourite (int index) const;

    /** Adds or removes a favourite: reads the favourites file afresh, so that what other instances
        stored is kept, and writes it with only this change. Fails when the file could not be read
        or written, or the preset's name holds a line break; the favourites then stay as the file
        has them. */
    juce::Result setFavourite (int index, bool shouldBeFavourite);

    //==============================================================================
    juce::File getUserFolder() const;
    juce::File getPresetsFolder() const;

    /** Saves the live settings as a user preset (replacing a user preset of that name) and makes
        its file the current entry. Fails, with nothing written, for a name that cannot be a file
        name, for "Default" and "Init" (isReservedPresetName), for a file of that name the user may
        not write, or when writing fails; the error then says why. */
    juce::Result saveUserPreset (const juce::String& name);

    /** Renames a user preset's file, its favourite and, when it is current, the current name. True
        with nothing done for its own name. False when the entry is a factory preset or outside the
        list, the name is refused, reserved or taken, or the move fails. */
    bool renameUserPreset (int index, const juce::String& newName);

    /** Moves a user preset's file to the trash and drops its favourite. False when the file could
        not be moved: it stays, listed, with its favourite. */
    bool deleteUserPreset (int index);

    /** Saves the live settings as the user default preset; fails as saveUserPreset does. */
    juce::Result saveDefault();

    /** Moves the user default preset to the trash; true also when there was none, false when it
        could not be moved (it stays in force). */
    bool deleteDefault();

    bool hasDefault() const;

private:
    struct Reference
    {
        int index = -1;
        juce::String name;
        bool current = false; // made for `index` and `name` since the last rescan or default change
        juce::File file;      // the preset file read for it; none for a factory preset and "Init"
        std::optional<juce::String> fileText; // that file's text as read; nothing when unreadable
        bool loaded = false;
        std::map<juce::String, float> values;
    };

    juce::File getDefaultFile() const;
    juce::Result snapshotOf (const PresetEntry& entry, juce::ValueTree& snapshot) const;
    void applyDefaultFile (const juce::StringArray& keptIds);
    void setCurrent (int index, const juce::String& name);
    void rescanWithCurrent (std::optional<PresetEntry> current);
    std::optional<PresetEntry> currentEntry() const;
    int indexOfEntry (const PresetEntry& entry) const;
    int lastEntryNamed (const juce::String& name) const;
    void loadReference (int index, const juce::String& name);
    bool referenceFileChanged() const;

    juce::AudioProcessorValueTreeState& apvts;
    const juce::String pluginName;
    const std::vector<FactoryPreset> factoryPresets;
    const juce::File userFolder;
    Favourites favourites;
    std::vector<PresetEntry> entries;
    int currentIndex = -1;
    juce::String currentIndexName; // the "presetName" that currentIndex was found for
    Reference reference;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace tamber
