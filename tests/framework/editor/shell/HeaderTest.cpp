// The header and the footer chips as a user works them: the preset field's edited mark, undo and
// redo, A/B, the Match caption, Bypass, Delta and the keyboard.
#include "ShellTestSupport.h"
#include "TestImages.h"

#include "editor/Skins.h"
#include "editor/UiSettings.h"
#include "processor/StateIds.h"

namespace tamber::test
{
namespace
{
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
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

        juce::AudioProcessorParameter& parameter;
    };

    class Header : public ShellTest
    {
    protected:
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
        pump (260);
        EXPECT_TRUE (field.edited);
        savePng (snapshot (editor->header, 2.0f), "header-edited-black.png");

        processor->setPlainValue ("mix", 100.0f);
        pump (260);
        EXPECT_FALSE (field.edited);
    }

    TEST_F (Header, LongNamesAreCutWithRoomForTheMarkOnBothSides)
    {
        open();
        auto& field = editor->header.presetField;
        field.name = "A preset name far too long to fit into the preset field of the header";
        field.edited = false;
        const auto plain = field.fittedName();
        field.edited = true;
        const auto marked = field.fittedName();

        EXPECT_TRUE (plain.endsWith ("...")) << plain;
        EXPECT_TRUE (marked.endsWith ("...")) << marked;
        EXPECT_LT (marked.length(), plain.length());

        field.name = "Overhead Harshness";
        EXPECT_EQ (field.fittedName(), "Overhead Harshness");
    }

    TEST_F (Header, UndoAndRedoAreActiveOnlyWithSomethingToUndoOrRedo)
    {
        open();
        auto& h = editor->header;
        processor->undoManager.clearUndoHistory();
        pump (30);
        EXPECT_FALSE (h.undoButton.active);
        EXPECT_FALSE (h.redoButton.active);

        processor->setPlainValue ("mix", 40.0f);
        pump (60);
        EXPECT_TRUE (h.undoButton.active);
        EXPECT_FALSE (h.redoButton.active);

        input->click (centreOf (h.undoButton));
        pump (60);
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 100.0f);
        EXPECT_FALSE (h.undoButton.active);
        EXPECT_TRUE (h.redoButton.active);

