/*
 * Manages the list of presets: factory presets first in their given order, then the user folder's
 * preset files sorted by path ignoring case. It loads, steps, searches, saves, renames and deletes
 * them against the parameter state. The current preset is the state's presetName property.
 * currentIndex is cached together with the name it was found for, and it is looked up by name
 * again once a restored state brings another name. isEdited compares the parameters with a
 * reference that is loaded lazily and reloaded when the current preset, its name or its file's
 * text changes, or after a rescan or a change to the default.
 */
#include "presets/PresetManager.h"

#include "presets/PresetFile.h"
#include "presets/PresetName.h"
#include "presets/Trash.h"
#include "processor/NamedOperation.h"
#include "processor/ProductInfo.h"
#include "processor/Snapshot.h"
#include "processor/StateIds.h"

#include <algorithm>

namespace tamber
{
namespace
{
    // Category given to every user preset entry, and so also the label of its browser group.
    const juce::String userCategory { "User" };
    // The prefixes give a factory and a user preset of the same name different favourite keys.
    const juce::String factoryKeyPrefix { "F:" };
    const juce::String userKeyPrefix { "U:" };
    const juce::Identifier descriptionId { "description" };

    // Parameters a load leaves as they are (level compensation the user keeps across presets).
    const juce::StringArray keptIds { "autoGain", "levelMatch" };

    // Normalised difference above which a parameter counts as edited.
    constexpr float editedTolerance = 5.0e-4f;

    // Builds the same PARAM-children tree a preset file holds, with plain values, so factory
    // presets take the same apply and reference paths as files.
    juce::ValueTree snapshotOfValues (const std::vector<std::pair<juce::String, float>>& values)
    {
        juce::ValueTree snapshot (StateIds::snapshot);

        for (const auto& [id, value] : values)
        {
            juce::ValueTree child (StateIds::param);
            child.setProperty (StateIds::id, id, nullptr);
            child.setProperty (StateIds::value, (double) value, nullptr);
            snapshot.appendChild (child, nullptr);
        }

        return snapshot;
    }

    juce::StringArray searchTerms (const juce::String& query)
    {
        juce::StringArray terms;
        // This splits on spaces and tabs but keeps double-quoted runs whole, then strips the
        // quotes. For example, warm "soft pad" gives the two terms warm and soft pad.
        terms.addTokens (query.trim(), " \t", "\"");

        for (auto& term : terms)
            term = term.removeCharacters ("\"");

        return terms;
    }

    // Wraps negative values too, since % keeps the sign: -1 with size 5 gives ((-1 % 5) + 5) % 5 =
    // 4. The 64-bit argument keeps start + delta from overflowing, and size must not be zero.
    int wrapIndex (juce::int64 index, int size) { return (int) (((index % size) + size) % size); }

