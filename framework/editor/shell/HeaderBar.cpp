/*
 * Builds the editor's header and keeps it in step with the processor. The constructor wires each
 * control to the preset manager, the undo manager or the A/B comparison, and listens to all three
 * for change broadcasts. It also polls on a timer for the edited mark. Every broadcast runs
 * refresh, which copies their state back into the controls. The preset browser is created on
 * demand and added to the parent so it can hang below the header, while the save and rename
 * prompts run through ModalPrompts. Painting picks one of three skins.
 */
#include "editor/shell/HeaderBar.h"

#include "editor/paint/Colours.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/UiSettings.h"
#include "editor/shell/HeaderBrand.h"
#include "editor/shell/HeaderIcons.h"
#include "editor/shell/SettingsMenu.h"
#include "presets/PresetName.h"
#include "processor/ProductInfo.h"
#include "processor/TamberProcessor.h"

namespace tamber
{
namespace
{
    // The preset group's span: previous at 0 (28 wide), field at 32 (238), next at 274 (28) and
    // save at 302 (28) end at 330. resized centres the group by this width.
    constexpr int presetGroupWidth = 330;

    // Told both when saving and when renaming under a reserved name.
    const juce::String reservedNameReason {
        "\"Default\" and \"Init\" are the names of the default preset and of the initial settings. "
        "Choose another name."
    };

    // Shrinks by half a pixel on each side so a 1-pixel stroke drawn on it stays inside the
    // original rectangle; sizes below 1 give 0.
    juce::Rectangle<float> insetHalf (juce::Rectangle<float> r)
    {
        return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                 juce::jmax (0.0f, r.getHeight() - 1.0f) };
    }
} // namespace

