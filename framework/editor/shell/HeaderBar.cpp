#include "editor/shell/HeaderBar.h"

#include "editor/paint/Colours.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Icons.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/Textures.h"
#include "editor/paint/UiSettings.h"
#include "editor/shell/HeaderIcons.h"
#include "editor/shell/ProductBrand.h"
#include "presets/PresetName.h"
#include "processor/ProductInfo.h"
#include "processor/TamberProcessor.h"

#include <TamberResources.h>

#include <cmath>

namespace tamber
{
namespace
{
    constexpr float scaleChoices[] { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };
    constexpr float scaleTickTolerance = 0.02f;
    constexpr int presetGroupWidth = 330;

    const juce::String reservedNameReason {
        "\"Default\" and \"Init\" are the names of the default preset and of the initial settings. "
        "Choose another name."
    };

    int wholeWidth (const juce::Font& font, const juce::String& text)
    {
        return (int) std::ceil (font.getStringWidthFloat (text));
    }

    /** The header's display font: weight classes of 100-unit steps from 450. */
    juce::Font headerFont (float size, int weight)
    {
        const auto weightClass = weight < 450   ? 0
                                 : weight < 550 ? 1
                                 : weight < 650 ? 2
                                 : weight < 750 ? 3
                                                : 4;

        if (isCurrentSkin (Skin::black))
            return condensedFont (size, weightClass);

        auto font = geistFont (1.12f * size, weightClass);
        font.setExtraKerningFactor (weightClass <= 2 ? -0.005f : -0.025f);
        return font;
    }

    juce::Font captionFont (float size)
    {
        if (size < 13.0f)
            size = juce::jmax (size + 1.0f, 11.0f);

        if (isCurrentSkin (Skin::black))
            return condensedFont (size, 2);

        auto font = geistFont (1.12f * size, 1);
        font.setExtraKerningFactor (0.01f);
        return font;
    }

    juce::Font nameFont()
    {
        return isCurrentSkin (Skin::black) ? interFont (14.0f, 1) : geistFont (15.68f, 1);
    }

    juce::Font markFont()
    {
        return isCurrentSkin (Skin::black) ? interFont (15.0f, 3) : geistFont (16.8f, 3);
    }

    juce::Rectangle<float> insetHalf (juce::Rectangle<float> r)
    {
        return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                 juce::jmax (0.0f, r.getHeight() - 1.0f) };
    }

    /** Takes a width off the left of what is left of a row: at most what is left. */
    float take (float& rest, float width)
    {
        const auto w = juce::jmin (rest, width);
        rest -= w;
        return w;
    }

    using AlertSlot = std::unique_ptr<juce::AlertWindow> HeaderBar::*;

    /** Destroys the window later, unless the header has replaced it meanwhile. */
    void postDestruction (juce::Component::SafePointer<HeaderBar> header, AlertSlot slot,
                          juce::Component::SafePointer<juce::AlertWindow> window);
} // namespace

//==============================================================================
HeaderBar::PresetField::PresetField()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setHelp (*this, "Presets: click to browse and search; * = edited (Revert in the panel)");
}

void HeaderBar::PresetField::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void HeaderBar::PresetField::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void HeaderBar::PresetField::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

juce::Rectangle<float> HeaderBar::PresetField::textArea() const
{
    const auto f = juce::jmax (0, getWidth() - 20);
    const auto g = juce::jmin (f, 12);
    return { 10.0f, 0.0f, (float) (f - g - juce::jmin (f - g, 4)), (float) getHeight() };
}

juce::String HeaderBar::PresetField::fittedName() const
{
    const auto font = nameFont();
    const auto mark = edited ? (float) wholeWidth (markFont(), "*") + 3.0f : 0.0f;
    return cutToFit (name, textArea().getWidth() - 2.0f * mark,
                     [&font] (const juce::String& text) { return font.getStringWidthFloat (text); });
}

juce::String HeaderBar::PresetField::cutToFit (const juce::String& name, float room,
                                               const std::function<float (const juce::String&)>& widthOf)
{
    if (std::ceil (widthOf (name)) <= room)
        return name;

    // The longest start that fits with "...", by halving: the width grows with the length.
    auto fits = 1, tooLong = name.length() + 1;
    while (tooLong - fits > 1)
    {
        const auto middle = fits + (tooLong - fits) / 2;
        if (widthOf (name.substring (0, middle) + "...") <= room)
            fits = middle;
        else
            tooLong = middle;
    }

    return name.substring (0, fits).trimEnd() + "...";
}