    bool isSameEntry (const PresetEntry& a, const PresetEntry& b)
    {
        // Names are not compared: factory entries match by factory index, and user entries match
        // by file.
        return a.isFactory == b.isFactory &&
               (a.isFactory ? a.factoryIndex == b.factoryIndex : a.file == b.file);
    }
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& tree, const juce::String& name,
                              std::vector<FactoryPreset> presets)
    : PresetManager (tree, name, std::move (presets), defaultUserFolder (name))
{
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& tree, const juce::String& name,
                              std::vector<FactoryPreset> presets, const juce::File& folder)
    : apvts (tree)
    , pluginName (name)
    , factoryPresets (std::move (presets))
    , userFolder (folder)
    , favourites (folder.getChildFile ("Favourites.txt"))
{
    // Entries are built before the default is applied; no entry is current yet, so the index is
    // found by name.
    rescan();

    if (hasDefault())
    {
        // Nothing is kept here, so autoGain and levelMatch also take the default file's values at
        // start, unlike loadDefault.
        applyDefaultFile ({});

        // The parameter tree copies new values into the state on its timer, through the undo
        // manager; copying the state does it now, so that the cleared history stays empty.
        apvts.copyState();

        if (apvts.undoManager != nullptr)
            apvts.undoManager->clearUndoHistory();
    }
}

juce::File PresetManager::defaultUserFolder (const juce::String& pluginName)
{
    // The Documents folder, then the maker's folder, then the plug-in's. Favourites.txt, the
    // default preset and the Presets folder all live under it.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile (productInfo().maker)
        .getChildFile (pluginName);
}

//==============================================================================
void PresetManager::rescan() { rescanWithCurrent (currentEntry()); }

void PresetManager::rescanWithCurrent (std::optional<PresetEntry> current)
{
    entries.clear();
    // Entries may have changed, so the next isEdited reloads its reference.
    reference.current = false;
    // The result is ignored; on failure, the favourites stay as last read.
    favourites.reload();

    for (size_t i = 0; i < factoryPresets.size(); ++i)
    {
        const auto& preset = factoryPresets[i];
        entries.push_back ({ preset.name, preset.category, true, (int) i, {}, preset.description });
    }

    if (const auto folder = getPresetsFolder(); folder.isDirectory())
    {
        // Only files directly in the folder with the preset extension are listed, sorted so that
        // the order does not depend on how the file system lists them.
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*" + presetFileExtension);
        std::sort (files.begin(), files.end(),
                   [] (const juce::File& a, const juce::File& b)
                   { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });

        for (const auto& file : files)
            entries.push_back ({ file.getFileNameWithoutExtension(), userCategory, false, -1, file,
                                 readPresetFile (file)[descriptionId].toString() });
    }

    // The current entry stays current where it is now; a preset that is gone leaves none.
    currentIndexName = getCurrentPresetName();
    // Without a remembered entry, the last entry with the state's name is taken, so a user preset
    // wins over a factory preset of the same name.
    currentIndex = current.has_value() ? indexOfEntry (*current) : lastEntryNamed (currentIndexName);
    sendChangeMessage();
}

const std::vector<PresetEntry>& PresetManager::getEntries() const { return entries; }

int PresetManager::getCurrentIndex() const
{
    // A restored state brings its own "presetName"; the index follows it.
    const auto name = getCurrentPresetName();
    // The cached index is trusted only while the name it was set for is still the state's name.
    return name == currentIndexName ? currentIndex : lastEntryNamed (name);
}

juce::String PresetManager::getCurrentPresetName() const
{
    // A restored project may bring any text; no preset name is longer.
    return apvts.state.getProperty (StateIds::presetName, defaultPresetName)
        .toString()
        .substring (0, maxPresetNameLength);
}

//==============================================================================
juce::Result PresetManager::loadPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return juce::Result::fail ("There is no such preset.");

    const auto entry = entries[(size_t) index];
    juce::ValueTree snapshot;

    // A file that cannot be read fails before anything is applied, so the parameters and the
    // current preset stay as they were.
    if (const auto read = snapshotOf (entry, snapshot); read.failed())
        return read;

    {
        // The braces end the operation before setCurrent runs, so the presetName change falls
        // outside it.
        const NamedOperation operation (apvts, "Load preset");
        applySnapshotOverDefaults (apvts, snapshot, keptIds);
    }

    setCurrent (index, entry.name);
    return juce::Result::ok();
}

void PresetManager::loadDefault()
{
    {
        const NamedOperation operation (apvts, "Load default");
        applyDefaultFile (keptIds);
    }

    // lastEntryNamed maps the default's name to no entry, so the index stays -1 even after a
    // restore.
    setCurrent (-1, defaultPresetName);
}

void PresetManager::loadInit()
{
    {
        const NamedOperation operation (apvts, "Load init");
        applySnapshotOverDefaults (apvts, {}, keptIds);
    }

    setCurrent (-1, initPresetName);
}

void PresetManager::reloadCurrent()
{
    // A preset that fails to load leaves the parameters unchanged. Any name that is neither a
    // current entry nor init, such as a vanished file's name, falls back to the default.
    if (const auto index = getCurrentIndex(); index >= 0)
        loadPreset (index);
    else if (getCurrentPresetName() == initPresetName)
        loadInit();
    else
        loadDefault();
}

bool PresetManager::stepPreset (int delta)
{
    const auto size = (int) entries.size();

    if (size == 0)
        return false;

    const auto start = getCurrentIndex();
    // With no current entry, stepping back starts at the last entry and stepping forward starts at
    // the first; with 5 entries, delta -1 loads index 4. From index 3, delta 4 gives wrapIndex (7,
    // 5) = 2.
    auto index = start < 0 ? (delta <= 0 ? size - 1 : 0) : wrapIndex ((juce::int64) start + delta, size);
    // Delta 0 counts as backwards when skipping entries that fail to load.
    const auto direction = delta > 0 ? 1 : -1;

    // A file that cannot be read is passed over, so that stepping never sticks at it.
    for (int attempt = 0; attempt < size; ++attempt, index = wrapIndex (index + direction, size))
        if (loadPreset (index))
            return true;

    // This is reached only after all size entries failed to load; each failure happened before
    // anything was applied, so the parameters are unchanged.
    return false;
}

