#include "widgets/Knob.h"

#include "editor/paint/Colours.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Panels.h"
#include "editor/paint/Skin.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/TextTransforms.h"
#include "widgets/KnobDials.h"

#include <cmath>

namespace tamber
{
namespace
{
    constexpr int instrumentSkin = static_cast<int> (Skin::instrument);
    constexpr int studioSkin = static_cast<int> (Skin::studio);

    float limitTo0to1 (float v) { return v < 0.0f ? 0.0f : std::min (v, 1.0f); }

    bool clipboardHoldsNumber()
    {
        const auto text = juce::SystemClipboard::getTextFromClipboard().trim();
        return text.length() < 24 && text.containsAnyOf ("0123456789");
    }

    enum MenuItem
    {
        resetItem = 1,
        enterValueItem,
        copyItem,
        pasteItem
    };
} // namespace

//==============================================================================
Knob::OutsideClickWatcher::~OutsideClickWatcher()
{
    if (registered)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void Knob::OutsideClickWatcher::mouseDown (const juce::MouseEvent& e)
{
    if (callback)
        callback (e);
}

//==============================================================================
Knob::Knob (juce::RangedAudioParameter& parameterToUse, juce::UndoManager* undoManager,
            const juce::String& labelText, Style styleToUse)
    : parameter (parameterToUse)
    , label (labelText)
    , style (styleToUse)
    , attachment (
          parameter, [this] (float v) { parameterChanged (v); }, undoManager)
{
    vblank.emplace (*this, [this] (double t) { advanceFrame (t); });
    setRepaintsOnMouseActivity (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setTitle (label);
    wheelStep = wheel::defaultFor (parameter);
    attachment.sendInitialUpdate();
    valueAnim.current = valueAnim.target = value;
}

Knob::~Knob()
{
    wheelStep = nullptr;
    resetValue = nullptr;
    // A drag cut short by the knob's destruction must not leave the host's gesture open.
    endDrag();
    if (outsideClickWatcher.registered)
    {
        outsideClickWatcher.registered = false;
        juce::Desktop::getInstance().removeGlobalMouseListener (&outsideClickWatcher);
    }
    textEntry.reset();
    vblank.reset();
}

void Knob::parameterChanged (float denormalisedValue)
{
    const auto v = parameter.convertTo0to1 (denormalisedValue);
    if (! std::isfinite (v))
        return;

    value = v;
    valueAnim.target = value;
    if (dragging)
        valueAnim.current = value;
    repaint();
}

bool Knob::advanceFrame (double timestampSeconds)
{
    const auto dt = frameDelta.next (timestampSeconds);
    const auto valueMoved = smoothTowards (valueAnim, dt);
    const auto hoverMoved = smoothTowards (hoverAnim, dt);
    const auto dragMoved = smoothTowards (dragAnim, dt);
    if (! (valueMoved || hoverMoved || dragMoved))
        return false;
    repaint();
    return true;
}

//==============================================================================
bool Knob::setNormalised (float v, bool inGesture)
{
    // Hosts, screen readers and JUCE's number parsing can all hand over NaN or infinity. A disabled
    // knob takes nothing, and while a drag is open it owns the parameter: anything else would end
    // the drag's gesture and open another.
    if (! std::isfinite (v) || ! isEnabled() || (dragging && ! inGesture))
        return false;
    v = limitTo0to1 (v);
    if (snap)
    {
        v = snap (v, parameter.getValue());
        if (! std::isfinite (v))
            return false;
        v = limitTo0to1 (v);
    }

    const auto d = parameter.convertFrom0to1 (v);
    if (inGesture)
    {
        attachment.setValueAsPartOfGesture (d);
        if (onChange)
            onChange();
        return true;
    }

    attachment.beginGesture();
    attachment.setValueAsPartOfGesture (d);
    if (onChange)
        onChange();
    attachment.endGesture();
    return true;
}

void Knob::resetToDefault()
{
    setNormalised (resetValue ? parameter.convertTo0to1 (resetValue()) : parameter.getDefaultValue(), false);
}

juce::String Knob::getValueText() const
{
    if (valueText)
        if (const auto text = valueText(); text.isNotEmpty())
            return text;
    return parameter.getText (value, 32);
}

std::pair<juce::String, juce::String> Knob::getReadout() const
{
    const auto t = getValueText().trim();
    const auto i = t.lastIndexOfChar (' ');
    if (i >= 1 && ! t.substring (i + 1).containsAnyOf ("0123456789"))
        return { t.substring (0, i), t.substring (i + 1) };
    return { t, {} };
}

bool Knob::applyText (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! isEnabled())
        return false;

    if (dynamic_cast<juce::AudioParameterFloat*> (&parameter) != nullptr &&
        ! t.containsAnyOf ("0123456789") && ! t.containsIgnoreCase ("inf") &&
        ! t.contains (juce::CharPointer_UTF8 ("\xe2\x88\x9e")))
        return false;

    return setNormalised (parameter.getValueForText (t), false);
}

//==============================================================================
void Knob::mouseEnter (const juce::MouseEvent&)
{
    if (isEnabled())
        hoverAnim.target = 1.0f;
}

void Knob::mouseExit (const juce::MouseEvent&) { hoverAnim.target = 0.0f; }

void Knob::mouseDown (const juce::MouseEvent& e)
{
    dragArmed = false;
    if (! isEnabled())
        return;

    if (e.mods.isRightButtonDown())
        showMenu();
    else if (e.mods.isCommandDown() || e.mods.isCtrlDown() || e.mods.isAltDown())
        resetToDefault();
    else
        dragArmed = e.getNumberOfClicks() == 1;
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const auto fine = e.mods.isShiftDown();
    if (! dragging)
    {
        if (! dragArmed || e.getDistanceFromDragStart() < 3)
            return;

        dragging = true;
        dragAnchor = e.getOffsetFromDragStart();
        anchorValue = value;
        anchorFine = fine;
        dragAnim.target = 1.0f;
        attachment.beginGesture();
        e.source.enableUnboundedMouseMovement (true, false);
    }

    const auto offset = e.getOffsetFromDragStart() - dragAnchor;
    const auto raw = (float) offset.x * 0.25f - (float) offset.y;
    const auto scale = fine ? 0.1f : 1.0f;

    if (fine != anchorFine)
    {
        anchorFine = fine;
        anchorValue = value - raw / 220.0f * scale;
    }
    setNormalised (anchorValue + raw / 220.0f * scale, true);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    dragArmed = false;
    if (! dragging)
        return;

    dragging = false;
    dragAnim.target = 0.0f;
    attachment.endGesture();
    e.source.enableUnboundedMouseMovement (false, false);
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (
        localPointToGlobal (dialArea.getCentre()));
}

void Knob::endDrag()
{
    if (dragging)
    {
        attachment.endGesture();
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement (false, false);
    }
    dragArmed = dragging = false;
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isEnabled() && ! e.mods.isRightButtonDown() && ! e.mods.isCtrlDown() && ! e.mods.isCommandDown() &&
        ! e.mods.isAltDown())
        showTextEntry();
}

void Knob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    if (! isEnabled())
    {
        juce::Component::mouseWheelMove (e, w);
        return;
    }

