// Two plug-in instances on one user folder, as a project with several instances has them: what
// one of them stores is kept by the other, and each one's edited mark tells whether its Revert
// would change anything.
#include "PresetTestFixture.h"

namespace tamber::test
{
namespace
{
    class SharedUserFolderTest : public PresetTest
    {
    protected:
        void SetUp() override
        {
            createTrashFolder();
            PresetTest::SetUp();
            other = std::make_unique<PresetManager> (otherProcessor.apvts, "Ostrel",
                                                     createTestFactoryPresets(), user.folder);
        }

        /** What Revert changes in the processor: whether any parameter moves by more than the
            edited check's tolerance. Leaves the preset reverted. */
        static bool revertChanges (TestProcessor& p, PresetManager& m)
        {
            std::vector<float> before;
            for (const auto* parameter : snapshotParameters (p.apvts))
                before.push_back (parameter->getValue());

            m.reloadCurrent();

            const auto parameters = snapshotParameters (p.apvts);
            for (size_t i = 0; i < parameters.size(); ++i)
                if (std::abs (parameters[i]->getValue() - before[i]) > 5.0e-4f)
                    return true;

            return false;
        }

        /** Each instance's edited mark agrees with what its Revert then does. */
        void expectEditedMarksAgreeWithRevert (const char* step)
        {
            SCOPED_TRACE (step);

            for (auto [p, m, who] : { std::tuple { &processor, manager.get(), "first" },
                                      std::tuple { &otherProcessor, other.get(), "second" } })
            {
                const auto edited = m->isEdited();
                EXPECT_EQ (edited, revertChanges (*p, *m))
                    << who << " instance, preset " << m->getCurrentPresetName();
                EXPECT_FALSE (m->isEdited()) << who << " instance, after Revert";
            }
        }

        static int indexIn (const PresetManager& m, const juce::String& name)
        {
            const auto& entries = m.getEntries();
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].name == name)
                    return (int) i;
            return -1;
        }

        static juce::StringArray favouriteNames (const PresetManager& m)
        {
            juce::StringArray names;
            for (size_t i = 0; i < m.getEntries().size(); ++i)
                if (m.isFavourite ((int) i))
                    names.add (m.getEntries()[i].name);
            return names;
        }

        TestProcessor otherProcessor;
        std::unique_ptr<PresetManager> other;
    };
} // namespace

TEST_F (SharedUserFolderTest, StarsUnstarsRenamesAndDefaultSavesOfBothInstancesAllSurvive)
{
    // The default preset saved anew by one instance while the other has it loaded.
    processor.setPlainValue ("mix", 40.0f);
    ASSERT_TRUE (manager->saveDefault());
    other->loadDefault();
    EXPECT_FLOAT_EQ (otherProcessor.plainValue ("mix"), 40.0f);
    processor.setPlainValue ("mix", 70.0f);
    ASSERT_TRUE (manager->saveDefault());
    EXPECT_TRUE (other->isEdited()) << "its Revert would load the new default";
    expectEditedMarksAgreeWithRevert ("after the second default save");
    EXPECT_FLOAT_EQ (otherProcessor.plainValue ("mix"), 70.0f);

    // Stars in turn, each instance still holding the favourites it read before.
    ASSERT_TRUE (manager->setFavourite (indexIn (*manager, "Gentle Master Glue"), true));
    ASSERT_TRUE (other->setFavourite (indexIn (*other, "Guitar Bus Glue"), true));
    EXPECT_EQ (favouritesFile().loadFileAsString(), "F:Gentle Master Glue\r\nF:Guitar Bus Glue\r\n");

    // A user preset of the first, starred by the second, then renamed by the first.
    processor.setPlainValue ("b1_ratio", 5.0f);
    ASSERT_TRUE (manager->saveUserPreset ("Mine"));
    other->rescan(); // as its browser does when it opens
    ASSERT_TRUE (other->setFavourite (indexIn (*other, "Mine"), true));
    ASSERT_TRUE (other->loadPreset (indexIn (*other, "Mine")));
    ASSERT_TRUE (manager->renameUserPreset (indexIn (*manager, "Mine"), "Yours"));
    EXPECT_EQ (favouritesFile().loadFileAsString(),
               "F:Gentle Master Glue\r\nF:Guitar Bus Glue\r\nU:Yours\r\n");
    expectEditedMarksAgreeWithRevert ("after the rename");

    // More changes from each, in any order: the renamed star and every other change stay.
    ASSERT_TRUE (other->setFavourite (indexIn (*other, "Parallel Squash"), true));
    ASSERT_TRUE (other->setFavourite (indexIn (*other, "Gentle Master Glue"), false));
    ASSERT_TRUE (manager->setFavourite (indexIn (*manager, "Vocal Control"), true));
    ASSERT_TRUE (manager->setFavourite (indexIn (*manager, "Guitar Bus Glue"), false));
    EXPECT_EQ (favouritesFile().loadFileAsString(), "U:Yours\r\nF:Parallel Squash\r\nF:Vocal Control\r\n");
    EXPECT_EQ (favouriteNames (*manager),
               (juce::StringArray { "Vocal Control", "Parallel Squash", "Yours" }));

    // A user preset saved over by one instance while the other has it loaded.
    other->rescan();
    ASSERT_TRUE (other->loadPreset (indexIn (*other, "Yours")));
    processor.setPlainValue ("b1_ratio", 2.0f);
    ASSERT_TRUE (manager->saveUserPreset ("Yours"));
    EXPECT_TRUE (other->isEdited());
    expectEditedMarksAgreeWithRevert ("after saving over the other's preset");
    EXPECT_FLOAT_EQ (otherProcessor.plainValue ("b1_ratio"), 2.0f);

    // A third instance finds every change.
    TestProcessor third;
    const PresetManager thirdManager (third.apvts, "Ostrel", createTestFactoryPresets(), user.folder);
    EXPECT_EQ (favouriteNames (thirdManager),
               (juce::StringArray { "Vocal Control", "Parallel Squash", "Yours" }));
    EXPECT_FLOAT_EQ (third.plainValue ("mix"), 70.0f);
}

TEST_F (SharedUserFolderTest, AFavouriteRenamedByOneInstanceKeepsItsStarWhenTheOtherStars)
{
    writePreset (presetFile ("Lead"), {});
    manager->rescan();
    other->rescan();
    ASSERT_TRUE (manager->setFavourite (indexIn (*manager, "Lead"), true));
    ASSERT_TRUE (manager->renameUserPreset (indexIn (*manager, "Lead"), "Lead Vox"));

    ASSERT_TRUE (other->setFavourite (indexIn (*other, "Guitar Bus Glue"), true));

    EXPECT_EQ (favouritesFile().loadFileAsString(), "U:Lead Vox\r\nF:Guitar Bus Glue\r\n");
    EXPECT_TRUE (manager->isFavourite (indexIn (*manager, "Lead Vox")));
}
} // namespace tamber::test
