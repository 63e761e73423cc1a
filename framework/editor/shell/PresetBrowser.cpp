/*
 * A popup preset browser: a search box above a list of header and preset rows, with five keys
 * underneath. refresh rebuilds the rows from PresetManager::getBrowserRows with the search text
 * whenever the text changes or the manager broadcasts a change. The selection is kept as an entry
 * index rather than a row, so it survives filtering where possible. Keys, Enter and clicks act on
 * the manager directly or through the onSave, onRename and onDismiss callbacks, and failures go to
 * the prompts helper when one is set. A global mouse listener dismisses the browser on clicks
 * elsewhere in the same window.
 */
#include "editor/shell/PresetBrowser.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/Shadows.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/TextTransforms.h"
#include "editor/paint/UiSettings.h"
#include "editor/shell/DesktopServices.h"
#include "editor/shell/ModalPrompts.h"
#include "processor/TamberProcessor.h"

#include <cmath>

namespace tamber
{
namespace
{
    // rowHeight is the list row height in pixels. starZone is the rightmost strip of a preset row,
    // in pixels, where a click toggles the favourite instead of loading. pageStep is how many
    // preset rows Page Up and Page Down move.
    constexpr int rowHeight = 28;
    constexpr int starZone = 30;
    constexpr int pageStep = 8;

    const juce::String notMovedToTrash { "The file could not be moved to the trash, so it was kept." };

    bool blackSkin() { return isCurrentSkin (Skin::black); }
    bool instrumentSkin() { return isCurrentSkin (Skin::instrument); }

    // Each Geist size is 1.12 times its Inter size: 11.5 becomes 12.88, 13.5 becomes 15.12 and
    // 12.5 becomes 14.0.
    juce::Font captionFont() { return blackSkin() ? interFont (11.5f, 2) : geistFont (12.88f, 2); }
    juce::Font categoryFont() { return blackSkin() ? interFont (11.5f, 0) : geistFont (12.88f, 0); }
    juce::Font nameFont (bool current)
    {
        // The current preset's name is drawn at weight 2, others at 0.
        const auto weight = current ? 2 : 0;
        return blackSkin() ? interFont (13.5f, weight) : geistFont (15.12f, weight);
    }
    juce::Font keyFont() { return blackSkin() ? interFont (12.5f, 1) : geistFont (14.0f, 1); }

    /** A favourite's star filled in the strong accent, any other star outlined. */
    void paintStar (juce::Graphics& g, juce::Point<float> centre, bool favourite, bool hovered)
    {
        const auto& p = currentPalette();
        juce::Path star;
        // The star is built around the origin with radii 3.4 and 7.2, then scaled to an outer
        // radius of 7.0. That makes it 14 px across, matching the 14 px star box in
        // paintPresetRow, before it is moved to the centre.
        star.addStar ({}, 5, 3.4f, 7.2f);
        star.applyTransform (juce::AffineTransform::scale (0.9722222f));
        const auto placed = juce::AffineTransform::translation (centre);

        if (favourite)
        {
            g.setColour (p.strongAccent());
            g.fillPath (star, placed);
        }
        else
        {
            g.setColour (hovered ? p.textSecondary : p.textQuaternary);
            g.strokePath (star, juce::PathStrokeType (1.2f), placed);
        }
    }

    /** A preset as the actions menu found it, to be found again when a choice or a name arrives:
        a user preset by its file, a factory preset by its favourite key. */
    struct EntryRef
    {
        juce::File file;
        juce::String key;

        static EntryRef of (const PresetManager& manager, int index)
        {
            const auto& entries = manager.getEntries();
            // An index out of range, such as -1 when no preset is current, gives an empty ref.
            if (! juce::isPositiveAndBelow (index, (int) entries.size()))
                return {};
            return { entries[(size_t) index].file, manager.favouriteKey (index) };
        }

        /** The entry's index now; -1 when it is gone. */
        int find (const PresetManager& manager) const
        {
            const auto& entries = manager.getEntries();

            for (size_t i = 0; i < entries.size(); ++i)
            {
                const auto& entry = entries[i];
                // A factory entry matches only when the stored file is empty and the favourite key
                // is equal. A user entry matches only when the stored file is non-empty and equal
                // to the entry's file.
                if (entry.isFactory ? file == juce::File() && manager.favouriteKey ((int) i) == key
                                    : file != juce::File() && entry.file == file)
                    return (int) i;
            }

            return -1;
        }
    };