    auto d = w.deltaY != 0.0f ? w.deltaY : w.deltaX;
    if (w.isReversed)
        d = -d;
    if (d == 0.0f || dragging)
        return;

    if (const auto notches = wheel::takeNotches (d, wheelRemainder); notches != 0)
        stepWheel (notches, e.mods.isShiftDown());
}

void Knob::stepWheel (int notches, bool fine)
{
    const auto direction = notches > 0 ? 1 : -1;
    const auto& range = parameter.getNormalisableRange();
    auto f = value;

    for (int notch = 0; notch < std::abs (notches); ++notch)
    {
        auto g = f;
        if (wheelStep)
        {
            auto x = parameter.convertFrom0to1 (f);
            // A step that lands on the same normalised value is taken again from there, so that
            // quantised parameters still move.
            for (int attempt = 0; attempt < 64 && std::abs (g - f) < 0.000001f; ++attempt)
            {
                const auto y = juce::jlimit (range.start, range.end, wheelStep (x, direction, fine));
                if (y == x)
                    break;
                g = parameter.convertTo0to1 (y);
                x = y;
            }
        }
        else
        {
            g = f + (float) direction * wheelFallbackStep * (fine ? 0.125f : 1.0f);
        }
        f = juce::jlimit (0.0f, 1.0f, g);
    }

    if (f != value)
        setNormalised (f, false);
}

