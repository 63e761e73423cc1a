// The header and the footer chips as a user works them: the preset field's edited mark, undo and
// redo, A/B, the Match caption, Bypass, Delta and the keyboard.
#include "ShellTestSupport.h"
#include "TestImages.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/Skins.h"
#include "editor/paint/UiSettings.h"
#include "processor/StateIds.h"

#include <cmath>

namespace tamber::test
{
namespace
{
    // Counts the gesture begins and ends of one parameter. It removes itself as a listener in its
    // destructor, so it must not outlive that parameter.
    class GestureCount final : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit GestureCount (juce::AudioProcessorParameter& p)
            : parameter (p)
        {
            parameter.addListener (this);
        }
        ~GestureCount() override { parameter.removeListener (this); }

        int begins = 0, ends = 0;

    private:
        void parameterValueChanged (int, float) override {}
        // The ternary picks which counter to increment, so each call adds one to exactly one of
        // them.
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

        juce::AudioProcessorParameter& parameter;
    };

    class Header : public ShellTest
    {
    protected:
        // Undoes until nothing is left and returns the number of steps taken, so the processor is
        // left with its history fully undone. The cap of 100 ends the loop even if the history
        // never empties.
        int undoSteps()
        {
            auto& undo = processor->undoManager;
            int steps = 0;
            while (undo.canUndo() && steps < 100)
            {
                undo.undo();
                ++steps;
            }
            return steps;
        }
    };

    TEST_F (Header, TheEditedMarkFollowsTheSettingsWithinAQuarterSecond)
    {
        open();
        auto& field = editor->header.presetField;
        EXPECT_EQ (field.name, "Default");
        EXPECT_FALSE (field.edited);

        processor->setPlainValue ("mix", 40.0f);
        // The edited mark is updated by a 4 Hz poll, not at once, so the test pumps messages until
        // it appears.
        EXPECT_TRUE (pumpUntil ([&] { return field.edited; })) << "the 4 Hz poll";
        ASSERT_TRUE (settle (editor->header));
        savePng (snapshot (editor->header, 2.0f), "header-edited-black.png");

        // Putting mix back to 100, the value it returns to on undo later in this file, clears the
        // mark again.
        processor->setPlainValue ("mix", 100.0f);
        EXPECT_TRUE (pumpUntil ([&] { return ! field.edited; }));
    }

    TEST_F (Header, LongNamesAreCutWithRoomForTheMarkOnBothSides)
    {
        open();
        auto& field = editor->header.presetField;
        field.name = "A preset name far too long to fit into the preset field of the header";
        field.edited = false;
        // The same name is cut twice, once without the mark and once with it, so the only
        // difference between the two cuts is the mark.
        const auto plain = field.fittedName();
        field.edited = true;
        const auto marked = field.fittedName();

        EXPECT_TRUE (plain.endsWith ("...")) << plain;
        EXPECT_TRUE (marked.endsWith ("...")) << marked;
        // With the mark shown, less room is left for the name, so the marked cut keeps fewer
        // characters.
        EXPECT_LT (marked.length(), plain.length());

        field.name = "Overhead Harshness";
        EXPECT_EQ (field.fittedName(), "Overhead Harshness");
    }

    /** The cut as the field made it before: one character less at a time. */
    juce::String cutOneByOne (const juce::String& name, float room,
                              const std::function<float (const juce::String&)>& widthOf)
    {
        auto text = name;
        // A name whose width, rounded up, fits the room is returned unchanged, with no dots added.
        if (std::ceil (widthOf (text)) <= room)
            return text;
        // Characters are dropped one at a time while the name plus "..." is still too wide, but at
        // least one character is always kept.
        while (text.length() >= 2 && widthOf (text + "...") > room)
            text = text.dropLastCharacters (1);
        // Trailing blanks are trimmed before the dots are added, so a cut that ends inside a run
        // of spaces does not leave a gap before "...".
        return text.trimEnd() + "...";
    }