//==============================================================================
HeaderBar::HeaderBar (TamberProcessor& processorToUse, const juce::String& titleToUse)
    : processor (processorToUse)
    , title (titleToUse)
    , previousButton (chevronLeftIcon(), "Previous preset")
    , nextButton (chevronRightIcon(), "Next preset")
    , saveButton (saveIcon(), "Save: store the current settings as a user preset")
    , undoButton (undoIcon(), "Undo")
    , redoButton (redoIcon(), "Redo")
    , chipA ("A")
    , chipB ("B")
    , copyButton (copyArrowIcon(), "Copy A to B (or B to A)")
    , settingsButton (settingsIcon(), "Settings: interface size, skin and default preset")
{
    for (auto* c : std::initializer_list<juce::Component*> { &presetField, &previousButton, &nextButton,
                                                             &saveButton, &undoButton, &redoButton, &chipA,
                                                             &chipB, &copyButton, &settingsButton })
        addAndMakeVisible (c);

    auto& presets = processor.presetManager;
    // An empty query opens the browser without a search, or closes it when it is already open.
    presetField.onClick = [this] { showPresetBrowser ({}); };
    previousButton.onClick = [&presets] { presets.stepPreset (-1); };
    nextButton.onClick = [&presets] { presets.stepPreset (1); };
    saveButton.onClick = [this] { showSaveDialog(); };
    undoButton.onClick = [this] { processor.undoManager.undo(); };
    redoButton.onClick = [this] { processor.undoManager.redo(); };

    // The slot is captured by value. Whatever the toggle state, the chip makes its slot active and
    // refresh then sets both chips from the comparison, so clicking the active chip leaves it on.
    for (auto [chip, slot] : { std::pair { &chipA, 0 }, { &chipB, 1 } })
    {
        setHelp (*chip, "A/B: switch between two settings to compare them");
        chip->onToggle = [this, slot = slot] (bool)
        {
            processor.abCompare.setActiveSlot (slot);
            refresh();
        };
    }
    copyButton.onClick = [this] { processor.abCompare.copyToOther(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    // Listeners and the timer start before the closing refresh, which fills the controls without
    // waiting for a first broadcast.
    presets.addChangeListener (this);
    startTimer (pollIntervalMs);
    processor.undoManager.addChangeListener (this);
    processor.abCompare.addChangeListener (this);

    refresh();
}

HeaderBar::~HeaderBar()
{
    // The browser goes first, while the preset field and prompts it was wired to still exist. The
    // prompt and notice windows are deleted here, while prompts, which was built on references to
    // them, is still alive.
    closeBrowser();
    processor.presetManager.removeChangeListener (this);
    processor.undoManager.removeChangeListener (this);
    processor.abCompare.removeChangeListener (this);
    logo = {};
    notice.reset();
    prompt.reset();
}

// Broadcasts from the preset manager, the undo manager and the A/B comparison all lead to one full
// refresh.
void HeaderBar::changeListenerCallback (juce::ChangeBroadcaster*) { refresh(); }

void HeaderBar::refresh()
{
    auto& presets = processor.presetManager;
    presetField.name = presets.getCurrentPresetName();
    presetField.edited = presets.isEdited();
    presetField.repaint();

    undoButton.active = processor.undoManager.canUndo();
    redoButton.active = processor.undoManager.canRedo();
    undoButton.repaint();
    redoButton.repaint();

    const auto slot = processor.abCompare.getActiveSlot();
    for (auto [chip, index] : { std::pair { &chipA, 0 }, { &chipB, 1 } })
    {
        chip->on = slot == index;
        // Sets where the chip's onAnim is headed: 1 for on, 0 for off.
        chip->onAnim.target = chip->on ? 1.0f : 0.0f;
        chip->repaint();
    }
}

void HeaderBar::timerCallback()
{
    // Only a change of the edited mark repaints, so the 250 ms poll does not redraw the field each
    // time.
    const auto edited = processor.presetManager.isEdited();
    if (edited != presetField.edited)
    {
        presetField.edited = edited;
        presetField.repaint();
    }

    // Host automation moves parameters without a preset broadcast.
    if (browser != nullptr)
        browser->updateRevertKey();
}

//==============================================================================
void HeaderBar::closeBrowser() { browser.reset(); }

void HeaderBar::showPresetBrowser (const juce::String& query)
{
    // A second call closes the open browser and ignores the query.
    if (browser != nullptr)
    {
        closeBrowser();
        return;
    }

    // The browser is a child of the parent, not of the header, so it can reach below the strip.
    // With no parent, nothing opens.
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    browser = std::make_unique<PresetBrowser> (processor, presetField);
    wireBrowser();
    placeBrowser (*parent);

    // The text is set with a change broadcast, as typing would send one.
    if (query.isNotEmpty())
        browser->searchBox.setText (query, true);
    browser->searchBox.grabKeyboardFocus();
}

void HeaderBar::wireBrowser()
{
    // Each callback holds safe pointers, so a call arriving after the header is deleted does
    // nothing.
    const juce::Component::SafePointer<HeaderBar> safe (this);
    browser->onDismiss = [safe, asked = juce::Component::SafePointer<PresetBrowser> (browser.get())]
    {
        // Closing is posted to the message loop rather than done inside the browser's own
        // callback. It happens only if the browser that asked is still the open one, so a dismiss
        // from a browser already replaced leaves the new one open.
        juce::MessageManager::callAsync (
            [safe, asked]
            {
                if (safe != nullptr && asked != nullptr && safe->browser.get() == asked.getComponent())
                    safe->closeBrowser();
            });
    };
    browser->onSave = [safe]
    {
        if (safe != nullptr)
            safe->showSaveDialog();
    };
    browser->onRename = [safe] (int entryIndex)
    {
        if (safe != nullptr)
            safe->showRenameDialog (entryIndex);
    };
    // The browser shows its prompts through the header's ModalPrompts, and so through the same
    // prompt and notice windows.
    browser->prompts = &prompts;
}

void HeaderBar::placeBrowser (juce::Component& parent)
{
    const auto group = presetGroupBounds();
    const auto parentWidth = parent.getWidth(), parentHeight = parent.getHeight();
    // Example: a parent 800 by 600 and a header at the top 60 high, with the group centred at 400.
    // This gives width 400, top 56 (4 pixels over the header), height max(220, min(430, 600 - 56 -
    // 48)) = 430, and left 400 - 200 = 200, kept between 8 and 800 - 400 - 8 = 392.
    const auto width = juce::jmin (400, parentWidth - 16);
    const auto top = getY() + getHeight() - 4;
    const auto height = juce::jmax (220, juce::jmin (430, parentHeight - top - 48));
    auto left = getX() + (group.getX() + group.getWidth() / 2) - width / 2;
    // When the parent is under 416 wide, the browser takes the parent's width less 16 and sits at
    // 8.
    left = left < 8 ? 8 : juce::jmin (left, juce::jmax (8, parentWidth - width - 8));

    parent.addAndMakeVisible (*browser);
    browser->setBounds (left, top, width, height);
    // Brought to the front without focus; showPresetBrowser then gives focus to the search box.
    browser->toFront (false);
}

void HeaderBar::showSaveDialog()
{
    showTextPrompt ("Save preset", processor.presetManager.getCurrentPresetName(), "Save",
                    [this] (const juce::String& name)
                    {
                        // The reserved-name check runs before any save, and a failed save shows
                        // the manager's error message.
                        if (isReservedPresetName (name))
                            prompts.showNotice ("Preset not saved", reservedNameReason);
                        else if (const auto saved = processor.presetManager.saveUserPreset (name);
                                 saved.failed())
                            prompts.showNotice ("Preset not saved", saved.getErrorMessage());
                    });
}

void HeaderBar::showRenameDialog (int entryIndex)
{
    // The preset is found again by its file when the name arrives: the list may change meanwhile.
    const auto& entries = processor.presetManager.getEntries();
    // Out-of-range indexes and factory presets are ignored, so only user presets are renamed.
    if (! juce::isPositiveAndBelow (entryIndex, (int) entries.size()) ||
        entries[(size_t) entryIndex].isFactory)
        return;

    const auto file = entries[(size_t) entryIndex].file;
    showTextPrompt ("Rename preset", entries[(size_t) entryIndex].name, "Rename",
                    [this, file] (const juce::String& name)
                    {
                        auto& presets = processor.presetManager;
                        const auto& now = presets.getEntries();

                        for (size_t i = 0; i < now.size(); ++i)
                        {
                            if (! now[i].isFactory && now[i].file == file)
                            {
                                if (isReservedPresetName (name))
                                    prompts.showNotice ("Preset not renamed", reservedNameReason);
                                else if (! presets.renameUserPreset ((int) i, name))
                                    prompts.showNotice ("Preset not renamed");
                                return;
                            }
                        }
                    });
}

void HeaderBar::showTextPrompt (const juce::String& promptTitle, const juce::String& initialText,
                                const juce::String& okLabel,
                                std::function<void (const juce::String&)> onConfirm)
{
    prompts.showTextPrompt (promptTitle, initialText, okLabel, std::move (onConfirm));
}

void HeaderBar::showSettingsMenu()
{
    // The menu is built anew on each opening from the header, title and processor, and is shown
    // asynchronously under the settings button.
    createSettingsMenu (*this, title, processor)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&settingsButton));
}

