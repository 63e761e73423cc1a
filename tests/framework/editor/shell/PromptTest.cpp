// The save prompt: a modal child of the top-level window with its text selected, answered by
// Return or Escape, and destroyed later without taking a window opened since.
#include "ShellTestSupport.h"
#include "TestImages.h"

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
            input->click (centreOf (editor->header.saveButton));
            pump (30);
            return editor->header.getPrompt();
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
        savePng (snapshot (*frame, 1.0f), "prompt-save-black.png");

        // Escape cancels: nothing saved, and the prompt goes once its message arrives.
        EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::escapeKey)));
        pump (50);
        EXPECT_EQ (editor->header.getPrompt(), nullptr);
        EXPECT_FALSE (processor->presetManager.getPresetsFolder().exists());
    }

    TEST_F (Prompt, ReturnSavesAndABlankNameSavesNothing)
    {
        open();
        openSavePrompt();
        EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::returnKey)));
        pump (50);
        EXPECT_TRUE (presetFile ("Default").existsAsFile()) << "the proposed name as it stands";

        auto* prompt = openSavePrompt();
        ASSERT_NE (prompt, nullptr);
        prompt->getTextEditor ("text")->setText ("   ");
        input->key (juce::KeyPress (juce::KeyPress::returnKey));
        pump (50);
        EXPECT_EQ (editor->header.getPrompt(), nullptr);
        EXPECT_EQ (
            processor->presetManager.getPresetsFolder().findChildFiles (juce::File::findFiles, false).size(),
            1);
        EXPECT_EQ (editor->header.getNotice(), nullptr) << "a blank name is no failure";
    }

    TEST_F (Prompt, APostedDestructionLeavesAPromptOpenedSince)
    {
        open();
        openSavePrompt();
        input->key (juce::KeyPress (juce::KeyPress::escapeKey)); // its destruction is posted later

        // Before that message arrives the user opens the prompt again.
        juce::MessageManager::callAsync (
            [this]
            {
                if (editor != nullptr)
                    input->click (centreOf (editor->header.saveButton));
            });
        pump (100);

        auto* second = editor->header.getPrompt();
        ASSERT_NE (second, nullptr);
        EXPECT_TRUE (second->isCurrentlyModal());
        pump (100);
        EXPECT_EQ (editor->header.getPrompt(), second);
    }

    TEST_F (Prompt, ClosingTheEditorWithThePromptOpen)
    {
        open();
        ASSERT_NE (openSavePrompt(), nullptr);
        close();
        pump (100);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
} // namespace
} // namespace tamber::test
