#pragma once

#include "presets/BrowserRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tamber
{
class ModalPrompts;
class TamberProcessor;

/** The panel that drops down from the header bar to find, load and manage presets: a search box,
    the preset manager's rows (category headers and presets, favourites first) and the keys
    "Default", "Init", "Revert", "Save..." and "More...". Typing filters the list; Up/Down,
    Page Up/Page Down and Enter work from the search box; a click loads a preset, a click on its
    star toggles it as a favourite. Its owner places it, sets its requests and deletes it. */
class PresetBrowser : public juce::Component, private juce::ChangeListener, private juce::ListBoxModel
{
public:
    /** The filter text: Return, Escape and the four scroll keys go to the callbacks, consumed
        even when a callback is not set. Its hint shows whenever it is empty, focused or not. */
    class SearchBox : public juce::TextEditor
    {
    public:
        SearchBox();

        bool keyPressed (const juce::KeyPress& key) override;
        void paintOverChildren (juce::Graphics& g) override;

        std::function<void (int delta)> onArrow;
        std::function<void()> onEnter, onEscape;
    };

    /** A small push key of the key row, acting on release inside it. */
    class Key : public juce::Component
    {
    public:
        Key (const juce::String& label, const juce::String& help);

        void setActive (bool shouldBeActive);
        bool isActive() const noexcept { return active; }

        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent& e) override;

        std::function<void()> onClick;
        const juce::String label;

    private:
        bool hovered = false;
        bool active = true;
    };

    PresetBrowser (TamberProcessor& processor, juce::Component& anchor);
    ~PresetBrowser() override;

    /** Rebuilds the rows and the Revert key's state. */
    void refresh();

    /** The Revert key active while the settings differ from the current preset. */
    void updateRevertKey();

    /** Moves the selection by preset rows (headers skipped), without wrapping; loads nothing. */
    void moveSelection (int delta);

    void showActionsMenu();

    int getSelectedIndex() const noexcept { return selectedIndex; }
    bool isMenuOpen() const noexcept { return menuOpen; }
    const std::vector<BrowserRow>& getRows() const noexcept { return rows; }

    /** Asks the owner to close the browser. */
    std::function<void()> onDismiss;
    /** Asks the owner to show its save prompt. */
    std::function<void()> onSave;
    /** Asks the owner to show its rename prompt for an entry. */
    std::function<void (int entryIndex)> onRename;
    /** Where the browser tells the user that an action failed; set by the owner, whose prompts
        outlive the browser. */
    ModalPrompts* prompts = nullptr;

    SearchBox searchBox;
    juce::ListBox list;
    Key defaultKey, initKey, revertKey, saveKey, moreKey;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursorForRow (int row) override;

    void paintHeaderRow (juce::Graphics& g, const BrowserRow& row, int width, int height) const;
    void paintPresetRow (juce::Graphics& g, const BrowserRow& row, int width, int height) const;
    bool isPresetRow (int row) const;
    int firstRowShowing (int entryIndex) const;
    void scrollToSelection();
    bool isInsideList (const juce::MouseEvent& e) const;
    void setHoveredIndex (int entryIndex);
    void dismiss();
    void fail (const juce::String& title, const juce::String& message = {});
    void actionChosen (int result, int entryIndex);
    void flipFavourite (int entryIndex);
    /** Loads an entry; a preset that cannot be loaded says why. */
    void load (int entryIndex);
    void showPresetsFolder();

    TamberProcessor& processor;
    juce::Component& anchor;
    std::vector<BrowserRow> rows;
    int selectedIndex = -1;
    int hoveredIndex = -1;
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE (PresetBrowser)
};
} // namespace tamber