bool Knob::keyPressed (const juce::KeyPress& key)
{
    // During a drag the keys are still the knob's, but setNormalised and the text entry refuse them.
    if (! isEnabled())
        return false;

    const auto step = key.getModifiers().isShiftDown() ? 0.005f : 0.02f;
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        setNormalised (value + step, false);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        setNormalised (value - step, false);
    else if (code == juce::KeyPress::pageUpKey)
        setNormalised (value + 0.1f, false);
    else if (code == juce::KeyPress::pageDownKey)
        setNormalised (value - 0.1f, false);
    else if (code == juce::KeyPress::homeKey)
        setNormalised (0.0f, false);
    else if (code == juce::KeyPress::endKey)
        setNormalised (1.0f, false);
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        resetToDefault();
    else if (code == juce::KeyPress::returnKey)
        showTextEntry();
    else
        return false;
    return true;
}

void Knob::enablementChanged()
{
    if (! isEnabled())
    {
        endDrag();
        hoverAnim.target = dragAnim.target = 0.0f;
        closeTextEntry();
    }
    repaint();
}

//==============================================================================
void Knob::showMenu()
{
    if (! isEnabled() || dragging)
        return;

    juce::PopupMenu menu;
    menu.addSectionHeader (parameter.getName (64));
    menu.addItem (resetItem, resetValue ? "Reset" : "Reset to default");
    menu.addItem (enterValueItem, "Enter value...");
    menu.addSeparator();
    menu.addItem (copyItem, "Copy value");
    menu.addItem (pasteItem, "Paste value", clipboardHoldsNumber());

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safe = juce::Component::SafePointer<Knob> (this)] (int result)
                        {
                            if (safe != nullptr)
                                safe->menuItemChosen (result);
                        });
}

void Knob::menuItemChosen (int result)
{
    switch (result)
    {
        case resetItem:
            resetToDefault();
            break;
        case enterValueItem:
            showTextEntry();
            break;
        case copyItem:
            juce::SystemClipboard::copyTextToClipboard (parameter.getText (value, 32));
            break;
        case pasteItem:
            // The clipboard may have changed while the menu was open.
            if (clipboardHoldsNumber())
                applyText (juce::SystemClipboard::getTextFromClipboard());
            break;
        default:
            break;
    }
}

void Knob::showTextEntry()
{
    if (! isEnabled() || dragging || textEntry != nullptr)
        return;

    textEntry = std::make_unique<juce::TextEditor>();
    auto* editor = textEntry.get();
    editor->setFont (valueFont (13.0f, 2));
    editor->setJustification (juce::Justification::centred);
    editor->setText (parameter.getText (value, 32), false);
    editor->selectAll();

    const auto w = juce::jmin (getWidth(), 84);
    editor->setBounds (valueArea.getX() + (valueArea.getWidth() - w) / 2,
                       valueArea.getY() + (valueArea.getHeight() - 20) / 2, w, 20);
    editor->setTitle (label);

    outsideClickWatcher.callback =
        [this, safe = juce::Component::SafePointer<Knob> (this), editor] (const juce::MouseEvent& e)
    {
        if (safe == nullptr || textEntry.get() != editor)
            return;
        if (e.eventComponent != editor && ! editor->isParentOf (e.eventComponent))
            closeTextEntryLater (editor);
    };
    if (! outsideClickWatcher.registered)
    {
        outsideClickWatcher.registered = true;
        juce::Desktop::getInstance().addGlobalMouseListener (&outsideClickWatcher);
    }

    editor->onReturnKey = [this, editor]
    {
        applyText (editor->getText());
        closeTextEntryLater (editor);
    };
    editor->onEscapeKey = [this, editor] { closeTextEntryLater (editor); };
    editor->onFocusLost = [this, editor] { closeTextEntryLater (editor); };

    addAndMakeVisible (*editor);
    editor->grabKeyboardFocus();
    repaint();
}

