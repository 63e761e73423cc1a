/*
 * Sets every value through setNormalised, which either adds to the open gesture (a drag) or wraps
 * one change in begin, set and end. The attachment reports parameter changes back through
 * parameterChanged, which updates value and the eased display target. A frame clock calls
 * advanceFrame on each display refresh to ease valueAnim, hoverAnim and dragAnim towards their
 * targets, repainting only while one moves. Typed entry uses a child TextEditor that is closed
 * asynchronously, with a desktop-wide mouse listener registered only while it is open. Disablement
 * and destruction end an open drag so that its gesture is closed.
 */
#include "widgets/Knob.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/Skins.h"
#include "widgets/KnobLayout.h"
#include "widgets/KnobMenu.h"
#include "widgets/KnobPainter.h"

#include <cmath>

namespace tamber
{
namespace
{
    // NaN passes through unchanged, so callers check finiteness first.
    float limitTo0to1 (float v) { return v < 0.0f ? 0.0f : std::min (v, 1.0f); }
} // namespace

//==============================================================================
Knob::OutsideClickWatcher::~OutsideClickWatcher()
{
    // Unregisters itself if the knob has not already done so.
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
    // Drives advanceFrame from the display refresh.
    vblank.emplace (*this, [this] (double t) { advanceFrame (t); });
    setRepaintsOnMouseActivity (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setTitle (label);
    wheelStep = wheel::defaultFor (parameter);
    attachment.sendInitialUpdate();
    // Starts the dial at the value instead of easing up to it from 0.
    valueAnim.current = valueAnim.target = value;
}

Knob::~Knob()
{
    // Empties the reset and wheel callbacks before the teardown steps below run.
    wheelStep = nullptr;
    resetValue = nullptr;
    // A drag cut short by the knob's destruction must not leave the host's gesture open.
    endDrag();
    if (outsideClickWatcher.registered)
    {
        outsideClickWatcher.registered = false;
        juce::Desktop::getInstance().removeGlobalMouseListener (&outsideClickWatcher);
    }
    // The editor is destroyed before the frame clock.
    textEntry.reset();
    vblank.reset();
}

void Knob::parameterChanged (float denormalisedValue)
{
    const auto v = parameter.convertTo0to1 (denormalisedValue);
    // A non-finite report is dropped, which keeps value finite.
    if (! std::isfinite (v))
        return;

    value = v;
    valueAnim.target = value;
    // During a drag the dial jumps with the value instead of easing, so it follows the mouse
    // directly.
    if (dragging)
        valueAnim.current = value;
    repaint();
}

bool Knob::advanceFrame (double timestampSeconds)
{
    const auto dt = frameDelta.next (timestampSeconds);
    // Each animation is advanced in its own statement, so all three move every frame; an || chain
    // would stop after the first one that moved.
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
    // knob takes nothing, and while a drag is open (this knob's or another control's) it owns the
    // parameter: anything else would open a second gesture inside the drag's.
    if (! std::isfinite (v) || ! isEnabled() || (! inGesture && attachment.isHeld()))
        return false;
    v = limitTo0to1 (v);
    if (snap)
    {
        // snap gets the clamped proposal and the parameter's current normalised value; its result
        // is checked and clamped again.
        v = snap (v, parameter.getValue());
        if (! std::isfinite (v))
            return false;
        v = limitTo0to1 (v);
    }

    const auto d = parameter.convertFrom0to1 (v);
    if (inGesture)
    {
        // If the attachment refuses the value, onChange is not called.
        if (! attachment.setValueAsPartOfGesture (d))
            return false;
        if (onChange)
            onChange();
        return true;
    }

    // A refused begin sets nothing; otherwise the change is one begin, set and end, that is, one
    // gesture.
    if (! attachment.beginGesture())
        return false;
    attachment.setValueAsPartOfGesture (d);
    if (onChange)
        onChange();
    attachment.endGesture();
    return true;
}

float Knob::stepPastSnap (float v) const
{
    if (! snap || ! std::isfinite (v) || v == value)
        return v;

    // A snap to a list puts a step shorter than half the gap to the next entry back where it was:
    // look further along, in steps finer than any list's gap, for the first proposal it takes past.
    const auto direction = v > value ? 1.0f : -1.0f;
    const auto current = parameter.getValue();
    const auto movesOn = [&] (float proposed)
    {
        const auto snapped = snap (limitTo0to1 (proposed), current);
        // The 1e-5 margin ignores float noise around the current value.
        return std::isfinite (snapped) && (limitTo0to1 (snapped) - value) * direction > 1.0e-5f;
    };
    if (movesOn (v))
        return v;

    constexpr int searchSteps = 1000;
    for (int i = 1; i <= searchSteps; ++i)
    {
        // Steps of 0.001 from the current value, stopping at either end of the range.
        const auto proposed = limitTo0to1 (value + direction * (float) i / (float) searchSteps);
        if (movesOn (proposed))
            return proposed;
        if (proposed == 0.0f || proposed == 1.0f)
            break;
    }
    return v;
}

void Knob::resetToDefault()
{
    // resetValue is in parameter units, so it is converted to normalised first.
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
    // Example: "-12.0 dB" gives ("-12.0", "dB"). "1 / 4" stays whole because its last word has a
    // digit, and "Off" stays whole because it has no blank.
    if (i >= 1 && ! t.substring (i + 1).containsAnyOf ("0123456789"))
        return { t.substring (0, i), t.substring (i + 1) };
    return { t, {} };
}

bool Knob::applyText (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! isEnabled())
        return false;

    // A float parameter refuses text with no digit and no reference to infinity, so a word such as
    // "abc" is not read as a number.
    if (dynamic_cast<juce::AudioParameterFloat*> (&parameter) != nullptr &&
        ! t.containsAnyOf ("0123456789") && ! t.containsIgnoreCase ("inf") &&
        ! t.contains (juce::CharPointer_UTF8 ("\xe2\x88\x9e")))
        return false;

    return setNormalised (parameter.getValueForText (t), false);
}

//==============================================================================
void Knob::mouseEnter (const juce::MouseEvent&)
{
    // Hover lights only an enabled knob, but leaving always clears it.
    if (isEnabled())
        hoverAnim.target = 1.0f;
}

void Knob::mouseExit (const juce::MouseEvent&) { hoverAnim.target = 0.0f; }

void Knob::mouseDown (const juce::MouseEvent& e)
{
    // Each press disarms first. A right-click opens the menu, a modified click resets, and only a
    // plain single press arms a drag; the second press of a double-click does not, and that
    // double-click opens the text entry instead.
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
        // A 3 px dead zone comes before the gesture opens. A refused beginGesture means no drag
        // starts.
        if (! dragArmed || e.getDistanceFromDragStart() < 3 || ! attachment.beginGesture())
            return;

        dragging = true;
        // The anchor is where dragging began to count, so crossing the dead zone makes the value
        // jump by nothing.
        dragAnchor = e.getOffsetFromDragStart();
        anchorValue = value;
        anchorFine = fine;
        dragAnim.target = 1.0f;
        // Unbounded movement lets the drag go on past the screen edges. Mouse-up puts the pointer
        // back on the dial's centre.
        e.source.enableUnboundedMouseMovement (true, false);
    }