bool PresetManager::isEdited()
{
    const auto index = getCurrentIndex();
    const auto name = getCurrentPresetName();

    // The cached reference is reused unless the current index or name moved, a rescan or a default
    // save or delete cleared it, or the reference file's text now differs.
    if (index != reference.index || name != reference.name || ! reference.current || referenceFileChanged())
        loadReference (index, name);

    // With no reference (an unreadable file, or a name matching no entry, init or default), the
    // preset never counts as edited.
    if (! reference.loaded)
        return false;

    for (const auto* parameter : snapshotParameters (apvts))
    {
        const auto stored = reference.values.find (parameter->paramID);
        // A parameter the reference lacks is expected at its default. Stored plain values are
        // converted to the normalised range before comparing.
        const auto expected = stored != reference.values.end() ? parameter->convertTo0to1 (stored->second)
                                                               : parameter->getDefaultValue();

        // The tolerance is normalised: on a linear 0 to 100 parameter, a value must differ by more
        // than 0.05 to count.
        if (std::abs (expected - parameter->getValue()) > editedTolerance)
            return true;
    }

    return false;
}

//==============================================================================
std::vector<int> PresetManager::search (const juce::String& query) const
{
    // A blank query matches nothing here; getBrowserRows shows the full grouped list instead.
    if (query.trim().isEmpty())
        return {};

    const auto terms = searchTerms (query);
    std::vector<int> matches;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        // Every term must occur, ignoring case, somewhere in this joined text. A quoted term can
        // therefore span fields: "Bass User" matches a user preset named Bass.
        const auto text = entry.name + " " + entry.category + " " + entry.description;
        const auto matchesAll =
            std::all_of (terms.begin(), terms.end(),
                         [&text] (const juce::String& term) { return text.containsIgnoreCase (term); });

        if (matchesAll)
            matches.push_back ((int) i);
    }

    return matches;
}

std::vector<BrowserRow> PresetManager::getBrowserRows (const juce::String& query) const
{
    std::vector<BrowserRow> rows;
    const auto addPreset = [this, &rows] (int index) {
        rows.push_back ({ false, entries[(size_t) index].name, index });
    };
    const auto addHeader = [&rows] (const juce::String& text) { rows.push_back ({ true, text, -1 }); };

    if (query.trim().isNotEmpty())
    {
        auto matches = search (query);
        // The stable partition moves favourites to the front and keeps the entry order within both
        // groups.
        std::stable_partition (matches.begin(), matches.end(),
                               [this] (int index) { return isFavourite (index); });

        const auto count = (int) matches.size();
        addHeader (count == 0 ? juce::String ("No presets match")
                              : juce::String (count) + (count == 1 ? " preset" : " presets"));

        for (const auto index : matches)
            addPreset (index);

        return rows;
    }

    const auto numEntries = (int) entries.size();
    juce::StringArray labels;

    // Labels keep first-seen order: factory categories in factory list order, then User, because
    // user entries come last.
    for (const auto& entry : entries)
        labels.addIfNotAlreadyThere (categoryLabel (entry));

    for (int i = 0; i < numEntries; ++i)
    {
        if (isFavourite (i))
        {
            // The Favourites header is added only before the first favourite, so with none there
            // is no such group.
            if (rows.empty())
                addHeader ("Favourites");

            addPreset (i);
        }
    }

    // Each category then lists all of its entries, favourites included, so a favourite appears
    // both under Favourites and under its category.
    for (const auto& label : labels)
    {
        addHeader (label);

        for (int i = 0; i < numEntries; ++i)
            if (categoryLabel (entries[(size_t) i]) == label)
                addPreset (i);
    }

    return rows;
}

juce::String PresetManager::categoryLabel (const PresetEntry& entry)
{
    // Factory presets without a category are grouped under Factory; user presets always carry User
    // from rescan.
    return entry.category.isEmpty() ? juce::String ("Factory") : entry.category;
}

juce::String PresetManager::favouriteKey (int index) const
{
    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return {};

    const auto& entry = entries[(size_t) index];
    return (entry.isFactory ? factoryKeyPrefix : userKeyPrefix) + entry.name;
}

