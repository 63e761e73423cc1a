// The save prompt: a modal child of the top-level window with its text selected, answered by
// Return or Escape, and destroyed later without taking a window opened since.
#include "ShellTestSupport.h"
#include "TestImages.h"

#include "widgets/Knob.h"

namespace tamber::test
{
namespace
{
    class Prompt : public ShellTest
    {
    protected:
        void SetUp() override
        {
            ShellTest::SetUp();
            processor->presetManager.getUserFolder().deleteRecursively();
        }

        void TearDown() override
        {
            ShellTest::TearDown();
            juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                .getChildFile ("Quillane Engineering")
                .deleteRecursively();
        }

        juce::AlertWindow* openSavePrompt()
        {
            focusWindow();
            input->click (centreOf (editor->header.saveButton));
            pumpPostedMessages(); // the prompt's text editor takes its text by a posted message
            return editor->header.getPrompt();
        }

        /** The prompt has been answered and its posted destruction has arrived. */
        bool promptGone()
        {
            return pumpUntil ([this] { return editor->header.getPrompt() == nullptr; });
        }

        juce::File presetFile (const juce::String& name)
        {
            return processor->presetManager.getPresetsFolder().getChildFile (name + ".tamberpreset");
        }
    };

    TEST_F (Prompt, AModalChildOfTheWindowWithTheCurrentNameSelected)
    {
        open();
        auto* prompt = openSavePrompt();
        ASSERT_NE (prompt, nullptr);
        EXPECT_EQ (prompt->getName(), "Save preset");
        EXPECT_TRUE (prompt->isCurrentlyModal());
        EXPECT_EQ (prompt->getParentComponent(), frame.get());
        EXPECT_EQ (prompt->getBounds().getCentre(), frame->getLocalBounds().getCentre());

        auto* text = prompt->getTextEditor ("text");
        ASSERT_NE (text, nullptr);
        EXPECT_EQ (text->getText(), "Default");
        EXPECT_EQ (text->getHighlightedRegion(), juce::Range<int> (0, 7));
        EXPECT_TRUE (text->hasKeyboardFocus (false));
        ASSERT_TRUE (settle (*frame));
        savePng (snapshot (*frame, 1.0f), "prompt-save-black.png");

        // Escape cancels: nothing saved, and the prompt goes once its message arrives.
        EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (promptGone());
        EXPECT_FALSE (processor->presetManager.getPresetsFolder().exists());
    }

    TEST_F (Prompt, SelectedNamesAndValuesReadClearlyUnderEverySkin)
    {
        // The prompt opens with the name selected and a knob's entry with its value selected: the
        // selected text must stand out from its highlight (WCAG's 4.5:1 for body text).
        for (const auto skin : { Skin::instrument, Skin::studio, Skin::black })
        {
            SCOPED_TRACE ((int) skin);
            open (skin);
            auto* prompt = openSavePrompt();
            ASSERT_NE (prompt, nullptr);
            auto* name = prompt->getTextEditor ("text");
            ASSERT_NE (name, nullptr);
            ASSERT_TRUE (name->hasKeyboardFocus (false));
            ASSERT_TRUE (settle (*frame));
            EXPECT_GE (selectedTextContrast (*name), 4.5) << "the prompt's name";
            input->key (juce::KeyPress (juce::KeyPress::escapeKey));
            ASSERT_TRUE (promptGone());

            {
                Knob knob (processor->parameter ("mix"), &processor->undoManager, "Mix",
                           Knob::Style::unipolar);
                editor->content.addAndMakeVisible (knob);
                knob.setBounds (440, 240, 80, 130);
                input->doubleClick (centreOf (knob));
                auto* entry = knob.getTextEntry();
                ASSERT_NE (entry, nullptr);
                ASSERT_FALSE (entry->getHighlightedRegion().isEmpty());
                ASSERT_TRUE (pumpUntil ([entry] { return entry->hasKeyboardFocus (false); }));
                ASSERT_TRUE (settle (*frame));
                EXPECT_GE (selectedTextContrast (*entry), 4.5) << "the knob's entry";
            }
            close();
        }
    }

    TEST_F (Prompt, ReturnSavesAndABlankNameSavesNothing)
    {
        auto& presets = processor->presetManager;
        presets.loadPreset (0);
        const auto name = presets.getCurrentPresetName();
        open();
        openSavePrompt();
        EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (promptGone());
        EXPECT_TRUE (presetFile (name).existsAsFile()) << "the proposed name as it stands";

        auto* prompt = openSavePrompt();
        ASSERT_NE (prompt, nullptr);
        prompt->getTextEditor ("text")->setText ("   ");
        input->key (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (promptGone());
        EXPECT_EQ (
            processor->presetManager.getPresetsFolder().findChildFiles (juce::File::findFiles, false).size(),
            1);
        EXPECT_EQ (editor->header.getNotice(), nullptr) << "a blank name is no failure";
    }

    TEST_F (Prompt, APostedDestructionLeavesAPromptOpenedSince)
    {
        open();
        auto* first = openSavePrompt();
        ASSERT_NE (first, nullptr);

        // Dismissed as Cancel does: its callback runs by message and posts its destruction; the
        // user opens the prompt again before that destruction arrives.
        first->exitModalState (0);
        juce::MessageManager::callAsync (
            [this]
            {
                if (editor != nullptr)
                    input->click (centreOf (editor->header.saveButton));
            });
        const juce::Component::SafePointer<juce::AlertWindow> firstWindow (first);
        ASSERT_TRUE (pumpUntil ([&] { return editor->header.getPrompt() != firstWindow.getComponent(); }));

        auto* second = editor->header.getPrompt();
        ASSERT_NE (second, nullptr);
        EXPECT_TRUE (second->isCurrentlyModal());
        pumpPostedMessages(); // the first prompt's destruction, if it were still to come
        EXPECT_EQ (editor->header.getPrompt(), second);
    }

    TEST_F (Prompt, ClosingTheEditorWithThePromptOpen)
    {
        open();
        ASSERT_NE (openSavePrompt(), nullptr);
        close();
        EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
} // namespace
} // namespace tamber::test
