#pragma once

#include "editor/paint/Skin.h"
#include "editor/shell/ModalPrompts.h"
#include "editor/shell/PresetBrowser.h"
#include "editor/shell/PresetField.h"
#include "widgets/IconButton.h"
#include "widgets/ToggleChip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tamber
{
class TamberProcessor;

/** The editor's top strip: the brand block, the preset group (previous, preset name field, next,
    save), undo and redo, the A/B chips, the copy button and the settings button. It follows the
    change broadcasts of the preset manager, the A/B comparison and the undo manager, and opens
    the preset browser, the save and rename prompts and the settings menu. */
class HeaderBar : public juce::Component, private juce::ChangeListener, private juce::Timer
{
public:
    /** The preset's name with the edited mark; opens the browser when clicked. */
    using PresetField = tamber::PresetField;

    HeaderBar (TamberProcessor& processor, const juce::String& title);
    ~HeaderBar() override;

    /** How often the header looks for what no broadcast tells it of: the edited mark under host
        automation, the browser's Revert key. */
    static constexpr int pollIntervalMs = 250;

    /** Opens the preset browser with the query in its search box, or closes it when it is open. */
    void showPresetBrowser (const juce::String& query);

    /** Copies the preset's name and edited mark, undo and redo availability and the active A/B
        slot into the controls. */
    void refresh();

    /** The shell resizes the editor to the chosen "Interface size". */
    std::function<void (float scale)> onScaleChosen;
    /** The product adds its own items to the settings menu. */
    std::function<void (juce::PopupMenu&)> extendSettingsMenu;
    /** The shell stores and applies the chosen skin. */
    std::function<void (Skin)> onSkinChosen;

    PresetBrowser* getBrowser() const noexcept { return browser.get(); }
    juce::AlertWindow* getPrompt() const noexcept { return prompt.get(); }
    juce::AlertWindow* getNotice() const noexcept { return notice.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    void showSaveDialog();
    void showRenameDialog (int entryIndex);
    void showSettingsMenu();
    void showTextPrompt (const juce::String& promptTitle, const juce::String& initialText,
                         const juce::String& okLabel, std::function<void (const juce::String&)> onConfirm);
    void closeBrowser();
    void wireBrowser();
    void placeBrowser (juce::Component& parent);

    void paintInstrument (juce::Graphics& g);
    void paintStudio (juce::Graphics& g);
    void paintBlack (juce::Graphics& g);
    juce::Rectangle<int> presetGroupBounds() const;

    TamberProcessor& processor;
    const juce::String title;

public:
    PresetField presetField;
    IconButton previousButton, nextButton, saveButton, undoButton, redoButton;
    ToggleChip chipA, chipB;
    IconButton copyButton, settingsButton;

private:
    std::unique_ptr<PresetBrowser> browser;
    std::unique_ptr<juce::AlertWindow> prompt;
    std::unique_ptr<juce::AlertWindow> notice;      // a failed action told to the user
    ModalPrompts prompts { *this, prompt, notice }; // shows the prompt and the notice, for the browser too
    juce::Rectangle<int> brandArea;
    juce::Image logo;
    bool logoLoaded = false;

    JUCE_DECLARE_NON_COPYABLE (HeaderBar)
};
} // namespace tamber