void Knob::closeTextEntryLater (juce::TextEditor* editor)
{
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<Knob> (this), editor]
        {
            if (safe != nullptr && safe->textEntry.get() == editor)
                safe->closeTextEntry();
        });
}

void Knob::closeTextEntry()
{
    if (outsideClickWatcher.registered)
    {
        outsideClickWatcher.registered = false;
        juce::Desktop::getInstance().removeGlobalMouseListener (&outsideClickWatcher);
    }

    const auto hadFocus = hasKeyboardFocus (true);
    textEntry.reset();
    if (hadFocus)
        giveAwayKeyboardFocus();
    repaint();
}

//==============================================================================
void Knob::resized()
{
    const auto skin = currentPalette().skin;
    const auto x = 0, y = 0, w = getWidth(), h = getHeight();

    if (skin == instrumentSkin)
    {
        const auto limit = size == Size::large ? 100 : (size == Size::medium ? 70 : 52);
        const auto side = (float) juce::jmax (juce::jmin (juce::jmin (juce::jmax (h - 36, 0), w), limit), 0);
        dialArea = { (float) x + (float) w / 2.0f - side / 2.0f,
                     (float) y + juce::jmax (((float) h - side - 4.0f - 36.0f) / 2.0f, 0.0f), side, side };
        captionArea = { 0, juce::roundToInt (dialArea.getBottom() + 4.0f), w, 17 };
        valueArea = { 0, captionArea.getY() + 17, w, 17 };
    }
    else if (skin == studioSkin)
    {
        const auto side = (float) juce::jmin (juce::jmax (h - 36, 0), w);
        dialArea = { (float) x + ((float) w - side) / 2.0f,
                     (float) y + ((float) juce::jmax (h - 36, 0) - side) / 2.0f, side, side };
        const auto t = juce::jmin (h, 36);
        captionArea = { x, y + h - t, w, juce::jmin (t, 17) };
        valueArea = { x, captionArea.getBottom(), w, 17 };
    }
    else if (compact)
    {
        dialArea = {};
        captionArea = {};
        valueArea = getLocalBounds();
    }
    else
    {
        const auto c = juce::jmin (h, 16);
        captionArea = { x, y, w, c };
        const auto r = h - c;
        const auto vw = juce::jmin (w - 4, 58);
        const auto vh = juce::jmin (r, 19);
        const auto r2 = r - vh;
        valueArea = { x + (w - vw) / 2, y + c + r2 + (vh - 19) / 2, vw, 19 };
        const auto r3 = r2 - juce::jmin (r2, 4);
        const auto side = juce::jmin (r3, w, 64);
        dialArea = juce::Rectangle<int> (x + (w - side) / 2, y + c + (r3 - side) / 2, side, side).toFloat();
    }
}

void Knob::paint (juce::Graphics& g)
{
    const auto skin = currentPalette().skin;
    const auto disabled = ! isEnabled();

    if (disabled)
        g.beginTransparencyLayer (0.4f);
    paintDial (g, skin);
    if (disabled)
        g.endTransparencyLayer();

    paintText (g, skin);
}