void HeaderBar::PresetField::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto w = getWidth(), h = getHeight();

    if (hover)
    {
        g.setColour (isCurrentSkin (Skin::instrument) ? juce::Colours::black.withAlpha (0.05f)
                                                      : p.surface5.withAlpha (0.7f));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
    }

    const auto f = juce::jmax (0, w - 20);
    const auto chevron = juce::jmin (f, 12);
    drawIcon (g, chevronDownIcon(),
              { (float) (10 + f - chevron), 0.0f, (float) chevron, (float) juce::jmax (0, h) },
              p.textSecondary, 1.8f);

    const auto area = textArea();
    const auto font = nameFont();
    const auto text = fittedName();
    const auto centreX = area.getCentreX();
    const auto baseline = (float) h / 2.0f + (font.getAscent() - font.getDescent()) / 2.0f;

    g.setFont (font);
    g.setColour (p.text);
    drawTextLinePixelAligned (g, text, centreX, baseline, juce::Justification::horizontallyCentred);

    if (edited)
    {
        g.setFont (markFont());
        g.setColour (p.strongAccent());
        drawTextLinePixelAligned (g, "*", centreX + font.getStringWidthFloat (text) / 2.0f + 3.0f, baseline,
                                  juce::Justification::left);
    }
}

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
    presetField.onClick = [this] { showPresetBrowser ({}); };
    previousButton.onClick = [&presets] { presets.stepPreset (-1); };
    nextButton.onClick = [&presets] { presets.stepPreset (1); };
    saveButton.onClick = [this] { showSaveDialog(); };
    undoButton.onClick = [this] { processor.undoManager.undo(); };
    redoButton.onClick = [this] { processor.undoManager.redo(); };

    for (auto* chip : { &chipA, &chipB })
        setHelp (*chip, "A/B: switch between two settings to compare them");
    chipA.onToggle = [this] (bool)
    {
        processor.abCompare.setActiveSlot (0);
        refresh();
    };
    chipB.onToggle = [this] (bool)
    {
        processor.abCompare.setActiveSlot (1);
        refresh();
    };
    copyButton.onClick = [this] { processor.abCompare.copyToOther(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    presets.addChangeListener (this);
    startTimerHz (4);
    processor.undoManager.addChangeListener (this);
    processor.abCompare.addChangeListener (this);

    refresh();
}

HeaderBar::~HeaderBar()
{
    closeBrowser();
    processor.presetManager.removeChangeListener (this);
    processor.undoManager.removeChangeListener (this);
    processor.abCompare.removeChangeListener (this);
    logo = {};
    notice.reset();
    prompt.reset();
}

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
        chip->onAnim.target = chip->on ? 1.0f : 0.0f;
        chip->repaint();
    }
}

void HeaderBar::timerCallback()
{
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
    if (browser != nullptr)
    {
        closeBrowser();
        return;
    }

    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    browser = std::make_unique<PresetBrowser> (processor, presetField);
    const juce::Component::SafePointer<HeaderBar> safe (this);
    browser->onDismiss = [safe, asked = juce::Component::SafePointer<PresetBrowser> (browser.get())]
    {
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
    browser->onFailure = [safe] (const juce::String& noticeTitle, const juce::String& message)
    {
        if (safe != nullptr)
            safe->showNotice (noticeTitle, message);
    };

    const auto group = presetGroupBounds();
    const auto parentWidth = parent->getWidth(), parentHeight = parent->getHeight();
    const auto width = juce::jmin (400, parentWidth - 16);
    const auto top = getY() + getHeight() - 4;
    const auto height = juce::jmax (220, juce::jmin (430, parentHeight - top - 48));
    auto left = getX() + (group.getX() + group.getWidth() / 2) - width / 2;
    left = left < 8 ? 8 : juce::jmin (left, juce::jmax (8, parentWidth - width - 8));

    parent->addAndMakeVisible (*browser);
    browser->setBounds (left, top, width, height);
    browser->toFront (false);

    if (query.isNotEmpty())
        browser->searchBox.setText (query, true);
    browser->searchBox.grabKeyboardFocus();
}

void HeaderBar::showSaveDialog()
{
    showTextPrompt ("Save preset", processor.presetManager.getCurrentPresetName(), "Save",
                    [this] (const juce::String& name)
                    {
                        if (isReservedPresetName (name))
                            showNotice ("Preset not saved", reservedNameReason);
                        else if (! processor.presetManager.saveUserPreset (name))
                            showNotice ("Preset not saved");
                    });
}

void HeaderBar::showRenameDialog (int entryIndex)
{
    // The preset is found again by its file when the name arrives: the list may change meanwhile.
    const auto& entries = processor.presetManager.getEntries();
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
                                    showNotice ("Preset not renamed", reservedNameReason);
                                else if (! presets.renameUserPreset ((int) i, name))
                                    showNotice ("Preset not renamed");
                                return;
                            }
                        }
                    });
}