        // An inactive button ignores the click.
        input->click (centreOf (h.undoButton));
        pump (30);
        EXPECT_TRUE (h.redoButton.active);
    }

    TEST_F (Header, ABChipsSwitchSlotsAsOneUndoStepAndTheActiveChipStaysOn)
    {
        open();
        auto& h = editor->header;
        processor->setPlainValue ("mix", 40.0f);
        processor->undoManager.clearUndoHistory();

        input->click (centreOf (h.chipB));
        pump (30);
        EXPECT_EQ (processor->abCompare.getActiveSlot(), 1);
        EXPECT_TRUE (h.chipB.on);
        EXPECT_FALSE (h.chipA.on);

        input->click (centreOf (h.chipB));
        pump (30);
        EXPECT_EQ (processor->abCompare.getActiveSlot(), 1);
        EXPECT_TRUE (h.chipB.on);
        EXPECT_FALSE (h.chipA.on);

        // B gets its own settings; A brings the first ones back; copy makes them equal.
        processor->setPlainValue ("mix", 70.0f);
        input->click (centreOf (h.chipA));
        pump (30);
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 40.0f);
        EXPECT_EQ (processor->undoManager.getUndoDescription(), "A/B switch");

        input->click (centreOf (h.copyButton));
        input->click (centreOf (h.chipB));
        pump (30);
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 40.0f);
    }

    TEST_F (Header, MatchCaptionInHalfDecibelStepsAndTheChipFollowsTheProcessor)
    {
        open();
        auto& chip = editor->matchChip;
        EXPECT_EQ (chip.text, "Match");

        processor->matchEnabled = true;
        processor->matchGainDb = -0.2f;
        pump (300);
        EXPECT_TRUE (chip.on);
        EXPECT_EQ (chip.text, "Match 0.0");

        processor->matchGainDb = 1.26f;
        pump (300);
        EXPECT_EQ (chip.text, "Match +1.5");

        processor->matchGainDb = -3.74f;
        pump (300);
        EXPECT_EQ (chip.text, "Match -3.5");

        processor->matchEnabled = false;
        pump (300);
        EXPECT_FALSE (chip.on);
        EXPECT_EQ (chip.text, "Match");
    }

    TEST_F (Header, BypassIsOneGestureAltClickIsTheMatchedBypassDeltaAndMatchSetTheProcessor)
    {
        open();
        GestureCount gestures (*processor->bypassParam);
        processor->undoManager.clearUndoHistory();

        input->click (centreOf (editor->bypassChip));
        pump (30);
        EXPECT_TRUE (processor->isBypassOn());
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_EQ (undoSteps(), 1);
        EXPECT_FALSE (processor->isBypassOn());

        input->click (centreOf (editor->bypassChip), juce::ModifierKeys::altModifier);
        pump (30);
        EXPECT_TRUE (processor->isBypassOn());
        EXPECT_TRUE (processor->matchedBypass);
        EXPECT_TRUE (processor->matchEnabled.load());
        EXPECT_TRUE (editor->matchChip.on) << "the Match chip follows at once";

        input->click (centreOf (editor->bypassChip), juce::ModifierKeys::altModifier);
        pump (30);
        EXPECT_FALSE (processor->isBypassOn());
        EXPECT_FALSE (processor->matchEnabled.load());

        input->click (centreOf (editor->deltaChip));
        EXPECT_TRUE (processor->deltaEnabled.load());
        input->click (centreOf (editor->matchChip));
        EXPECT_TRUE (processor->matchEnabled.load());
        input->click (centreOf (editor->deltaChip));
        EXPECT_FALSE (processor->deltaEnabled.load());
    }

    TEST_F (Header, ChipsReopenShowingTheProcessorsSwitches)
    {
        processor->deltaEnabled = true;
        processor->matchEnabled = true;
        open();
        EXPECT_TRUE (editor->deltaChip.on);
        EXPECT_TRUE (editor->matchChip.on);
        EXPECT_EQ (editor->deltaChip.onAnim.target, 1.0f);
    }

    TEST_F (Header, NothingIsFocusedOnOpenClicksFocusNothingAndReturnPressesTheFocusedControl)
    {
        open();
        frame->grabKeyboardFocus();
        pump (30);
        const auto focusedInEditor = []
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused != nullptr && focused != focused->getTopLevelComponent() ? focused : nullptr;
        };
        EXPECT_EQ (focusedInEditor(), nullptr);

        auto& h = editor->header;
        for (juce::Component* c : { (juce::Component*) &h.undoButton, (juce::Component*) &h.settingsButton,
                                    (juce::Component*) &h.chipA, (juce::Component*) &editor->bypassChip })
            EXPECT_TRUE (c->getWantsKeyboardFocus());

        input->click (centreOf (editor->deltaChip));
        EXPECT_EQ (focusedInEditor(), nullptr);
        EXPECT_TRUE (processor->deltaEnabled.load());

        editor->deltaChip.grabKeyboardFocus();
        EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FALSE (processor->deltaEnabled.load());

        processor->setPlainValue ("mix", 40.0f);
        pump (30);
        h.undoButton.grabKeyboardFocus();
        EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 100.0f);
    }

    TEST_F (Header, PreviousAndNextStepThroughThePresets)
    {
        open();
        auto& h = editor->header;
        input->click (centreOf (h.nextButton));
        pump (30);
        EXPECT_EQ (h.presetField.name, processor->presetManager.getEntries().front().name);
        input->click (centreOf (h.previousButton));
        pump (30);
        EXPECT_EQ (h.presetField.name, processor->presetManager.getEntries().back().name);
    }
} // namespace
} // namespace tamber::test