    TEST (PresetFieldCut, AnyNameIsCutInALogarithmicNumberOfMeasurementsToTheSameText)
    {
        const auto font = interFont (14.0f, 1);
        int measurements = 0;
        // Every width query goes through this wrapper, so the counter records how many
        // measurements the cut made.
        const std::function<float (const juce::String&)> widthOf = [&] (const juce::String& text)
        {
            ++measurements;
            return font.getStringWidthFloat (text);
        };

        struct Case
        {
            juce::String name;
            float room;
        };
        const Case cases[] = { { "Overhead Harshness", 212.0f },
                               { "Overhead Harshness", 60.0f },
                               { "Overhead Harshness", 0.0f },
                               { "Wide      blanks      before the cut", 90.0f },
                               { "A preset name far too long to fit into the preset field of the header",
                                 180.0f },
                               { juce::String::repeatedString ("Mw", 64), 200.0f },
                               { juce::String::repeatedString ("x", 16000), 212.0f },
                               { {}, 10.0f } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name.substring (0, 40) + " in " + juce::String (c.room));
            measurements = 0;
            const auto cut = HeaderBar::PresetField::cutToFit (c.name, c.room, widthOf);
            // The bound is 2 + ceil(log2(length + 1)): "Overhead Harshness" (18 characters) allows
            // 2 + 5 = 7 measurements, 16000 x's allow 2 + 14 = 16, and the empty name allows 2.
            EXPECT_LE (measurements, 2 + (int) std::ceil (std::log2 (c.name.length() + 1)));
            // The fast cut must produce exactly the same text as the one-by-one reference for
            // every case, including zero room and the empty name.
            EXPECT_EQ (cut, cutOneByOne (c.name, c.room, widthOf));
        }
    }

    TEST_F (Header, ARestoredNameIsShortenedToAPresetNamesLength)
    {
        // "Long " repeated 3200 times is a 16000-character name, stored in the state before the
        // editor opens.
        processor->apvts.state.setProperty (StateIds::presetName,
                                            juce::String::repeatedString ("Long ", 3200), nullptr);
        open();
        auto& field = editor->header.presetField;
        // On restore the name is cut to 128 characters; because it still does not fit the field,
        // the shown name ends in "..."; shortening it does not count as an edit.
        EXPECT_EQ (field.name.length(), 128);
        EXPECT_TRUE (field.fittedName().endsWith ("...")) << field.fittedName();
        EXPECT_FALSE (field.edited);
    }

    TEST_F (Header, UndoAndRedoAreActiveOnlyWithSomethingToUndoOrRedo)
    {
        open();
        auto& h = editor->header;
        const auto buttonsAre = [&] (bool undo, bool redo)
        { return pumpUntil ([&] { return h.undoButton.active == undo && h.redoButton.active == redo; }); };

        // The history is cleared first, so that both buttons start inactive whatever steps opening
        // the editor may have left.
        processor->undoManager.clearUndoHistory();
        EXPECT_TRUE (buttonsAre (false, false));

        processor->setPlainValue ("mix", 40.0f);
        EXPECT_TRUE (buttonsAre (true, false));

        input->click (centreOf (h.undoButton));
        // Undoing the change puts mix back to 100, which leaves only a redo step.
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 100.0f);
        EXPECT_TRUE (buttonsAre (false, true));

        // An inactive button ignores the click.
        input->click (centreOf (h.undoButton));
        // After the ignored click, redo is still active and mix is unchanged, which shows that
        // nothing was undone.
        pumpPostedMessages();
        EXPECT_TRUE (h.redoButton.active);
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 100.0f);
    }

    TEST_F (Header, ABChipsSwitchSlotsAsOneUndoStepAndTheActiveChipStaysOn)
    {
        open();
        auto& h = editor->header;
        processor->setPlainValue ("mix", 40.0f);
        // The history is cleared after setting mix to 40, so that the A/B switch later in the test
        // is the newest undo step.
        processor->undoManager.clearUndoHistory();

        input->click (centreOf (h.chipB));
        pumpPostedMessages();
        EXPECT_EQ (processor->abCompare.getActiveSlot(), 1);
        EXPECT_TRUE (h.chipB.on);
        EXPECT_FALSE (h.chipA.on);

        // Clicking the chip that is already active changes nothing: slot B stays active and its
        // chip stays on.
        input->click (centreOf (h.chipB));
        pumpPostedMessages();
        EXPECT_EQ (processor->abCompare.getActiveSlot(), 1);
        EXPECT_TRUE (h.chipB.on);
        EXPECT_FALSE (h.chipA.on);

        // B gets its own settings; A brings the first ones back; copy makes them equal.
        processor->setPlainValue ("mix", 70.0f);
        input->click (centreOf (h.chipA));
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 40.0f);
        // Going back to A restores mix 40 from slot A, and the undo manager records this as a
        // single step named "A/B switch".
        EXPECT_EQ (processor->undoManager.getUndoDescription(), "A/B switch");

        // Copying while A is active makes B equal to A, so switching to B afterwards still gives
        // mix 40.
        input->click (centreOf (h.copyButton));
        input->click (centreOf (h.chipB));
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 40.0f);
    }

    TEST_F (Header, MatchCaptionInHalfDecibelStepsAndTheChipFollowsTheProcessor)
    {
        open();
        auto& chip = editor->matchChip;
        EXPECT_EQ (chip.text, "Match");

        // The caption follows at the chip's 4 Hz poll, which a busy machine may delay.
        const auto shows = [&] (bool on, const juce::String& text)
        { EXPECT_TRUE (pumpUntil ([&] { return chip.on == on && chip.text == text; })) << chip.text; };

        processor->matchEnabled = true;
        processor->matchGainDb = -0.2f;
        // The gain is rounded to the nearest half decibel: -0.2 gives 0.0, shown without a sign.
        shows (true, "Match 0.0");

        processor->matchGainDb = 1.26f;
        // 1.26 dB is 2.52 half-steps, which rounds to 3 and gives "+1.5".
        shows (true, "Match +1.5");

        processor->matchGainDb = -3.74f;
        // -3.74 dB is -7.48 half-steps, which rounds to -7 and gives "-3.5".
        shows (true, "Match -3.5");

        processor->matchEnabled = false;
        // With Match turned off, the chip goes dark and its caption drops the number.
        shows (false, "Match");
    }

    TEST_F (Header, BypassIsOneGestureAltClickIsTheMatchedBypassDeltaAndMatchSetTheProcessor)
    {
        open();
        GestureCount gestures (*processor->bypassParam);
        processor->undoManager.clearUndoHistory();

        input->click (centreOf (editor->bypassChip));
        EXPECT_TRUE (processor->isBypassOn());
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        // A single click is one gesture and one undo step; undoing that step turns Bypass off
        // again.
        EXPECT_EQ (undoSteps(), 1);
        EXPECT_FALSE (processor->isBypassOn());

        // Alt-click starts the matched bypass, which also switches Match on; the Match chip shows
        // this at once, without waiting for its poll.
        input->click (centreOf (editor->bypassChip), juce::ModifierKeys::altModifier);
        EXPECT_TRUE (processor->isBypassOn());
        EXPECT_TRUE (processor->matchedBypass);
        EXPECT_TRUE (processor->matchEnabled.load());
        EXPECT_TRUE (editor->matchChip.on) << "the Match chip follows at once";

        // A second Alt-click ends the matched bypass, and Match goes off with it.
        input->click (centreOf (editor->bypassChip), juce::ModifierKeys::altModifier);
        EXPECT_FALSE (processor->isBypassOn());
        EXPECT_FALSE (processor->matchEnabled.load());

        // Delta and Match are set independently: turning Match on leaves Delta on until Delta's
        // own chip is clicked again.
        input->click (centreOf (editor->deltaChip));
        EXPECT_TRUE (processor->deltaEnabled.load());
        input->click (centreOf (editor->matchChip));
        EXPECT_TRUE (processor->matchEnabled.load());
        input->click (centreOf (editor->deltaChip));
        EXPECT_FALSE (processor->deltaEnabled.load());
    }

    TEST_F (Header, ChipsReopenShowingTheProcessorsSwitches)
    {
        // The flags are set before the editor opens, so the chips must read them when they are
        // built.
        processor->deltaEnabled = true;
        processor->matchEnabled = true;
        open();
        EXPECT_TRUE (editor->deltaChip.on);
        EXPECT_TRUE (editor->matchChip.on);
        // The chip's on-animation starts aimed at fully on, so the chip opens lit.
        EXPECT_EQ (editor->deltaChip.onAnim.target, 1.0f);
    }

    TEST_F (Header, NothingIsFocusedOnOpenClicksFocusNothingAndReturnPressesTheFocusedControl)
    {
        open();
        // Focus is put on the host's window first; the helper below counts focus on the top-level
        // component as no focus inside the editor.
        frame->grabKeyboardFocus();
        pumpPostedMessages();
        const auto focusedInEditor = []
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused != nullptr && focused != focused->getTopLevelComponent() ? focused : nullptr;
        };
        EXPECT_EQ (focusedInEditor(), nullptr);

        auto& h = editor->header;
        // These controls do accept keyboard focus, so the later check that clicking focuses
        // nothing is not explained by controls that refuse focus.
        for (juce::Component* c : { (juce::Component*) &h.undoButton, (juce::Component*) &h.settingsButton,
                                    (juce::Component*) &h.chipA, (juce::Component*) &editor->bypassChip })
            EXPECT_TRUE (c->getWantsKeyboardFocus());

        input->click (centreOf (editor->deltaChip));
        EXPECT_EQ (focusedInEditor(), nullptr);
        EXPECT_TRUE (processor->deltaEnabled.load());

        // With the delta chip focused, Return presses it, which turns Delta back off after the
        // earlier click.
        editor->deltaChip.grabKeyboardFocus();
        EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FALSE (processor->deltaEnabled.load());

        processor->setPlainValue ("mix", 40.0f);
        // The test waits for the undo button to become active before focusing it and pressing
        // Return, which then undoes mix back to 100.
        ASSERT_TRUE (pumpUntil ([&] { return h.undoButton.active; }));
        h.undoButton.grabKeyboardFocus();
        EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 100.0f);
    }

    TEST_F (Header, TabEntersAWindowWithNothingFocusedAtEitherEndAndWraps)
    {
        open();
        focusWindow();
        const auto tab = [this] (bool shift)
        {
            EXPECT_TRUE (input->key (
                juce::KeyPress (juce::KeyPress::tabKey,
                                shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0)));
            return juce::Component::getCurrentlyFocusedComponent();
        };
        // The host's window stands for "nothing focused", because focus resting there is on no
        // control.
        const auto* nothing = frame.get(); // the host's window itself, which no control is

        auto& h = editor->header;
        EXPECT_EQ (tab (false), &h.previousButton) << "the first control";
        EXPECT_EQ (tab (false), &h.nextButton);
        EXPECT_EQ (tab (true), &h.previousButton);
        // Shift-Tab from the first control wraps round to the last control, the bypass chip.
        EXPECT_EQ (tab (true), &editor->bypassChip) << "round to the last";
        EXPECT_EQ (tab (false), &h.previousButton) << "and round again";

        const auto nothingFocused = [nothing]
        {
            const auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused == nullptr || focused == nothing;
        };
        h.previousButton.giveAwayKeyboardFocus();
        ASSERT_TRUE (nothingFocused());
        // With nothing focused, Shift-Tab enters the window at its last control.
        EXPECT_EQ (tab (true), &editor->bypassChip) << "the last control";

        editor->bypassChip.giveAwayKeyboardFocus();
        // Ctrl-Tab is not consumed, so the key press reports false and the focus stays where it
        // was.
        EXPECT_FALSE (
            input->key (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::ctrlModifier, 0)))
            << "Ctrl-Tab is left to the host";
        EXPECT_TRUE (nothingFocused());
    }

    TEST_F (Header, PreviousAndNextStepThroughThePresets)
    {
        open();
        auto& h = editor->header;
        const auto& entries = processor->presetManager.getEntries();
        input->click (centreOf (h.nextButton));
        // Starting from "Default", Next loads the first entry of the preset list.
        EXPECT_TRUE (pumpUntil ([&] { return h.presetField.name == entries.front().name; }));
        input->click (centreOf (h.previousButton));
        // Previous from the first entry wraps round to the last entry.
        EXPECT_TRUE (pumpUntil ([&] { return h.presetField.name == entries.back().name; }));
    }
} // namespace
} // namespace tamber::test