bool PresetManager::isFavourite (int index) const
{
    const auto key = favouriteKey (index);
    return key.isNotEmpty() && favourites.contains (key);
}

juce::Result PresetManager::setFavourite (int index, bool shouldBeFavourite)
{
    const auto key = favouriteKey (index);

    if (key.isEmpty())
        return juce::Result::fail ("There is no such preset.");

    // The stars shown are the file's: one that could not be stored would be gone after the next
    // load, so it is not shown either.
    const auto before = favourites.getKeys();
    const auto result = shouldBeFavourite ? favourites.add (key) : favourites.removeAll (key);

    // This notifies only when the held keys changed. A failed add sends nothing, but changes read
    // from the file that other instances made do send.
    if (favourites.getKeys() != before)
        sendChangeMessage();

    return result;
}

//==============================================================================
juce::File PresetManager::getUserFolder() const { return userFolder; }

juce::File PresetManager::getPresetsFolder() const { return userFolder.getChildFile ("Presets"); }

juce::Result PresetManager::saveUserPreset (const juce::String& name)
{
    const auto fileName = legalPresetName (name);

    // An empty result from legalPresetName means that nothing of the name can name a file.
    if (fileName.isEmpty())
        return juce::Result::fail ("The name cannot be the name of a file.");

    if (isReservedPresetName (fileName))
        return juce::Result::fail ("\"" + fileName +
                                   "\" is the name of the default preset or of the initial settings.");

    const auto folder = getPresetsFolder();
    const auto file = folder.getChildFile (fileName + presetFileExtension);

    if (! folder.createDirectory())
        return juce::Result::fail ("The folder " + folder.getFullPathName() + " could not be made.");

    // An existing file of that name is replaced, unless the user may not write to it.
    if (const auto written = writePresetFile (file, captureSnapshot (apvts), pluginName); written.failed())
        return written;

    // The saved file is the current entry, whatever else has its name.
    apvts.state.setProperty (StateIds::presetName, fileName, nullptr);
    PresetEntry saved;
    // Only the file is set, because isSameEntry matches user entries by file alone; the rescan
    // then makes the saved file current.
    saved.file = file;
    rescanWithCurrent (saved);
    return juce::Result::ok();
}

bool PresetManager::renameUserPreset (int index, const juce::String& newName)
{
    if (! juce::isPositiveAndBelow (index, (int) entries.size()) || entries[(size_t) index].isFactory)
        return false;

    const auto entry = entries[(size_t) index];
    const auto fileName = legalPresetName (newName);

    // The comparison is made after legalising, so a new name that legalises to the present one
    // succeeds with nothing moved.
    if (fileName == entry.name)
        return true;

    // Reserved names would be taken for the default preset or init.
    if (fileName.isEmpty() || isReservedPresetName (fileName))
        return false;

    const auto target = entry.file.getSiblingFile (fileName + presetFileExtension);

    // A name that only changes letter case exists already where file names ignore case.
    if (target.exists() || ! entry.file.moveFileTo (target))
        return false;

    // The favourite follows the rename. The result is not checked, so an unwritable favourites
    // file keeps the old key.
    favourites.replaceFirst (userKeyPrefix + entry.name, userKeyPrefix + fileName);

    auto current = currentEntry();

    // presetName follows only when the renamed preset is current; the new file lets indexOfEntry
    // find it again after the rescan.
    if (current.has_value() && isSameEntry (*current, entry))
    {
        apvts.state.setProperty (StateIds::presetName, fileName, nullptr);
        current->file = target;
    }

    rescanWithCurrent (current);
    return true;
}

bool PresetManager::deleteUserPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) entries.size()) || entries[(size_t) index].isFactory)
        return false;

    const auto entry = entries[(size_t) index];
    // A failed move leaves both the file and its favourite in place; the rescan runs either way.
    const auto moved = moveToTrash (entry.file);

    if (moved)
        favourites.removeAll (userKeyPrefix + entry.name);

    // If the deleted preset was current, the index becomes -1 while presetName still names it, so
    // reloadCurrent would load the default.
    rescan();
    return moved;
}

juce::Result PresetManager::saveDefault()
{
    if (! userFolder.createDirectory())
        return juce::Result::fail ("The folder " + userFolder.getFullPathName() + " could not be made.");

    if (const auto written = writePresetFile (getDefaultFile(), captureSnapshot (apvts), pluginName);
        written.failed())
        return written;

    // The default's content may now differ, so the next isEdited reloads its reference.
    reference.current = false;
    return juce::Result::ok();
}