    enum MenuItem
    {
        // IDs start at 1 because the menu reports 0 when closed without a choice, which
        // actionChosen's default case ignores.
        toggleFavourite = 1,
        renamePreset,
        deletePreset,
        useAsDefault,
        resetDefault,
        showFolder
    };
} // namespace

//==============================================================================
PresetBrowser::SearchBox::SearchBox()
    : juce::TextEditor ("search")
{
    setMultiLine (false);
    setTitle ("Search presets");
    setTextToShowWhenEmpty ("Search presets...", currentPalette().textTertiary);
    setFont (blackSkin() ? interFont (14.0f, 0) : geistFont (15.68f, 0));
}

bool PresetBrowser::SearchBox::keyPressed (const juce::KeyPress& key)
{
    // Calls the callback only when it is set, and always returns true, so these keys are consumed
    // even without a handler.
    const auto call = [] (const auto& callback, auto... arguments)
    {
        if (callback)
            callback (arguments...);
        return true;
    };

    // Enter, Escape and the arrow and page keys never reach the text editor. Up and Down move one
    // preset; the page keys move eight presets, headers not counted.
    if (key == juce::KeyPress::returnKey)
        return call (onEnter);
    if (key == juce::KeyPress::escapeKey)
        return call (onEscape);
    if (key == juce::KeyPress::upKey)
        return call (onArrow, -1);
    if (key == juce::KeyPress::downKey)
        return call (onArrow, 1);
    if (key == juce::KeyPress::pageUpKey)
        return call (onArrow, -pageStep);
    if (key == juce::KeyPress::pageDownKey)
        return call (onArrow, pageStep);

    return juce::TextEditor::keyPressed (key);
}

void PresetBrowser::SearchBox::paintOverChildren (juce::Graphics& g)
{
    // JUCE draws the hint only while the box has no focus, and the box takes it when it opens.
    if (hasKeyboardFocus (false) && isEmpty())
    {
        // The hint area leaves out the left indent and the side borders, and uses the editor's own
        // font and justification.
        const auto border = getBorder();
        const juce::Rectangle<int> area (getLeftIndent(), getTopIndent(),
                                         getWidth() - border.getLeftAndRight() - getLeftIndent(),
                                         getHeight() - getTopIndent());
        g.setColour (currentPalette().textTertiary);
        g.setFont (getFont());

        // Nothing is drawn when the box is too small to leave an area.
        if (! area.isEmpty())
            g.drawText (getTextToShowWhenEmpty(), area, getJustificationType(), true);
    }

    juce::TextEditor::paintOverChildren (g);
}

//==============================================================================
PresetBrowser::Key::Key (const juce::String& labelText, const juce::String& help)
    : label (labelText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (label);
    setHelp (*this, help);
}

void PresetBrowser::Key::setActive (bool shouldBeActive)
{
    // Does nothing when the state is unchanged, so no repaint is queued.
    if (active == shouldBeActive)
        return;

    active = shouldBeActive;
    setMouseCursor (active ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void PresetBrowser::Key::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();
    // The half-pixel inset keeps the 1-pixel outline on whole pixels.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f),
                                    juce::jmax ((float) getHeight() - 1.0f, 0.0f));

    // The hover fill shows only on an active key; an inactive key's label is drawn in the
    // quaternary colour.
    g.setColour (hovered && active ? p.surface6 : p.surface5);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (p.line);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    g.setColour (active ? p.text : p.textQuaternary);
    g.setFont (keyFont());
    drawFittedTextPixelAligned (g, label, getLocalBounds(), juce::Justification::centred, 1);
}

void PresetBrowser::Key::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetBrowser::Key::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PresetBrowser::Key::mouseUp (const juce::MouseEvent& e)
{
    // Fires on release, and only when the key is active and the mouse is still inside it, so
    // dragging off cancels the click.
    if (active && onClick && getLocalBounds().contains (e.getPosition()))
        onClick();
}

//==============================================================================
PresetBrowser::PresetBrowser (TamberProcessor& processorToUse, juce::Component& anchorComponent)
    : defaultKey ("Default", "Default: your starting point (Init until you set one)")
    , initKey ("Init", "Init: every parameter at its factory value")
    , revertKey ("Revert", "Revert: discard edits and reload the loaded preset")
    , saveKey ("Save...", "Save: store the current settings as a user preset")
    , moreKey ("More...", "More: favourite, rename, delete, default, presets folder")
    , processor (processorToUse)
    , anchor (anchorComponent)
{
    // Neither the browser nor the list takes keyboard focus, so typing stays in the search box,
    // whose callbacks drive the list.
    setOpaque (false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setTitle ("Preset browser");
    setHelp (*this, "Presets: type to filter, Up/Down + Enter, click loads, star = favourite");

    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setOutlineThickness (0);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setWantsKeyboardFocus (false);
    list.setMouseClickGrabsKeyboardFocus (false);
    list.getViewport()->setScrollBarThickness (8);
    // Passing true also delivers events from the list's children, the row components, which the
    // hover tracking relies on.
    list.addMouseListener (this, true);

    for (auto* c : std::initializer_list<juce::Component*> { &searchBox, &list, &defaultKey, &initKey,
                                                             &revertKey, &saveKey, &moreKey })
        addAndMakeVisible (c);

    auto& presets = processor.presetManager;
    searchBox.onTextChange = [this] { refresh(); };
    searchBox.onArrow = [this] (int delta) { moveSelection (delta); };
    // Enter loads the selected entry if there is one, and dismisses the browser either way.
    searchBox.onEnter = [this]
    {
        if (selectedIndex >= 0)
            load (selectedIndex);
        dismiss();
    };
    searchBox.onEscape = [this] { dismiss(); };

    // These keys act on the manager without dismissing the browser.
    defaultKey.onClick = [&presets] { presets.loadDefault(); };
    initKey.onClick = [&presets] { presets.loadInit(); };
    revertKey.onClick = [&presets] { presets.reloadCurrent(); };
    // Save dismisses the browser before handing over to onSave.
    saveKey.onClick = [this]
    {
        dismiss();
        if (onSave)
            onSave();
    };
    moreKey.onClick = [this] { showActionsMenu(); };

    // The folder is rescanned before listening and before the first refresh, so the first rows
    // reflect the folder at opening.
    presets.rescan();
    presets.addChangeListener (this);
    // With the global listener, mouse events from any component arrive here, which is why
    // mouseDown and the hover handlers filter them.
    juce::Desktop::getInstance().addGlobalMouseListener (this);

    // The selection starts on the current preset; refresh moves it if that preset is not shown.
    selectedIndex = presets.getCurrentIndex();
    refresh();
}

PresetBrowser::~PresetBrowser()
{
    // Unregisters from the desktop, the manager and the list, and detaches the model, so none of
    // them calls into a destroyed browser.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    processor.presetManager.removeChangeListener (this);
    list.removeMouseListener (this);
    list.setModel (nullptr);
}

void PresetBrowser::changeListenerCallback (juce::ChangeBroadcaster*) { refresh(); }

void PresetBrowser::dismiss()
{
    if (onDismiss)
        onDismiss();
}

void PresetBrowser::fail (const juce::String& title, const juce::String& message)
{
    // Without a prompts helper, failures are not shown.
    if (prompts != nullptr)
        prompts->showNotice (title, message);
}

void PresetBrowser::flipFavourite (int entryIndex)
{
    auto& presets = processor.presetManager;

    // Sets the favourite flag to the opposite of its stored value.
    if (const auto result = presets.setFavourite (entryIndex, ! presets.isFavourite (entryIndex));
        result.failed())
        fail ("Favourite not saved", result.getErrorMessage());
}

void PresetBrowser::load (int entryIndex)
{
    if (const auto result = processor.presetManager.loadPreset (entryIndex); result.failed())
        fail ("Preset not loaded", result.getErrorMessage());
}

void PresetBrowser::showPresetsFolder()
{
    const auto folder = processor.presetManager.getPresetsFolder();

    // Only a folder is opened: a file in its place would be started as a program.
    if (! folder.createDirectory() || ! folder.isDirectory())
    {
        fail ("Presets folder not opened", folder.getFullPathName() + " is not a folder.");
        return;
    }

    // The program may fail after the browser has gone; the prompts are the header's.
    if (DesktopServices::showFolder)
        DesktopServices::showFolder (
            folder,
            [notices = juce::WeakReference<ModalPrompts> (prompts)] (const juce::String& why)
            {
                if (notices != nullptr)
                    notices->showNotice ("Presets folder not opened", why);
            });
}

//==============================================================================
bool PresetBrowser::isPresetRow (int row) const
{
    // True only for an in-range row that is not a header.
    return juce::isPositiveAndBelow (row, (int) rows.size()) && ! rows[(size_t) row].isHeader;
}

int PresetBrowser::firstRowShowing (int entryIndex) const
{
    // -1 means no selection and is returned without scanning.
    if (entryIndex < 0)
        return -1;

    // If an entry appears in more than one row, its first row is the one returned.
    for (size_t i = 0; i < rows.size(); ++i)
        if (! rows[i].isHeader && rows[i].index == entryIndex)
            return (int) i;

    return -1;
}

void PresetBrowser::refresh()
{
    auto& presets = processor.presetManager;
    rows = presets.getBrowserRows (searchBox.getText());

    // The fallback order is: keep the selection if it is still shown, else the current preset if
    // shown, else the first preset row, else -1. For example, a search that hides the selected
    // preset but shows the current one moves the selection to the current one.
    if (firstRowShowing (selectedIndex) < 0)
    {
        const auto current = presets.getCurrentIndex();
        if (firstRowShowing (current) >= 0)
        {
            selectedIndex = current;
        }
        else
        {
            selectedIndex = -1;
            for (const auto& row : rows)
            {
                if (! row.isHeader)
                {
                    selectedIndex = row.index;
                    break;
                }
            }
        }
    }

    // Hover is cleared because the rows under the mouse may have changed.
    hoveredIndex = -1;
    list.updateContent();
    list.repaint();
    scrollToSelection();

    // Called from refresh, so every manager change updates whether Revert is active.
    updateRevertKey();
}

void PresetBrowser::updateRevertKey() { revertKey.setActive (processor.presetManager.isEdited()); }

void PresetBrowser::scrollToSelection()
{
    // Before the list has a height, JUCE would scroll the row to the top; resized does it then.
    if (const auto row = firstRowShowing (selectedIndex); row >= 0 && list.getHeight() > 0)
        list.scrollToEnsureRowIsOnscreen (row);
}

void PresetBrowser::moveSelection (int delta)
{
    std::vector<int> presetRows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (! rows[i].isHeader)
            presetRows.push_back ((int) i);

    if (presetRows.empty())
        return;

    const auto n = (int) presetRows.size();
    const auto selectedRow = firstRowShowing (selectedIndex);
    // Steps through preset rows only. With no selected row shown, a move starts from past the end
    // when delta is zero or negative, and from before the start when positive. With 5 presets and
    // no selection, Down gives position -1 + 1 = 0, the first preset, and Up gives 5 - 1 = 4, the
    // last. The result is clamped, so Page Down from position 3 stops at 4.
    auto p = delta <= 0 ? n : -1;

    for (int i = 0; i < n; ++i)
        if (presetRows[(size_t) i] == selectedRow)
            p = i;

    p = juce::jlimit (0, n - 1, p + delta);
    const auto row = presetRows[(size_t) p];

    selectedIndex = rows[(size_t) row].index;
    hoveredIndex = -1;
    list.scrollToEnsureRowIsOnscreen (row);
    list.repaint();
}

void PresetBrowser::showActionsMenu()
{
    auto& presets = processor.presetManager;
    const auto name = presets.getCurrentPresetName();
    const auto index = presets.getCurrentIndex();
    const auto& entries = presets.getEntries();
    // Rename and Delete are offered only for an in-range entry that is not a factory preset.
    const auto isUser =
        juce::isPositiveAndBelow (index, (int) entries.size()) && ! entries[(size_t) index].isFactory;

    juce::PopupMenu menu;

    // With no current preset (index -1), only the general items are offered.
    if (index >= 0)
    {
        menu.addItem (toggleFavourite, presets.isFavourite (index) ? "Remove \"" + name + "\" from favourites"
                                                                   : "Add \"" + name + "\" to favourites");
        if (isUser)
        {
            menu.addItem (renamePreset, "Rename \"" + name + "\"...");
            menu.addItem (deletePreset, "Delete \"" + name + "\" (to Recycle Bin)");
        }
    }

    menu.addSeparator();
    menu.addItem (useAsDefault, "Use current settings as Default");
    if (presets.hasDefault())
        menu.addItem (resetDefault, "Reset Default to Init");
    menu.addItem (showFolder, "Show presets folder");

    // While set, mouseDown ignores all clicks, so choosing from the menu does not dismiss the
    // browser.
    menuOpen = true;
    // The entry is kept by identity rather than by index, so if the entries change before the
    // choice arrives, find gives the new index or -1.
    const auto entry = EntryRef::of (presets, index);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&moreKey),
                        [safe = juce::Component::SafePointer<PresetBrowser> (this), entry] (int result)
                        {
                            // The browser may have been destroyed before the menu returns.
                            if (safe == nullptr)
                                return;

                            safe->menuOpen = false;
                            safe->actionChosen (result, entry.find (safe->processor.presetManager));
                        });
}