namespace
{
    void postDestruction (juce::Component::SafePointer<HeaderBar> header, AlertSlot slot,
                          juce::Component::SafePointer<juce::AlertWindow> window)
    {
        juce::MessageManager::callAsync (
            [header, slot, window]
            {
                if (header != nullptr && window != nullptr &&
                    ((*header).*slot).get() == window.getComponent())
                    ((*header).*slot).reset();
            });
    }
} // namespace

void HeaderBar::showTextPrompt (const juce::String& promptTitle, const juce::String& initialText,
                                const juce::String& okLabel,
                                std::function<void (const juce::String&)> onConfirm)
{
    auto* host = getTopLevelComponent();

    prompt.reset();
    prompt =
        std::make_unique<juce::AlertWindow> (promptTitle, juce::String(), juce::MessageBoxIconType::NoIcon);
    prompt->addTextEditor ("text", initialText, {}, false);
    prompt->addButton (okLabel, 1, juce::KeyPress (juce::KeyPress::returnKey));
    prompt->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    host->addAndMakeVisible (*prompt);
    prompt->setCentrePosition (host->getLocalBounds().getCentre());

    if (auto* editor = prompt->getTextEditor ("text"))
    {
        editor->selectAll();
        editor->grabKeyboardFocus();
    }

    const juce::Component::SafePointer<HeaderBar> safe (this);
    const juce::Component::SafePointer<juce::AlertWindow> asked (prompt.get());
    prompt->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safe, asked, onConfirm = std::move (onConfirm)] (int result)
                                 {
                                     if (safe == nullptr || asked == nullptr ||
                                         safe->prompt.get() != asked.getComponent())
                                         return;

                                     const auto text = asked->getTextEditorContents ("text").trim();
                                     postDestruction (safe, &HeaderBar::prompt, asked);

                                     if (result == 1 && text.isNotEmpty())
                                         onConfirm (text);
                                 }),
                             false);
}

void HeaderBar::showNotice (const juce::String& noticeTitle, const juce::String& message)
{
    auto* host = getTopLevelComponent();

    notice.reset();
    notice = std::make_unique<juce::AlertWindow> (noticeTitle, message, juce::MessageBoxIconType::NoIcon);
    notice->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey),
                       juce::KeyPress (juce::KeyPress::escapeKey));

    host->addAndMakeVisible (*notice);
    notice->setCentrePosition (host->getLocalBounds().getCentre());

    const juce::Component::SafePointer<HeaderBar> safe (this);
    const juce::Component::SafePointer<juce::AlertWindow> shown (notice.get());
    notice->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safe, shown] (int)
                                 {
                                     if (safe != nullptr)
                                         postDestruction (safe, &HeaderBar::notice, shown);
                                 }),
                             false);
}

void HeaderBar::showSettingsMenu()
{
    const juce::Component::SafePointer<HeaderBar> safe (this);
    juce::PopupMenu menu;
    menu.addSectionHeader (productKind (title) + "  v" + productInfo().version);

    juce::PopupMenu sizes;
    const auto saved = processor.getUiScale();
    for (const auto scale : scaleChoices)
    {
        sizes.addItem (juce::String (juce::roundToInt (100.0f * scale)) + "%", true,
                       std::abs (saved - scale) <= scaleTickTolerance,
                       [safe, scale]
                       {
                           if (safe != nullptr && safe->onScaleChosen)
                               safe->onScaleChosen (scale);
                       });
    }
    menu.addSubMenu ("Interface size", sizes);

    if (! forcedSkin().has_value())
    {
        const auto instrument = isCurrentSkin (Skin::instrument);
        const auto choose = [safe] (Skin skin)
        {
            return [safe, skin]
            {
                if (safe != nullptr && safe->onSkinChosen)
                    safe->onSkinChosen (skin);
            };
        };

        juce::PopupMenu skins;
        skins.addItem ("Instrument (light)", true, instrument, choose (Skin::instrument));
        skins.addItem ("Studio (dark)", true, ! instrument, choose (Skin::studio));
        menu.addSubMenu ("Skin", skins);
    }

    if (extendSettingsMenu)
        extendSettingsMenu (menu);

    menu.addItem ("Load Default preset",
                  [safe]
                  {
                      if (safe != nullptr)
                          safe->processor.presetManager.loadDefault();
                  });

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&settingsButton));
}

