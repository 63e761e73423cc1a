/*
 * Tests the look-and-feel that open editors share: sharedLookAndFeel() hands every caller the same
 * instance, and a popup menu or modal alert still showing keeps that instance alive after the last
 * editor drops it. Skin-dependent drawing of menus, alerts, tooltips, buttons and the corner
 * resizer is checked by sampling pixels of snapshots at scales 1 and 2. Other tests cover tooltip
 * placement, menu item sizing and typeface mapping. The fixture installs the studio skin with a
 * fixed accent before each test and restores JUCE's default look-and-feel and the default accent
 * afterwards. Menus, prompts and deletions arrive by message, so the tests pump the message loop
 * before checking.
 */
#include "editor/paint/Fonts.h"
#include "editor/paint/Skins.h"
#include "editor/shell/SharedLookAndFeel.h"

#include "MessageLoop.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    using test::colourDistance;
    using test::pump;
    using test::pumpPostedMessages;
    using test::pumpUntil;
    using test::pumpUntilTimersHaveRun;

    // A fixed four-colour accent, so the palette colours the pixel checks compare against don't
    // depend on the default accent.
    const Accent testAccent { juce::Colour (0xff3ad6c4), juce::Colour (0xff4a7dff), juce::Colour (0xff0a8f80),
                              juce::Colour (0xff222222) };

    class LookAndFeelTest : public testing::Test
    {
    protected:
        // Every test starts from the studio skin; tests that need another skin apply it
        // themselves.
        void SetUp() override { applySkin (Skin::studio, testAccent); }
        void TearDown() override
        {
            // Clearing the default first means no test leaves the shared instance installed as
            // JUCE's default for the next one.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            applySkin (Skin::studio, defaultAccent());
        }
    };

    TEST_F (LookAndFeelTest, OneInstanceIsSharedByAllOpenEditors)
    {
        // Both calls return shared pointers; the test drops them one at a time to see when the
        // instance dies.
        auto first = sharedLookAndFeel();
        auto second = sharedLookAndFeel();
        EXPECT_EQ (first.get(), second.get());

        // A juce::WeakReference turns null once its object is deleted, so it observes the lifetime
        // without keeping the instance alive.
        const juce::WeakReference<juce::LookAndFeel> watch (first.get());
        first.reset();
        EXPECT_NE (watch.get(), nullptr) << "the other editor still holds it";
        second.reset();
        EXPECT_EQ (watch.get(), nullptr) << "deleted with the last holder when nothing shows it";

        // The skin changes while no instance exists, so the next instance must read the instrument
        // palette and not keep the studio colours.
        applySkin (Skin::instrument, testAccent);
        const auto fresh = sharedLookAndFeel();
        EXPECT_EQ (fresh->findColour (juce::PopupMenu::backgroundColourId), currentPalette().surface4)
            << "a new instance takes the palette in force";
        EXPECT_EQ (fresh->findColour (juce::TooltipWindow::backgroundColourId), currentPalette().text);
    }

    // Searches desktop components from the top down, stopping at index desktopComponentsBefore, so
    // only windows added since that count was taken are seen. With before = 3 and five components,
    // it checks indices 4 and 3 and returns the first named "menu", or null.
    juce::Component* findMenuWindow (int desktopComponentsBefore)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= desktopComponentsBefore;)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu")
                return c;
        return nullptr;
    }

    TEST_F (LookAndFeelTest, MenuIsDrawnInTheSkinAndKeepsTheInstanceUntilItCloses)
    {
        for (const auto skin : { Skin::instrument, Skin::studio, Skin::black })
        {
            SCOPED_TRACE ((int) skin);
            applySkin (skin, testAccent);
            auto lookAndFeel = sharedLookAndFeel();
            // The palette colours are put on the instance before it becomes the default, so the
            // menu window picks them up.
            applyPaletteColours (*lookAndFeel);
            juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
            const juce::WeakReference<juce::LookAndFeel> watch (lookAndFeel.get());
            const auto& p = currentPalette();

            juce::Component target;
            target.setBounds (100, 100, 200, 30);
            target.setWantsKeyboardFocus (true);
            // A real desktop window is needed because menus close when no window of the process
            // has the focus.
            target.addToDesktop (0);
            target.setVisible (true);

            // Menus close when no window of the process has the focus; the window may take a while
            // to appear on the display.
            ASSERT_TRUE (pumpUntil (
                [&]
                {
                    // Focus is asked for again on each pump, because the peer may not exist or may
                    // refuse focus on the first attempts.
                    target.grabKeyboardFocus();
                    return target.getPeer() != nullptr && target.getPeer()->isFocused();
                }));

            // Counted before the menu opens, so findMenuWindow skips the target window and any
            // older desktop components.
            const auto before = juce::Desktop::getInstance().getNumComponents();
            juce::PopupMenu menu;
            menu.addSectionHeader ("Skin");
            menu.addItem (1, "Studio (dark)", true, true);
            menu.addItem (2, "Instrument (light)");
            menu.addSeparator();
            menu.addItem (3, "Disabled item", false);
            menu.showMenuAsync (
                juce::PopupMenu::Options().withTargetComponent (&target).withMinimumWidth (220));
            // The result isn't asserted here; the assertion after the next line reports a menu
            // that never opened.
            pumpUntil ([before] { return findMenuWindow (before) != nullptr; });

            auto* window = findMenuWindow (before);
            ASSERT_NE (window, nullptr) << "the menu opened";
            EXPECT_EQ (&window->getLookAndFeel(), lookAndFeel.get());
            window->keyPressed (juce::KeyPress (juce::KeyPress::downKey)); // highlights the ticked item
            // Runs the posted messages so the highlight change has taken effect before the
            // snapshots.
            pumpPostedMessages();

            const auto skinName = juce::String (skin == Skin::instrument ? "instrument"
                                                : skin == Skin::studio   ? "studio"
                                                                         : "black");
            for (const auto scale : { 1.0f, 2.0f })
            {
                const auto image = test::snapshot (*window, scale);
                test::savePng (image, "popup-menu-" + skinName + (scale > 1.0f ? "@2x.png" : ".png"));

                // Maps logical coordinates to image pixels: at scale 2, the point (3, h - 3) reads
                // pixel (6, 2h - 6).
                const auto at = [&] (int x, int y) {
                    return image.getPixelAt (juce::roundToInt ((float) x * scale),
                                             juce::roundToInt ((float) y * scale));
                };
                // Three pixels in from the bottom-left corner lies in the menu's background, past
                // any border or item.
                EXPECT_LT (colourDistance (at (3, window->getHeight() - 3), p.surface4), 3)
                    << "menu background";

                // The ticked item is the first after the section header: find its highlighted row.
                const auto highlight = p.surface4.overlaidWith (menuHighlightColour (p));
                // Counts logical rows of a column 12 px inside the right edge that match the
                // highlight, so the bounds below hold at both scales.
                int highlightedRows = 0;
                for (int y = 0; y < window->getHeight(); ++y)
                    if (colourDistance (at (window->getWidth() - 12, y), highlight) < 3)
                        ++highlightedRows;
                EXPECT_GE (highlightedRows, 24) << "one highlighted row of 30 less its 1 px insets";
                EXPECT_LE (highlightedRows, 30);
            }

            // The last editor goes away while the menu still shows: the instance stays until it closes.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            // With the default cleared and this pointer reset, the open menu is the only thing
            // still using the instance.
            lookAndFeel.reset();
            EXPECT_NE (watch.get(), nullptr);
            // Timers run for keptLookAndFeelCheckMs before the check, so the instance is seen to
            // survive past that period and not just the moment of release.
            ASSERT_TRUE (pumpUntilTimersHaveRun (keptLookAndFeelCheckMs));
            EXPECT_NE (watch.get(), nullptr) << "kept while the menu is on screen";

            juce::PopupMenu::dismissAllActiveMenus();
            target.removeFromDesktop();
            // Deletion doesn't follow the dismissal at once, so the test waits for it.
            EXPECT_TRUE (pumpUntil ([&] { return watch.get() == nullptr; }))
                << "deleted once nothing shows it";
        }
    }

    TEST_F (LookAndFeelTest, AlertIsDrawnInTheSkinAndKeepsTheInstanceUntilItIsGone)
    {
        // Runs under the studio skin set by SetUp.
        auto lookAndFeel = sharedLookAndFeel();
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
        const juce::WeakReference<juce::LookAndFeel> watch (lookAndFeel.get());
        const auto& p = currentPalette();

        // A prompt that took the editor's look-and-feel for itself.
        auto alert = std::make_unique<juce::AlertWindow> ("Save preset", "Name of the new preset",
                                                          juce::MessageBoxIconType::NoIcon);
        // The alert holds the look-and-feel itself as well as through the default, as a prompt
        // opened by an editor would.
        alert->setLookAndFeel (lookAndFeel.get());
        alert->addButton ("Save", 1);
        alert->addButton ("Cancel", 0);
        // With the argument true, enterModalState brings the alert to the front and gives it
        // focus; the posted messages let it finish before the snapshot.
        alert->enterModalState (true);
        pumpPostedMessages();

        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = test::snapshot (*alert, scale);
            test::savePng (image, scale > 1.0f ? "alert-studio@2x.png" : "alert-studio.png");
            // Six logical pixels in from the left edge, half-way down, lies in the alert's
            // background.
            EXPECT_LT (colourDistance (image.getPixelAt (juce::roundToInt (6 * scale), image.getHeight() / 2),
                                       p.surface4),
                       3);
        }

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        lookAndFeel.reset();
        // Same check as for the menu: the modal alert alone must keep the instance past the timed
        // period.
        ASSERT_TRUE (pumpUntilTimersHaveRun (keptLookAndFeelCheckMs));
        EXPECT_NE (watch.get(), nullptr) << "kept while the alert is modal";

        // The alert leaves the modal state before it is deleted, and the instance must go once
        // both have happened.
        alert->exitModalState (0);
        alert.reset();
        EXPECT_TRUE (pumpUntil ([&] { return watch.get() == nullptr; }));
    }

    TEST_F (LookAndFeelTest, TooltipsOpenAwayFromTheNearestCorner)
    {
        LookAndFeel lf;
        const juce::Rectangle<int> parent (0, 0, 1000, 800);
        const juce::String tip ("Delta: listen to what the effect adds or removes");
        const auto font = labelFont (12.5f, 0);
        // Width and height come from the tooltip's font metrics plus fixed padding (24 and 14), so
        // the cases don't hard-code text sizes.
        const auto w = (int) std::ceil (font.getStringWidthFloat (tip)) + 24;
        const auto h = (int) std::ceil (font.getHeight()) + 14;

        const struct
        {
            juce::Point<int> pointer;
            juce::Rectangle<int> expected;
        } cases[] = {
            { { 800, 700 }, { 800 - w - 12, 700 - h - 6, w, h } }, // lower right: above and to the left
            { { 100, 100 }, { 124, 106, w, h } },                  // upper left: below and to the right
            { { 100, 700 }, { 124, 700 - h - 6, w, h } },
            { { 800, 100 }, { 800 - w - 12, 106, w, h } },
            { { 500, 400 }, { 524, 406, w, h } }, // the centre itself counts as upper left
            { { 990, 795 }, { 990 - w - 12, 795 - h - 6, w, h } },
            { { 5, 795 }, { 29, 795 - h - 6, w, h } },
            { { 990, 2 }, { 990 - w - 12, 8, w, h } },
        };
        for (const auto& c : cases)
            EXPECT_EQ (lf.getTooltipBounds (tip, c.pointer, parent), c.expected) << c.pointer.toString();

        // In a 300 x 200 parent, pointer y = 100 is the centre row and counts as upper, so the box
        // would start at x = 124. The long text overflows the right edge there, so the box is
        // pushed left to end at 300.
        EXPECT_EQ (lf.getTooltipBounds (tip, { 100, 100 }, { 0, 0, 300, 200 }),
                   juce::Rectangle<int> (300 - w, 106, w, h))
            << "kept inside the parent area";
        // Forty repeats of "wide " would give a far wider box; the width is capped at 360.
        EXPECT_EQ (
            lf.getTooltipBounds (juce::String::repeatedString ("wide ", 40), { 10, 10 }, parent).getWidth(),
            360);
    }

    TEST_F (LookAndFeelTest, TooltipIsDarkOnTheLightSkin)
    {
        applySkin (Skin::instrument, testAccent);
        LookAndFeel lf;
        juce::TooltipWindow window;
        window.setLookAndFeel (&lf);
        // Rendered at scale 2, so the 200 x 30 tooltip fills a 400 x 60 image, and pixel (8, 30)
        // is logical (4, 15).
        const auto image = test::render (200, 30, 2.0f,
                                         [&] (juce::Graphics& g)
                                         { lf.drawTooltip (g, "Match: level the effect", 200, 30); });
        window.setLookAndFeel (nullptr);

        EXPECT_LT (colourDistance (image.getPixelAt (8, 30), currentPalette().text), 3) << "dark ground";
        const auto ink = test::inkBounds (image);
        // Ink reaching every edge shows the dark ground fills the whole tooltip area with no
        // transparent margin.
        EXPECT_EQ (ink, juce::Rectangle<int> (0, 0, 400, 60));
        test::savePng (image, "tooltip-instrument@2x.png");
    }

    TEST_F (LookAndFeelTest, NarrowMenuItemDrawsNothingOutsideItsBounds)
    {
        LookAndFeel lf;
        // Widths from zero up to a little wider than a tick mark; area * 2 below matches the
        // render scale of 2.
        for (const auto width : { 0, 8, 18, 24 })
        {
            const juce::Rectangle<int> area (30, 10, width, 30);
            const auto image =
                test::render (100, 60, 2.0f,
                              [&] (juce::Graphics& g) {
                                  // Per JUCE's argument order: not a separator, and active,
                                  // highlighted, ticked and with a submenu, plus shortcut text, so
                                  // the most content possible has to fit the narrow area.
                                  lf.drawPopupMenuItem (g, area, false, true, true, true, true, "Crossover",
                                                        "Ctrl+X", nullptr, nullptr);
                              });
            EXPECT_TRUE (test::nothingOutside (image, area * 2)) << width;
        }
    }

    TEST_F (LookAndFeelTest, IdealMenuItemWidthComesFromTheTickedFont)
    {
        LookAndFeel lf;
        int w = 0, h = 0;
        // The requested standard height of 17 is ignored: items are 30 high.
        lf.getIdealPopupMenuItemSize ("Instrument (light)", false, 17, w, h);
        EXPECT_EQ (h, 30);
        // The width is the label measured in labelFont (13.0f, 2), rounded up, plus 56. The next
        // check shows that font is wider than labelFont (13.0f, 0) for this text.
        EXPECT_EQ (w, (int) std::ceil (labelFont (13.0f, 2).getStringWidthFloat ("Instrument (light)")) + 56);
        EXPECT_GT (labelFont (13.0f, 2).getStringWidthFloat ("Instrument (light)"),
                   labelFont (13.0f, 0).getStringWidthFloat ("Instrument (light)"));

        // A separator is 50 x 9 whatever the standard height.
        lf.getIdealPopupMenuItemSize ({}, true, 17, w, h);
        EXPECT_EQ (w, 50);
        EXPECT_EQ (h, 9);
        EXPECT_EQ (lf.getPopupMenuBorderSize(), 6);
    }

    TEST_F (LookAndFeelTest, InstrumentSkinButtonsAreKeysThatSinkAndTheResizerIsLeftToTheEditor)
    {
        applySkin (Skin::instrument, testAccent);
        LookAndFeel lf;
        juce::TextButton button ("Save");
        button.setSize (80, 30);
        const auto& p = currentPalette();

        // Draws only the background of the same 80 x 30 button, up or pressed, at scale 1.
        const auto paint = [&] (bool down)
        {
            return test::render (80, 30, 1.0f,
                                 [&] (juce::Graphics& g)
                                 { lf.drawButtonBackground (g, button, {}, false, down); });
        };
        const auto up = paint (false);
        const auto down = paint (true);
        // Row 2 is opaque in the up state; after sinking by 0.7 x 3 = 2.1 units, row 3 turns
        // mostly transparent and the cap's face moves from row 6 to row 8.
        EXPECT_EQ (up.getPixelAt (40, 2).getAlpha(), 255) << "the cap starts 1.5 units down";
        EXPECT_LT (colourDistance (up.getPixelAt (40, 6), p.surface5), 3);
        EXPECT_LT (down.getPixelAt (40, 3).getAlpha(), 200) << "the cap sank by 0.7 x 3 units";
        EXPECT_LT (colourDistance (down.getPixelAt (40, 8), p.surface5), 3);

        const auto resizer = test::render (
            30, 30, 1.0f, [&] (juce::Graphics& g) { lf.drawCornerResizer (g, 30, 30, true, false); });
        // On the instrument skin the corner resizer draws nothing.
        EXPECT_TRUE (test::inkBounds (resizer).isEmpty());

        // The same lf, built under the instrument skin, now draws studio dots and a flat pressed
        // button, so it reads the palette when drawing and not when constructed.
        applySkin (Skin::studio, testAccent);
        const auto dots = test::render (
            30, 30, 1.0f, [&] (juce::Graphics& g) { lf.drawCornerResizer (g, 30, 30, true, false); });
        EXPECT_FALSE (test::inkBounds (dots).isEmpty());
        const auto flat = paint (true);
        EXPECT_LT (colourDistance (flat.getPixelAt (40, 3), currentPalette().surface4), 3)
            << "pressed flat button";
    }

    TEST_F (LookAndFeelTest, JucesDefaultFontUsesTheEmbeddedTypefaces)
    {
        LookAndFeel lf;
        // Fonts named with JUCE's default sans-serif name, which the look-and-feel maps to its
        // embedded typefaces.
        const juce::Font plain (juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::plain);
        const juce::Font bold (juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::bold);

        EXPECT_EQ (lf.getTypefaceForFont (plain)->getName(), "Geist");
        EXPECT_EQ (lf.getTypefaceForFont (plain)->getStyle(), "Regular");
        EXPECT_EQ (lf.getTypefaceForFont (bold)->getStyle(), "SemiBold");

        // On the black skin the same instance maps bold to another family and style.
        applySkin (Skin::black, testAccent);
        EXPECT_EQ (lf.getTypefaceForFont (bold)->getName(), "Roboto Condensed");
        EXPECT_EQ (lf.getTypefaceForFont (bold)->getStyle(), "Medium");

        const juce::Font other (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain);
        // The monospaced default name isn't mapped to the black skin's family.
        EXPECT_NE (lf.getTypefaceForFont (other)->getName(), "Roboto Condensed");
    }
} // namespace
} // namespace tamber