void PresetBrowser::actionChosen (int result, int entryIndex)
{
    auto& presets = processor.presetManager;

    switch (result)
    {
        case toggleFavourite:
            if (entryIndex >= 0)
                flipFavourite (entryIndex);
            break;
        case renamePreset:
            if (entryIndex >= 0)
            {
                // Rename dismisses the browser and passes the entry's current index to onRename;
                // an entry that has gone (-1) does nothing.
                dismiss();
                if (onRename)
                    onRename (entryIndex);
            }
            break;
        case deletePreset:
            // A false return from deleteUserPreset is reported as the file being kept.
            if (entryIndex >= 0 && ! presets.deleteUserPreset (entryIndex))
                fail ("Preset not deleted", notMovedToTrash);
            break;
        case useAsDefault:
            // After a successful save the Default is loaded straight away; a failed save shows the
            // manager's error.
            if (const auto saved = presets.saveDefault(); saved.wasOk())
                presets.loadDefault();
            else
                fail ("Preset not saved", saved.getErrorMessage());
            break;
        case resetDefault:
            if (! presets.deleteDefault())
                fail ("Default not reset", notMovedToTrash);
            break;
        case showFolder:
            showPresetsFolder();
            break;
        default:
            break;
    }
}

//==============================================================================
void PresetBrowser::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto b = getLocalBounds().toFloat();
    // The body is inset 2 px from the component's edges.
    const juce::Rectangle<float> r (b.getX() + 2.0f, b.getY() + 2.0f, juce::jmax (b.getWidth() - 4.0f, 0.0f),
                                    juce::jmax (b.getHeight() - 4.0f, 0.0f));
    const auto corner = instrumentSkin() ? 4.0f : 12.0f;

    juce::Path shape;
    // The shadow's path is snapped to whole pixels; the body fill below uses the unsnapped
    // rectangle.
    shape.addRoundedRectangle (r.toNearestInt().toFloat(), corner);
    drawShadowCached (g, shape, juce::Colours::black.withAlpha (0.35f), 10, { 0, 3 }, "presetBrowser");

    g.setColour (instrumentSkin() ? p.surface3 : p.surface4);
    g.fillRoundedRectangle (r, corner);

    // The outline is inset a further half pixel inside the body.
    const juce::Rectangle<float> outline (r.getX() + 0.5f, r.getY() + 0.5f,
                                          juce::jmax (r.getWidth() - 1.0f, 0.0f),
                                          juce::jmax (r.getHeight() - 1.0f, 0.0f));
    g.setColour (instrumentSkin() ? p.text : p.lineStrong);
    g.drawRoundedRectangle (outline, corner, instrumentSkin() ? 1.5f : 1.0f);
}