//==============================================================================
void HeaderBar::resized()
{
    const auto b = getLocalBounds();
    const auto ax = b.getX() + 12, ay = b.getY() + 8;
    const auto aw = juce::jmax (0, b.getWidth() - 24), ah = juce::jmax (0, b.getHeight() - 18);

    const auto brandLimit = isCurrentSkin (Skin::instrument) ? 330 : isCurrentSkin (Skin::studio) ? 200 : 300;
    brandArea = { ax, ay, juce::jmin (aw, brandLimit), ah };

    auto rest = aw - brandArea.getWidth();
    const auto rx = ax + brandArea.getWidth();
    const auto place = [&] (juce::Component& c, int width, int y, int height)
    {
        const auto w = juce::jmin (width, rest);
        rest -= w;
        c.setBounds (rx + rest, y, w, height);
    };
    const auto gap = [&] (int width) { rest -= juce::jmin (width, rest); };

    const auto chipWidth = isCurrentSkin (Skin::instrument) ? 40 : 30;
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

    const auto cx = b.getX() + (b.getWidth() - presetGroupWidth) / 2;
    previousButton.setBounds (cx, ay, 28, ah);
    presetField.setBounds (cx + 32, ay, 238, juce::jmax (0, ah));
    nextButton.setBounds (cx + 274, ay, 28, ah);
    saveButton.setBounds (cx + 302, ay, 28, ah);
}

juce::Rectangle<int> HeaderBar::presetGroupBounds() const
{
    return presetField.getBounds().getUnion (previousButton.getBounds()).getUnion (saveButton.getBounds());
}

void HeaderBar::paint (juce::Graphics& g)
{
    if (isCurrentSkin (Skin::instrument))
        paintInstrument (g);
    else if (isCurrentSkin (Skin::studio))
        paintStudio (g);
    else
        paintBlack (g);
}

void HeaderBar::paintInstrument (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto brand = brandArea.toFloat();
    const auto bx = brand.getX(), by = brand.getY(), bw = brand.getWidth(), bh = brand.getHeight();

    const auto e = juce::jmin (bw, 26.0f);
    drawIcon (g, productEmblem (title), { bx + (e - 24.0f) / 2.0f, by + (bh - 24.0f) / 2.0f, 24.0f, 24.0f },
              p.text, 2.1f);

    const auto kind = productKind (title).toLowerCase();
    const auto tx = bx + e + juce::jmin (bw - e, 10.0f);
    const auto room = (float) previousButton.getX() - 16.0f - tx;
    auto size = 26.0f;
    auto font = headerFont (size, 800);
    while (size > 17.0f && room < (float) wholeWidth (font, kind))
        font = headerFont (--size, 800);

    g.setFont (font);
    g.setColour (p.text);
    drawTextLinePixelAligned (
        g, kind, (float) juce::roundToInt (tx),
        (float) juce::roundToInt (by + bh / 2.0f + (font.getAscent() - font.getDescent()) / 2.0f),
        juce::Justification::left);

    const juce::String wordmark ("tamber audio");
    const auto wordmarkFont = geistFont (12.88f, 1);
    const auto wordmarkRoom = undoButton.getX() - saveButton.getRight() - 26;
    if (wordmarkRoom >= wholeWidth (wordmarkFont, wordmark))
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
    key.setHeight (juce::jmax (0.0f, key.getHeight() - 3.0f));
    paintRaisedKey (g, key, 4.0f, p.surface5, 0.0f);
}