//==============================================================================
void HeaderBar::resized()
{
    const auto b = getLocalBounds();
    const auto ax = b.getX() + 12, ay = b.getY() + 8;
    const auto aw = juce::jmax (0, b.getWidth() - 24), ah = juce::jmax (0, b.getHeight() - 18);

    const auto& p = currentPalette();
    // The brand block takes up to 330, 200 or 300 pixels depending on the skin. The right-hand
    // controls are then placed from the right end of what remains.
    const auto brandLimit = p.isInstrumentSkin() ? 330 : p.isStudioSkin() ? 200 : 300;
    brandArea = { ax, ay, juce::jmin (aw, brandLimit), ah };

    auto rest = aw - brandArea.getWidth();
    const auto rx = ax + brandArea.getWidth();
    // place takes a width off the right of the remaining span, and gap leaves space; once the span
    // runs out, later controls get zero width. Example: width 1000 gives aw 976; the instrument
    // brand takes 330, leaving 646, so settings sits at 12 + 330 + 616 = 958.
    const auto place = [&] (juce::Component& c, int width, int y, int height)
    {
        const auto w = juce::jmin (width, rest);
        rest -= w;
        c.setBounds (rx + rest, y, w, height);
    };
    const auto gap = [&] (int width) { rest -= juce::jmin (width, rest); };

    const auto chipWidth = p.isInstrumentSkin() ? 40 : 30;
    // Chips are at most 28 high and centred vertically, while the buttons take the full inner
    // height.
    const auto chipHeight = juce::jmin (ah, 28);
    const auto chipY = ay + (ah - chipHeight) / 2;

    place (settingsButton, 30, ay, ah);
    gap (12);
    place (copyButton, 28, ay, ah);
    gap (4);
    place (chipB, chipWidth, chipY, chipHeight);
    gap (4);
    place (chipA, chipWidth, chipY, chipHeight);
    gap (16);
    place (redoButton, 28, ay, ah);
    gap (2);
    place (undoButton, 28, ay, ah);

    // The preset group is centred on the whole bar, regardless of the brand block and the
    // right-hand controls.
    const auto cx = b.getX() + (b.getWidth() - presetGroupWidth) / 2;
    previousButton.setBounds (cx, ay, 28, ah);
    presetField.setBounds (cx + 32, ay, 238, juce::jmax (0, ah));
    nextButton.setBounds (cx + 274, ay, 28, ah);
    saveButton.setBounds (cx + 302, ay, 28, ah);
}