void PresetBrowser::resized()
{
    const auto b = getLocalBounds();
    const auto x = b.getX() + 10, y = b.getY() + 10;
    const auto w = juce::jmax (b.getWidth() - 20, 0);
    const auto h = juce::jmax (b.getHeight() - 20, 0);

    // Inside a 10 px margin, the search box takes 32 px, a gap 8, the keys 28 and a gap 8, and the
    // list gets the rest; each piece takes only what is left. For h = 300 the list is 224; for h =
    // 50 the pieces are 32, 8, 10, 0 and the list is 0.
    const auto s = juce::jmin (h, 32);
    auto rest = h - s;
    const auto g1 = juce::jmin (rest, 8);
    rest -= g1;
    const auto k = juce::jmin (rest, 28);
    rest -= k;
    const auto g2 = juce::jmin (rest, 8);
    const auto listHeight = rest - g2;

    searchBox.setBounds (x, y, w, s);
    const auto listTop = y + s + g1;
    list.setBounds (x, listTop, w, listHeight);

    // The list has a height at this point, so the pending scroll can happen.
    scrollToSelection();

    const auto keyTop = listTop + listHeight + g2;
    auto left = w;
    auto keyX = x;
    // Each key is (w - 24) / 5 wide, with 6 px gaps in between, and left keeps the total within w.
    // For w = 400 each key is 75 px wide, and the last one ends at x + 399.
    for (auto* key : { &defaultKey, &initKey, &revertKey, &saveKey, &moreKey })
    {
        const auto kw = juce::jmin ((w - 24) / 5, left);
        key->setBounds (keyX, keyTop, juce::jmax (kw, 0), k);
        left -= kw;
        const auto gap = juce::jmin (6, left);
        left -= gap;
        keyX += kw + gap;
    }
}

