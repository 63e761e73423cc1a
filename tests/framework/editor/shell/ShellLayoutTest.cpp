// The shell's geometry per skin at the design size, and a picture of each skin.
#include "ShellTestSupport.h"
#include "TestImages.h"

#include "editor/paint/Skins.h"

namespace tamber::test
{
namespace
{
    using Rect = juce::Rectangle<int>;

    // Adds nothing to ShellTest, so each case opens with the fixture's defaults.
    class ShellLayout : public ShellTest
    {
    };

    TEST_F (ShellLayout, BarsAndChipsAtTheDesignSize)
    {
        struct Case
        {
            Skin skin;
            Rect frame, header, footer, product;
        };
        // Under the instrument skin the bars sit inside an inset frame: header at y 14 plus 52
        // gives 66, where the product starts, and 66 plus 522 gives 588, where the footer starts.
        // The other skins have no frame, and 52 plus 556 plus 32 fills the full 640.
        const Case cases[] = {
            { Skin::instrument,
              { 12, 10, 936, 614 },
              { 26, 14, 908, 52 },
              { 26, 588, 908, 32 },
              { 26, 66, 908, 522 } },
            { Skin::studio, {}, { 0, 0, 960, 52 }, { 0, 608, 960, 32 }, { 0, 52, 960, 556 } },
            { Skin::black, {}, { 0, 0, 960, 52 }, { 0, 608, 960, 32 }, { 0, 52, 960, 556 } },
        };

        for (const auto& c : cases)
        {
            open (c.skin);
            SCOPED_TRACE (static_cast<int> (c.skin));
            EXPECT_EQ (editor->getWidth(), 960);
            EXPECT_EQ (editor->getHeight(), 640);
            EXPECT_EQ (editor->content.frame.toNearestInt(), c.frame);
            EXPECT_EQ (editor->header.getBounds(), c.header);
            EXPECT_EQ (editor->footer.getBounds(), c.footer);
            EXPECT_EQ (editor->productArea, c.product);

            if (c.skin == Skin::black)
            {
                // In the footer, from the right: Bypass, Delta, Match.
                EXPECT_EQ (editor->bypassChip.getBounds(), Rect (856, 6, 96, 22));
                EXPECT_EQ (editor->deltaChip.getBounds(), Rect (764, 6, 84, 22));
                EXPECT_EQ (editor->matchChip.getBounds(), Rect (652, 6, 104, 22));
            }

            // The editor must settle before the snapshot. The file name carries the skin's integer
            // value, so each skin writes its own picture.
            ASSERT_TRUE (settle (*editor));
            savePng (snapshot (*editor, 1.0f),
                     "shell-skin" + juce::String (static_cast<int> (c.skin)) + ".png");
            close();
        }
    }

    // open() defaults to the black skin. The right-hand buttons run leftwards from settings at 918
    // to undo at 736. The preset group starts at x 315, and next and save touch with no gap (589 +
    // 28 = 617).
    TEST_F (ShellLayout, HeaderUnderTheBlackSkin)
    {
        open();
        const auto& h = editor->header;
        EXPECT_EQ (h.settingsButton.getBounds(), Rect (918, 8, 30, 34));
        EXPECT_EQ (h.copyButton.getBounds(), Rect (878, 8, 28, 34));
        EXPECT_EQ (h.chipB.getBounds(), Rect (844, 11, 30, 28));
        EXPECT_EQ (h.chipA.getBounds(), Rect (810, 11, 30, 28));
        EXPECT_EQ (h.redoButton.getBounds(), Rect (766, 8, 28, 34));
        EXPECT_EQ (h.undoButton.getBounds(), Rect (736, 8, 28, 34));
        EXPECT_EQ (h.previousButton.getBounds(), Rect (315, 8, 28, 34));
        EXPECT_EQ (h.presetField.getBounds(), Rect (347, 8, 238, 34));
        EXPECT_EQ (h.nextButton.getBounds(), Rect (589, 8, 28, 34));
        EXPECT_EQ (h.saveButton.getBounds(), Rect (617, 8, 28, 34));
    }
} // namespace
} // namespace tamber::test