    const auto offset = e.getOffsetFromDragStart() - dragAnchor;
    // Horizontal movement counts a quarter as much as vertical, and moving up raises the value.
    // 220 px covers the full range: 110 px up from 0.2 gives 0.7, or 0.25 with Shift.
    const auto raw = (float) offset.x * 0.25f - (float) offset.y;
    const auto scale = fine ? 0.1f : 1.0f;

    // When Shift toggles, the anchor is moved so that the anchor plus raw / 220 * scale equals the
    // current value, so the dial does not jump.
    if (fine != anchorFine)
    {
        anchorFine = fine;
        anchorValue = value - raw / 220.0f * scale;
    }
    // setNormalised clamps the result but the anchor is not moved. Past an end the value stays
    // there until the mouse comes back far enough.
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
    // Unlike mouseUp, this does not move the pointer back onto the dial.
    if (dragging)
    {
        attachment.endGesture();
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement (false, false);
    }
    dragArmed = dragging = false;
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A modified double-click is ignored here because its press already opened the menu or reset
    // the value.
    if (isEnabled() && ! e.mods.isRightButtonDown() && ! e.mods.isCtrlDown() && ! e.mods.isCommandDown() &&
        ! e.mods.isAltDown())
        showTextEntry();
}

void Knob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    if (! isEnabled())
    {
        // A disabled knob passes the wheel to the base class, which hands it on to the parent.
        juce::Component::mouseWheelMove (e, w);
        return;
    }

    // The vertical delta is used first and the horizontal one only when it is zero; isReversed
    // flips the sign.
    auto d = w.deltaY != 0.0f ? w.deltaY : w.deltaX;
    if (w.isReversed)
        d = -d;
    // The wheel does nothing while a drag holds the parameter.
    if (d == 0.0f || attachment.isHeld())
        return;

    const auto notches = wheel::takeNotches (d, wheelRemainder);
    if (notches == 0)
        return;

    const auto f =
        wheel::stepNormalised (parameter, wheelStep, wheelFallbackStep, value, notches, e.mods.isShiftDown());
    // An unchanged step sets nothing, so no empty gesture is opened.
    if (f != value)
        setNormalised (f, false);
}