//==============================================================================
int PresetBrowser::getNumRows() { return (int) rows.size(); }

void PresetBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // Rows out of range are skipped.
    if (! juce::isPositiveAndBelow (row, (int) rows.size()))
        return;

    const auto& r = rows[(size_t) row];
    if (r.isHeader)
        paintHeaderRow (g, r, width, height);
    else
        paintPresetRow (g, r, width, height);
}

void PresetBrowser::paintHeaderRow (juce::Graphics& g, const BrowserRow& row, int width, int height) const
{
    const auto& p = currentPalette();
    const auto caption = captionCase (row.text);
    const auto font = captionFont();

    g.setFont (font);
    g.setColour (p.textSecondary);
    // The caption sits at the bottom left, 12 px in and 5 px above the bottom.
    drawTextPixelAligned (g, caption, { 12.0f, 0.0f, (float) (width - 24), (float) (height - 5) },
                          juce::Justification::bottomLeft, true);

    // The rule starts 8 px after the caption (12 + t + 8) and ends 12 px before the right edge,
    // since its width is width - 32 - t. It is raised 0.4 of the font's ascent above the caption's
    // bottom line and is drawn only when there is room.
    const auto t = roundedUpWidth (font, caption);
    const auto ruleWidth = (float) width - 32.0f - t;
    if (ruleWidth > 0.0f)
    {
        g.setColour (p.textQuaternary.withAlpha (0.6f));
        g.fillRect (t + 20.0f, (float) height - 5.0f - 0.4f * font.getAscent(), ruleWidth, 1.0f);
    }
}