void Knob::paintDial (juce::Graphics& g, int skin)
{
    const auto shown = std::isfinite (valueAnim.current) ? valueAnim.current : 0.0f;
    const auto angle = shown * 4.712389f - 2.3561945f;

    if (skin == instrumentSkin)
    {
        paintInstrumentDial (g, *this, angle);
    }
    else if (skin == studioSkin)
    {
        paintStudioDial (g, *this, angle);
    }
    else if (! compact)
    {
        const juce::Point<float> centre (dialArea.getCentreX(), dialArea.getCentreY() - 1.0f);
        const auto radius = dialArea.getWidth() / 2.0f / 1.45f;
        paintVeskDial (g, centre, radius, shown, true, hoverAnim.current);
        if (hasKeyboardFocus (false))
        {
            const auto d = 2.0f * radius + 7.0f;
            g.setColour (colours::guide.withAlpha (0.7f));
            g.drawEllipse (juce::Rectangle<float> (d, d).withCentre (centre), 1.2f);
        }
    }
    else if (hasKeyboardFocus (false))
    {
        const auto b = getLocalBounds().toFloat();
        g.setColour (colours::guide.withAlpha (0.7f));
        g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
                                juce::jmax (b.getHeight() - 1.0f, 0.0f), 3.5f, 1.2f);
    }
}

void Knob::paintText (juce::Graphics& g, int skin)
{
    if (skin == instrumentSkin)
    {
        if (size == Size::large)
            paintCaptionAndValue (g, 14.0f, 15.0f);
        else if (size == Size::medium)
            paintCaptionAndValue (g, 12.5f, 13.5f);
        else
            paintCaptionAndValue (g, 12.0f, 12.5f);
        return;
    }
    if (skin == studioSkin)
    {
        paintCaptionAndValue (g, 12.0f, 13.0f);
        return;
    }

    const auto enabled = isEnabled();
    if (! compact)
        drawEngravedCaption (g, label, (float) captionArea.getX() + (float) captionArea.getWidth() / 2.0f,
                             (float) captionArea.getBottom() - 4.0f, 11.5f, enabled ? 0.92f : 0.5f,
                             (float) getWidth() - 10.0f);

    if (! showValue)
        return;

    paintGlassPanel (g, valueArea.toFloat(), vesk::Finish::black);
    if (textEntry == nullptr)
    {
        const auto [number, unit] = getReadout();
        drawValueWithUnit (g, valueArea.toFloat(), number, 13.0f, unit, enabled ? 1.0f : 0.5f, false,
                           colours::glassText);
    }
}

void Knob::paintCaptionAndValue (juce::Graphics& g, float captionSize, float valueSize)
{
    const auto& p = currentPalette();
    const auto enabled = isEnabled();

    g.setFont (labelFont (captionSize, 1));
    g.setColour (enabled ? p.textSecondary.interpolatedWith (
                               p.text, 0.5f * juce::jmax (hoverAnim.current, dragAnim.current))
                         : p.textTertiary);
    drawFittedTextPixelAligned (g, captionCase (label), captionArea, juce::Justification::centred, 1, 0.75f);

    if (showValue && textEntry == nullptr)
    {
        g.setFont (valueFont (valueSize, 2));
        g.setColour (enabled ? p.text : p.textTertiary);
        drawFittedTextPixelAligned (g, getValueText(), valueArea, juce::Justification::centred, 1, 0.8f);
    }
}

//==============================================================================
std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::slider,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::showMenu,
                                                [this] { showMenu(); }),
        juce::AccessibilityHandler::Interfaces (std::make_unique<ValueInterface> (*this)));
}

double Knob::ValueInterface::getCurrentValue() const { return (double) knob.getValue(); }

juce::String Knob::ValueInterface::getCurrentValueAsString() const { return knob.getValueText(); }

void Knob::ValueInterface::setValue (double newValue) { knob.setNormalised ((float) newValue, false); }

void Knob::ValueInterface::setValueAsString (const juce::String& newValue) { knob.applyText (newValue); }

juce::AccessibilityValueInterface::AccessibleValueRange Knob::ValueInterface::getRange() const
{
    return { { 0.0, 1.0 }, 0.01 };
}
} // namespace tamber