bool PresetManager::deleteDefault()
{
    reference.current = false;
    return moveToTrash (getDefaultFile());
}

bool PresetManager::hasDefault() const { return getDefaultFile().existsAsFile(); }

//==============================================================================
juce::File PresetManager::getDefaultFile() const
{
    // The default lives in the user folder, outside Presets, so it never becomes an entry.
    return userFolder.getChildFile (defaultPresetName + presetFileExtension);
}

juce::Result PresetManager::snapshotOf (const PresetEntry& entry, juce::ValueTree& snapshot) const
{
    if (! entry.isFactory)
        return readPresetFile (entry.file, snapshot);

    // factoryIndex is used as an index into factoryPresets, and rescan sets it from the loop
    // position.
    snapshot = snapshotOfValues (factoryPresets[(size_t) entry.factoryIndex].values);
    return juce::Result::ok();
}

void PresetManager::applyDefaultFile (const juce::StringArray& keepIds)
{
    // A missing or unreadable default gives an invalid tree; as loadReference notes, loading it
    // leaves the defaults.
    applySnapshotOverDefaults (apvts, readPresetFile (getDefaultFile()), keepIds);
}

void PresetManager::setCurrent (int index, const juce::String& name)
{
    currentIndex = index;
    apvts.state.setProperty (StateIds::presetName, name, nullptr);
    // This is read back through getCurrentPresetName, so it equals the cut name that
    // getCurrentIndex compares with.
    currentIndexName = getCurrentPresetName();
    sendChangeMessage();
}

std::optional<PresetEntry> PresetManager::currentEntry() const
{
    const auto index = getCurrentIndex();

    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return {};

    return entries[(size_t) index];
}

int PresetManager::indexOfEntry (const PresetEntry& entry) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (isSameEntry (entries[i], entry))
            return (int) i;

    return -1;
}

int PresetManager::lastEntryNamed (const juce::String& name) const
{
    // A restored "Default" or "Init" means the user default preset or the plain defaults.
    if (name == defaultPresetName || name == initPresetName)
        return -1;

    // The search runs from the end, so user presets win over factory presets of the same name.
    for (auto i = (int) entries.size(); --i >= 0;)
        if (entries[(size_t) i].name == name)
            return i;

    return -1;
}

void PresetManager::loadReference (int index, const juce::String& name)
{
    // Cleared first, so a reference that cannot be loaded reports loaded as false with no stale
    // values. current is still set, so the load is not retried until something changes.
    reference = {};
    reference.index = index;
    reference.name = name;
    reference.current = true;

    const auto takeValues = [this] (const juce::ValueTree& snapshot)
    {
        for (const auto& child : snapshot)
            if (const auto plain = readPlainValue (child))
                reference.values[child[StateIds::id].toString()] = *plain;

        reference.loaded = true;
    };

    // The file as it is now, read once for both the reference and the check whether it changed.
    const auto takeFile = [this] (const juce::File& file)
    {
        reference.file = file;
        // The text is kept so that referenceFileChanged can compare it later. An unreadable file
        // stores nothing, and its becoming readable counts as a change.
        reference.fileText = readPresetText (file);
        return reference.fileText.has_value() ? parsePresetText (*reference.fileText) : juce::ValueTree();
    };

    // An entry index takes precedence over the name; a name that is neither init nor default, with
    // no entry, gives no reference.
    if (juce::isPositiveAndBelow (index, (int) entries.size()))
    {
        const auto& entry = entries[(size_t) index];
        const auto snapshot = entry.isFactory
                                  ? snapshotOfValues (factoryPresets[(size_t) entry.factoryIndex].values)
                                  : takeFile (entry.file);

        if (snapshot.isValid())
            takeValues (snapshot);
    }
    else if (name == initPresetName)
    {
        // Init's reference is an empty snapshot, so every parameter is expected at its default.
        takeValues ({});
    }
    else if (name == defaultPresetName)
    {
        // A default file that cannot be read leaves the defaults, as loading it does.
        takeValues (takeFile (getDefaultFile()));
    }
}

bool PresetManager::referenceFileChanged() const
{
    // Another instance or a text editor may have saved over the file: Revert would load that.
    return reference.file != juce::File() && readPresetText (reference.file) != reference.fileText;
}

} // namespace tamber