void PresetBrowser::paintPresetRow (juce::Graphics& g, const BrowserRow& row, int width, int height) const
{
    const auto& p = currentPalette();
    auto& presets = processor.presetManager;
    // The highlight box is inset 4 px on the left and right and 1 px at the top and bottom.
    const auto a = (float) juce::jmax (width - 8, 0);
    const auto b = (float) juce::jmax (height - 2, 0);
    const auto entry = row.index;
    const auto accent = p.strongAccent();

    // The selected row gets a translucent accent fill and a 3 px accent bar on the left; the hover
    // fill shows only on rows that are not selected.
    if (entry == selectedIndex)
    {
        g.setColour (accent.withAlpha (instrumentSkin() ? 0.16f : 0.22f));
        g.fillRoundedRectangle (4.0f, 1.0f, a, b, 5.0f);
        g.setColour (accent);
        g.fillRoundedRectangle (4.0f, 5.0f, 3.0f, juce::jmax (b - 8.0f, 0.0f), 1.5f);
    }
    else if (entry == hoveredIndex)
    {
        g.setColour (p.surface6);
        g.fillRoundedRectangle (4.0f, 1.0f, a, b, 5.0f);
    }

    const auto c = juce::jmax (a - 20.0f, 0.0f);
    const auto z = juce::jmin (c, 20.0f);
    auto textWidth = c - z;

    // With a row 300 wide, a is 292, c is 272 and z is 20, so the star is centred at x = 276 and
    // the name gets 14 to 266. This lines up with the click zone, which starts at x = 270. With
    // height 28, the star's centre y is b / 2 + 1 = 14.
    paintStar (g, { c + 14.0f - z + (z - 14.0f) / 2.0f + 7.0f, (b - 14.0f) / 2.0f + 1.0f + 7.0f },
               presets.isFavourite (entry), entry == hoveredIndex);

    // The category label shows only while the search is not blank. It is right-aligned just left
    // of the star and takes its own width plus 6 px, at most the whole text width, off the name.
    if (searchBox.getText().trim().isNotEmpty())
    {
        const auto& entries = presets.getEntries();
        if (juce::isPositiveAndBelow (entry, (int) entries.size()))
        {
            const auto label = PresetManager::categoryLabel (entries[(size_t) entry]);
            const auto font = categoryFont();
            const auto e = juce::jmin (roundedUpWidth (font, label) + 6.0f, textWidth);

            g.setFont (font);
            g.setColour (p.textTertiary);
            drawTextPixelAligned (g, label,
                                  { std::round (c - z + 14.0f - e), 1.0f, std::round (e), std::round (b) },
                                  juce::Justification::centredRight, true);
            textWidth -= e;
        }
    }

    // The current preset's name is drawn in the accent colour and the heavier font.
    const auto current = entry == presets.getCurrentIndex();
    g.setFont (nameFont (current));
    g.setColour (current ? accent : p.text);
    drawFittedTextPixelAligned (g, row.text,
                                juce::Rectangle<float> (14.0f, 1.0f, textWidth, b).toNearestInt(),
                                juce::Justification::centredLeft, 1, 0.0f);
}