void HeaderBar::paintStudio (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto& accent = p.accent;

    g.setGradientFill (juce::ColourGradient (p.surface2.withAlpha (0.9f), 0.0f, 0.0f,
                                             p.surface1.withAlpha (0.9f), 0.0f, (float) getHeight(), false));
    g.fillAll();
    g.setColour (p.line);
    g.drawHorizontalLine (getHeight() - 1, 0.0f, (float) getWidth());

    const auto brand = brandArea.toFloat();
    const auto bx = brand.getX(), by = brand.getY(), bh = brand.getHeight();
    auto rest = brand.getWidth();

    const auto t = take (rest, 34.0f);
    const juce::Rectangle<float> tile (bx + (t - 32.0f) / 2.0f, by + (bh - 32.0f) / 2.0f, 32.0f, 32.0f);
    g.setGradientFill (juce::ColourGradient (accent.primary.withMultipliedAlpha (0.2f), tile.getTopLeft(),
                                             accent.secondary.withMultipliedAlpha (0.2f),
                                             tile.getBottomRight(), false));
    g.fillRoundedRectangle (tile, 8.0f);
    drawIcon (g, productEmblem (title), { tile.getX() + 6.0f, tile.getY() + 6.0f, 20.0f, 20.0f },
              accent.primary, 2.0f);

    take (rest, 10.0f);
    const auto columnX = bx + brand.getWidth() - rest;
    const auto columnWidth = rest;
    const auto captionHeight = juce::jmin (bh, 0.4f * bh);

    auto row = rest;
    const auto slot = take (row, 12.0f);
    drawIcon (g, emblemIcon(),
              { columnX + (slot - 12.0f) / 2.0f, by + (captionHeight - 12.0f) / 2.0f, 12.0f, 12.0f },
              p.textTertiary, 1.8f);
    take (row, 4.0f);
    g.setFont (captionFont (9.5f));
    g.setColour (p.textTertiary);
    drawTextPixelAligned (g, "TAMBER AUDIO", { columnX + columnWidth - row, by, row, captionHeight },
                          juce::Justification::centredLeft, true);

    g.setFont (geistFont (19.04f, 3));
    g.setColour (p.text);
    drawTextPixelAligned (g, productKind (title),
                          { columnX, by + captionHeight, columnWidth, bh - captionHeight },
                          juce::Justification::topLeft, true);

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

    if (! logoLoaded)
    {
        logoLoaded = true;
        logo = juce::ImageFileFormat::loadFrom (TamberResources::quillaneq_png,
                                                (size_t) TamberResources::quillaneq_pngSize);
    }

    const auto brand = brandArea.toFloat();
    const auto bx = brand.getX(), by = brand.getY(), bh = brand.getHeight();
    auto rest = brand.getWidth();

    const auto slot = take (rest, 46.0f);
    if (logo.isValid() && logo.getHeight() > 0)
    {
        const auto lh = juce::jmin (42.0f, bh - 8.0f);
        const auto lw = (float) logo.getWidth() * lh / (float) logo.getHeight();
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (logo, { bx + slot / 2.0f - lw / 2.0f, by + bh / 2.0f - lh / 2.0f, lw, lh });
    }

    take (rest, 8.0f);
    const juce::String word ("Pellune");
    const auto wordFont = brandFont (31.0f, true);
    const auto wordX = bx + brand.getWidth() - rest;
    const auto wordSlot = take (rest, (float) wholeWidth (wordFont, word) + 8.0f);
    const auto centreY = by + bh / 2.0f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (wordFont, word, wordX, centreY + 0.36f * wordFont.getAscent());
    juce::Path lettering;
    glyphs.createPath (lettering);
    lettering.applyTransform (
        juce::AffineTransform::rotation (-0.0523599f, wordX + wordSlot / 2.0f, centreY));
    g.setGradientFill (metalGradient (lettering.getBounds(), 1.0f));
    g.fillPath (lettering);

    take (rest, 10.0f);
    const auto columnX = bx + brand.getWidth() - rest;
    g.setFont (interFont (14.0f, 3));
    g.setColour (p.text);
    drawTextPixelAligned (g, productKind (title), { columnX, by, rest, 0.52f * bh },
                          juce::Justification::bottomLeft, true);
    g.setFont (interFont (11.0f, 2));
    g.setColour (p.textTertiary);
    drawTextPixelAligned (g, "Quillane Engineering", { columnX, by + 0.52f * bh, rest, 0.48f * bh },
                          juce::Justification::topLeft, true);

    g.setColour (p.line);
    g.drawRoundedRectangle (insetHalf (presetGroupBounds().toFloat()), 4.0f, 1.0f);
}
} // namespace tamber