bool Knob::keyPressed (const juce::KeyPress& key)
{
    // During a drag the keys are still the knob's, but setNormalised and the text entry refuse them.
    if (! isEnabled())
        return false;

    // Arrows step 2% (0.5% with Shift) and Page keys 10%. stepPastSnap keeps a snapped knob from
    // ignoring a key.
    const auto step = key.getModifiers().isShiftDown() ? 0.005f : 0.02f;
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        setNormalised (stepPastSnap (value + step), false);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        setNormalised (stepPastSnap (value - step), false);
    else if (code == juce::KeyPress::pageUpKey)
        setNormalised (stepPastSnap (value + 0.1f), false);
    else if (code == juce::KeyPress::pageDownKey)
        setNormalised (stepPastSnap (value - 0.1f), false);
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
        // Disabling discards any typed text.
        closeTextEntry();
    }
    repaint();
}

//==============================================================================
void Knob::showMenu()
{
    // The menu is refused while a drag holds the parameter.
    if (isEnabled() && ! attachment.isHeld())
        showKnobMenu (*this, [this] { showTextEntry(); });
}

void Knob::showTextEntry()
{
    // Only one editor can be open at a time.
    if (! isEnabled() || attachment.isHeld() || textEntry != nullptr)
        return;

    textEntry = std::make_unique<juce::TextEditor>();
    auto* editor = textEntry.get();
    editor->setFont (valueFont (13.0f, 2));
    editor->setJustification (juce::Justification::centred);
    editor->setText (parameter.getText (value, 32), false);
    editor->selectAll();

    // The editor is up to 84 px wide and 20 px tall, centred in the value area.
    const auto w = juce::jmin (getWidth(), 84);
    editor->setBounds (valueArea.getX() + (valueArea.getWidth() - w) / 2,
                       valueArea.getY() + (valueArea.getHeight() - 20) / 2, w, 20);
    editor->setTitle (label);

    outsideClickWatcher.callback =
        [this, safe = juce::Component::SafePointer<Knob> (this), editor] (const juce::MouseEvent& e)
    {
        // The SafePointer and the editor check let a press that arrives after the knob is gone, or
        // after a reopen, do nothing. Presses on the editor itself are ignored.
        if (safe == nullptr || textEntry.get() != editor)
            return;
        if (e.eventComponent != editor && ! editor->isParentOf (e.eventComponent))
            closeTextEntryLater (editor);
    };
    // Registered once; closeTextEntry removes it.
    if (! outsideClickWatcher.registered)
    {
        outsideClickWatcher.registered = true;
        juce::Desktop::getInstance().addGlobalMouseListener (&outsideClickWatcher);
    }

    // Return applies the text and closes. Escape and loss of focus close without applying. Closing
    // is deferred so the editor is not destroyed while its own callback runs.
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
            // Skips the close if the knob is gone or a different editor has opened since.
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

    // hasKeyboardFocus (true) counts the editor, so focus is given away only if the knob or its
    // editor held it.
    const auto hadFocus = hasKeyboardFocus (true);
    textEntry.reset();
    if (hadFocus)
        giveAwayKeyboardFocus();
    repaint();
}

//==============================================================================
void Knob::resized()
{
    // The areas depend on the palette, size and compact, so they are recomputed on every resize.
    const auto layout = KnobLayout::of (currentPalette(), size, compact, getLocalBounds());
    dialArea = layout.dial;
    captionArea = layout.caption;
    valueArea = layout.value;
}

void Knob::paint (juce::Graphics& g) { paintKnob (g, *this); }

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

// The stepped value still goes through setNormalised's checks as one gesture.
void Knob::ValueInterface::setValue (double newValue)
{
    // Screen readers step by the reported interval: on a snapped knob that is a step to the next value.
    knob.setNormalised (knob.stepPastSnap ((float) newValue), false);
}

void Knob::ValueInterface::setValueAsString (const juce::String& newValue) { knob.applyText (newValue); }

juce::AccessibilityValueInterface::AccessibleValueRange Knob::ValueInterface::getRange() const
{
    // Screen readers see 0..1 in steps of 0.01, whatever the parameter's own range.
    return { { 0.0, 1.0 }, 0.01 };
}
} // namespace tamber