void PresetBrowser::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (! isPresetRow (row))
        return;

    const auto entry = rows[(size_t) row].index;
    selectedIndex = entry;

    // e.x is relative to the row component that was clicked, so the width comes from it; the
    // list's visible row width is the fallback.
    const auto rowWidth =
        e.eventComponent != nullptr ? e.eventComponent->getWidth() : list.getVisibleRowWidth();
    // A click in the rightmost 30 px toggles the favourite; anywhere else loads the preset. Either
    // way, the clicked preset becomes selected.
    if (e.x < rowWidth - starZone)
        load (entry);
    else
        flipFavourite (entry);

    list.repaint();
}

juce::MouseCursor PresetBrowser::getMouseCursorForRow (int row)
{
    return isPresetRow (row) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

//==============================================================================
bool PresetBrowser::isInsideList (const juce::MouseEvent& e) const
{
    // Global mouse events arrive from everywhere; only the list and its descendants count here.
    return e.eventComponent == &list || list.isParentOf (e.eventComponent);
}

void PresetBrowser::setHoveredIndex (int entryIndex)
{
    if (hoveredIndex == entryIndex)
        return;

    hoveredIndex = entryIndex;
    list.repaint();
}

void PresetBrowser::mouseMove (const juce::MouseEvent& e)
{
    if (! isInsideList (e))
        return;

    // The point is converted into list coordinates, and points outside the list's bounds are
    // ignored.
    const auto position = list.getLocalPoint (e.eventComponent, e.position).toInt();
    if (! list.getLocalBounds().contains (position))
        return;

    const auto row = list.getRowContainingPosition (position.x, position.y);
    setHoveredIndex (isPresetRow (row) ? rows[(size_t) row].index : -1);
}

void PresetBrowser::mouseExit (const juce::MouseEvent& e)
{
    if (isInsideList (e))
        setHoveredIndex (-1);
}

void PresetBrowser::mouseDown (const juce::MouseEvent& e)
{
    auto* clicked = e.eventComponent;

    // Clicks are ignored while the actions menu is open, and on the browser, the anchor, or
    // anything inside either.
    if (menuOpen || clicked == nullptr || clicked == this || isParentOf (clicked) || clicked == &anchor ||
        anchor.isParentOf (clicked))
        return;

    // A dialog shown over the editor is a window of its own for the user.
    if (clicked->findParentComponentOfClass<juce::AlertWindow>() != nullptr ||
        dynamic_cast<juce::AlertWindow*> (clicked) != nullptr)
        return;

    // Only clicks in the same top-level window dismiss the browser; clicks in other windows leave
    // it open.
    if (clicked->getTopLevelComponent() == getTopLevelComponent())
        dismiss();
}
} // namespace tamber
