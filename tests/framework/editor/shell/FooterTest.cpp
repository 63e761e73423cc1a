// The footer: the help text of the control under the mouse, the standing hint, and its items.
#include "ShellTestSupport.h"
#include "TestImages.h"

#include "editor/paint/Skins.h"
#include "editor/paint/UiSettings.h"
#include "editor/shell/FooterBar.h"

namespace tamber::test
{
namespace
{
    // The delta chip's help, compared whole: any change to that text must be made here too.
    const juce::String deltaHelp { "Delta: listen to what the effect adds or removes (wet minus dry)" };
    // The standing hint in full, shown while nothing under the mouse has help and the footer is
    // wide enough for it.
    const juce::String longHint {
        "Knobs: drag, Shift = fine, double-click = type value, Ctrl-click = reset"
    };
    // The short form of the hint that replaces the long one when the footer is too narrow.
    const juce::String shortHint { "Shift = fine, double-click = type, Ctrl-click = reset" };

    /** The brightest pixel of the image area (text is lighter than the dark skins' footer). */
    juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The scan starts from opaque black, so an area with nothing brighter returns black; a
        // pixel must be strictly brighter to win, so the first of equal pixels is kept.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        juce::Colour brightest (0xff000000);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto c = pixels.getPixelColour (x, y);
                    c.getPerceivedBrightness() > brightest.getPerceivedBrightness())
                    brightest = c;
        return brightest;
    }

    class Footer : public ShellTest
    {
    protected:
        // The snapshot is taken at the given scale, so the help line's area, in component units,
        // is multiplied by it: at 2, an area of (14, 2, 932, 30) becomes (28, 4, 1864, 60) in
        // pixels.
        juce::Colour textInk (float scale = 2.0f)
        {
            const auto image = snapshot (editor->footer, scale);
            const auto line = editor->footer.helpLine();
            return brightestIn (image, (line.area.toFloat() * scale).toNearestInt());
        }
    };

    TEST_F (Footer, HelpOfTheControlUnderTheMouseInTheSecondaryColourAndTheHintInTheTertiary)
    {
        open();
        const auto& p = currentPalette();

        EXPECT_EQ (editor->footer.helpLine().text, longHint);
        // The ink is the brightest pixel of the line, so it is checked for closeness to the
        // palette colour, within 12, rather than for equality.
        EXPECT_LE (colourDistance (textInk(), p.textTertiary), 12);

        // Once the mouse is over the delta chip, its help replaces the hint, and both the line's
        // colour and the drawn ink switch to the secondary text colour.
        input->move (centreOf (editor->deltaChip));
        EXPECT_EQ (editor->footer.getHelpText(), deltaHelp);
        EXPECT_EQ (editor->footer.helpLine().colour, p.textSecondary);
        EXPECT_LE (colourDistance (textInk(), p.textSecondary), 12);
        ASSERT_TRUE (settle (editor->footer));
        savePng (snapshot (editor->footer, 2.0f), "footer-help-black.png");

        // Leaving the chip for the plain background brings the hint back.
        input->move (centreOf (editor->product));
        // The plain background has no help of its own, so the help text is empty and the hint
        // comes back in the tertiary colour.
        EXPECT_EQ (editor->footer.getHelpText(), juce::String());
        EXPECT_EQ (editor->footer.helpLine().text, longHint);
        EXPECT_EQ (editor->footer.helpLine().colour, p.textTertiary);
    }

    TEST_F (Footer, AChildWithoutHelpShowsItsParentsAndHeaderControlsTheirOwn)
    {
        open();
        juce::Component parent, child;
        setHelp (parent, "Parent: help of the panel");
        parent.addAndMakeVisible (child);
        parent.setBounds (100, 200, 120, 80);
        child.setBounds (10, 10, 40, 40);
        editor->content.addAndMakeVisible (parent);

        // The child has no help set, so the footer shows the help of its parent.
        input->move (centreOf (child));
        EXPECT_EQ (editor->footer.getHelpText(), "Parent: help of the panel");

        input->move (centreOf (editor->header.settingsButton));
        EXPECT_EQ (editor->footer.getHelpText(), "Settings: interface size, skin and default preset");

        input->move (centreOf (editor->header.presetField));
        EXPECT_EQ (editor->footer.getHelpText(),
                   "Presets: click to browse and search; * = edited (Revert in the panel)");
        // Taken out again, so that the editor's content holds no child of this test once the test
        // returns.
        editor->content.removeChildComponent (&parent);
    }

    TEST_F (Footer, NarrowFootersShortenTheHintThenWrapItAndNeverShortenAHelpText)
    {
        applySkin (Skin::studio, defaultAccent());
        juce::Component watched;
        // The footer is built on a bare component, without an editor, so that only its width
        // decides the line.
        FooterBar footer (watched);

        const auto lineFor = [&] (int width)
        {
            footer.setSize (width, 32);
            return footer.helpLine();
        };

        auto wide = lineFor (960);
        EXPECT_EQ (wide.text, longHint);
        EXPECT_EQ (wide.lines, 1);
        // At 960 wide the text area is inset 14 on each side (960 - 28 = 932), 2 from the top and
        // 30 high.
        EXPECT_EQ (wide.area, juce::Rectangle<int> (14, 2, 932, 30));

        const auto shortWidth = (int) std::ceil (wide.font.getStringWidthFloat (shortHint));
        // The short hint's own width plus the 28 units of margin is the narrowest footer that
        // still holds it on one line.
        auto narrow = lineFor (shortWidth + 28);
        EXPECT_EQ (narrow.text, shortHint);
        EXPECT_EQ (narrow.lines, 1);

        // One unit narrower, the short hint wraps onto two lines in a smaller font instead of
        // being cut.
        auto narrower = lineFor (shortWidth + 27);
        EXPECT_EQ (narrower.text, shortHint);
        EXPECT_EQ (narrower.lines, 2);
        EXPECT_LT (narrower.font.getHeight(), wide.font.getHeight());

        // 117 - 28 = 89 units of text width, one below the minimum of 90, so the area is empty; at
        // 118 it is exactly 90 and the line is drawn.
        EXPECT_TRUE (lineFor (117).area.isEmpty()) << "below 90 units of text width nothing is drawn";
        EXPECT_FALSE (lineFor (118).area.isEmpty());

        // A help text is drawn whole, on two lines of the smaller font.
        juce::Component control;
        setHelp (control, deltaHelp);
        watched.addAndMakeVisible (control);
        // A mouse event aimed at the control is sent straight to the footer, so its help is picked
        // up without a real mouse being moved.
        footer.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f,
                                             0.0f, 0.0f, 0.0f, 0.0f, &control, &control, juce::Time(), {},
                                             juce::Time(), 1, false));
        // At the width where the short hint still fits on one line, the longer help is wrapped
        // onto two lines rather than shortened.
        auto help = lineFor (shortWidth + 28);
        EXPECT_EQ (help.text, deltaHelp);
        EXPECT_EQ (help.lines, 2);
    }

    TEST_F (Footer, ItemsFromTheRightAndAFourthOneLeftOfMatch)
    {
        applySkin (Skin::black, defaultAccent());
        juce::Component watched, a, b, c, d;
        FooterBar footer (watched);
        footer.setSize (960, 32);
        footer.addItem (&a, 96);
        footer.addItem (&b, 84);
        footer.addItem (&c, 104);
        // Items are laid out from the right edge, 8 apart: a ends at 952 (starts at 856), b starts
        // at 856 - 8 - 84 = 764, and c at 764 - 8 - 104 = 652.
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (652, 6, 104, 22));
        // The help line ends 12 units left of the leftmost item: 652 - 12 = 640.
        EXPECT_EQ (footer.helpLine().area.getRight(), 640);

        footer.addItem (&d, 60);
        // The fourth item goes left of the third: 652 - 8 - 60 = 584, and the help line now ends
        // at 584 - 12 = 572.
        EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (584, 6, 60, 22));
        EXPECT_EQ (footer.helpLine().area.getRight(), 572);

        footer.setSize (960, 20);
        // At height 20 the items keep 6 units above them and 4 below, as at 32 (6 + 22 = 28), so
        // their height falls to 10.
        EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (856, 6, 96, 10));

        // Too narrow: the items added last shrink first.
        footer.setSize (300, 32);
        EXPECT_EQ (a.getWidth(), 96);
        EXPECT_EQ (b.getWidth(), 84);
        // At 300 wide, 284 units remain for items: a and b keep their widths with their gaps, c
        // gets what is left, 284 - 96 - 8 - 84 - 8 = 88, and d gets nothing.
        EXPECT_EQ (c.getWidth(), 284 - 96 - 8 - 84 - 8);
        EXPECT_EQ (d.getWidth(), 0);
    }
} // namespace
} // namespace tamber::test