juce::Rectangle<int> HeaderBar::presetGroupBounds() const
{
    // The next button lies between the field and save, so these three rectangles cover the whole
    // group.
    return presetField.getBounds().getUnion (previousButton.getBounds()).getUnion (saveButton.getBounds());
}

void HeaderBar::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();
    if (p.isInstrumentSkin())
        paintInstrument (g);
    else if (p.isStudioSkin())
        paintStudio (g);
    else
        paintBlack (g);
}

void HeaderBar::paintInstrument (juce::Graphics& g)
{
    const auto& p = currentPalette();
    // The product kind must end 16 pixels left of the previous button.
    paintInstrumentBrand (g, brandArea.toFloat(), title, (float) previousButton.getX() - 16.0f);

    const juce::String wordmark ("tamber audio");
    const auto wordmarkFont = geistFont (12.88f, 1);
    // The wordmark sits between save and undo, 14 pixels after save. It is drawn only when the gap
    // less 26 pixels fits its rounded-up width.
    const auto wordmarkRoom = undoButton.getX() - saveButton.getRight() - 26;
    if ((float) wordmarkRoom >= roundedUpWidth (wordmarkFont, wordmark))
    {
        g.setFont (wordmarkFont);
        g.setColour (p.textSecondary);
        drawTextPixelAligned (
            g, wordmark,
            { (float) (saveButton.getRight() + 14), 0.0f, (float) wordmarkRoom, (float) getHeight() },
            juce::Justification::centredRight, false);
    }

    g.setColour (p.text);
    g.fillRect (0.0f, (float) getHeight() - 2.0f, (float) getWidth(), 1.5f);

    auto key = presetGroupBounds().toFloat();
    // The key behind the group is 3 pixels shorter than its buttons.
    key.setHeight (juce::jmax (0.0f, key.getHeight() - 3.0f));
    paintRaisedKey (g, key, 4.0f, p.surface5, 0.0f);
}

void HeaderBar::paintStudio (juce::Graphics& g)
{
    const auto& p = currentPalette();

    g.setGradientFill (juce::ColourGradient (p.surface2.withAlpha (0.9f), 0.0f, 0.0f,
                                             p.surface1.withAlpha (0.9f), 0.0f, (float) getHeight(), false));
    g.fillAll();
    g.setColour (p.line);
    g.drawHorizontalLine (getHeight() - 1, 0.0f, (float) getWidth());

    paintStudioBrand (g, brandArea.toFloat(), title);

    // The studio skin draws a translucent rounded panel with an outline around the preset group.
    const auto group = presetGroupBounds().toFloat();
    g.setColour (p.surface0.withAlpha (0.55f));
    g.fillRoundedRectangle (group, 8.0f);
    g.setColour (p.line);
    g.drawRoundedRectangle (insetHalf (group), 8.0f, 1.0f);
}

void HeaderBar::paintBlack (juce::Graphics& g)
{
    const auto& p = currentPalette();

    g.fillAll (colours::nearBlack);
    g.setColour (p.line);
    g.drawHorizontalLine (getHeight() - 1, 0.0f, (float) getWidth());

    // The logo is read once, on the first black-skin paint. The flag is set first so an absent or
    // unreadable logo is not tried again.
    if (! logoLoaded)
    {
        logoLoaded = true;
        if (const auto& product = productInfo(); product.logo != nullptr)
            logo = juce::ImageFileFormat::loadFrom (product.logo, product.logoSize);
    }
    paintBlackBrand (g, brandArea.toFloat(), title, logo);

    g.setColour (p.line);
    g.drawRoundedRectangle (insetHalf (presetGroupBounds().toFloat()), 4.0f, 1.0f);
}
} // namespace tamber
