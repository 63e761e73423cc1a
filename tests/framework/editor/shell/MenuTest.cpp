// The settings menu: its items, the interface sizes, the skins, and menus and prompts at scale 2.
#include "ShellTestSupport.h"
#include "TestImages.h"

#include "editor/paint/Skins.h"
#include "editor/paint/UiSettings.h"
#include "processor/StateIds.h"

namespace tamber::test
{
namespace
{
    // Helpers that open the settings menu by clicking the header button and a submenu by hovering
    // its item. Both pump until a window appears and return null on timeout, so tests stop at an
    // ASSERT instead of dereferencing null.
    class Menu : public ShellTest
    {
    protected:
        juce::Component* openSettings()
        {
            // Menus close when no window of the process has the focus, so the editor's window is
            // focused before the click.
            focusWindow();
            input->click (centreOf (editor->header.settingsButton));
            pumpUntil ([] { return ! menuWindows().isEmpty(); });
            const auto windows = menuWindows();
            // The last of the menu windows is taken as the one just opened.
            return windows.isEmpty() ? nullptr : windows.getLast();
        }

        /** Hovers the item; its submenu opens after a while. */
        juce::Component* openSubmenu (const juce::String& title)
        {
            auto* item = findMenuItem (title);
            if (item == nullptr)
                return nullptr;
            hoverMenuItem (*item);
            // A second menu window means the submenu has opened; the last window is that submenu.
            pumpUntil ([] { return menuWindows().size() > 1; });
            const auto windows = menuWindows();
            return windows.size() > 1 ? windows.getLast() : nullptr;
        }
    };

    TEST_F (Menu, ItemsOfTheSettingsMenuUnderAForcedSkin)
    {
        open();
        auto* menu = openSettings();
        ASSERT_NE (menu, nullptr);
        // The first entry carries the product name and version; there is no "Skin" entry in this
        // test's run.
        EXPECT_EQ (menuTitles (*menu).joinIntoString ("|"),
                   "Multiband Compressor  v1.0.12|Interface size|Load Default preset");

        auto* sizes = openSubmenu ("Interface size");
        ASSERT_NE (sizes, nullptr);
        EXPECT_EQ (menuTitles (*sizes).joinIntoString ("|"), "75%|100%|125%|150%|175%|200%");
        EXPECT_TRUE (isTicked (*findMenuItem ("100%")));

        ASSERT_TRUE (clickMenuItem ("150%"));
        // 150% of the 960 x 640 design size (the footer ends at 608 + 32) gives 1440 x 960, and
        // the menu closes after the click.
        EXPECT_EQ (editor->getWidth(), 1440);
        EXPECT_EQ (editor->getHeight(), 960);
        EXPECT_FLOAT_EQ (processor->getUiScale(), 1.5f);
        EXPECT_TRUE (menuWindows().isEmpty());
    }

    TEST_F (Menu, TheSizeNearestTheSavedScaleIsTicked)
    {
        // 1.24 and 1.26 both tick 125%. 1.3, though nearer 125% than 150%, leaves 125% unticked,
        // so a size is ticked only when the saved scale lies close to it.
        for (const auto& [saved, ticked] : { std::pair { 1.24, true }, { 1.26, true }, { 1.3, false } })
        {
            SCOPED_TRACE (saved);
            // The scale is written to the state before the editor opens, so the editor reads it
            // when it builds its menu.
            processor->apvts.state.setProperty (StateIds::uiScale, saved, nullptr);
            open();
            openSettings();
            ASSERT_NE (openSubmenu ("Interface size"), nullptr);
            EXPECT_EQ (isTicked (*findMenuItem ("125%")), ticked);
            dismissMenus();
            // Each round closes its editor so the next opens fresh with its own saved scale.
            close();
        }
    }

    TEST_F (Menu, SkinChoicesAreStoredAndAForcedSkinWins)
    {
        // No forced skin: the stored setting decides, and here it yields the instrument skin.
        open (std::nullopt);
        EXPECT_EQ (currentPalette().skin, static_cast<int> (Skin::instrument));

        // Another editor of the process, opened before the choice.
        auto other = std::make_unique<ShellEditor> (*processor);
        // Built under the instrument skin: header inset at (26, 14) inside a content frame.
        EXPECT_EQ (other->header.getBounds(), juce::Rectangle<int> (26, 14, 908, 52));
        EXPECT_FALSE (other->content.frame.isEmpty());

        openSettings();
        auto* skins = openSubmenu ("Skin");
        ASSERT_NE (skins, nullptr);
        EXPECT_EQ (menuTitles (*skins).joinIntoString ("|"), "Instrument (light)|Studio (dark)");
        EXPECT_TRUE (isTicked (*findMenuItem ("Instrument (light)")));

        ASSERT_TRUE (clickMenuItem ("Studio (dark)"));
        // The choice is stored as "dark" and takes effect at once for the palette.
        EXPECT_EQ (uiSettings().getValue ("skin"), "dark");
        EXPECT_EQ (currentPalette().skin, static_cast<int> (Skin::studio));
        ASSERT_TRUE (settle (*editor));
        savePng (snapshot (*editor, 1.0f), "shell-studio-chosen.png");
        for (auto* e : { editor.get(), other.get() })
        {
            // Both editors, including the one opened before the choice, lay out again for the
            // studio skin: full-width header, footer at 608, product area of 608 - 52 = 556
            // between them, and no frame.
            EXPECT_EQ (e->header.getBounds(), juce::Rectangle<int> (0, 0, 960, 52))
                << "laid out for the skin";
            EXPECT_EQ (e->footer.getBounds(), juce::Rectangle<int> (0, 608, 960, 32));
            EXPECT_EQ (e->productArea, juce::Rectangle<int> (0, 52, 960, 556));
            EXPECT_TRUE (e->content.frame.isEmpty());
        }
        other.reset();
        close();

        open (std::nullopt);
        EXPECT_EQ (currentPalette().skin, static_cast<int> (Skin::studio))
            << "later editors use the stored skin";
        openSettings();
        openSubmenu ("Skin");
        ASSERT_TRUE (clickMenuItem ("Instrument (light)"));
        EXPECT_EQ (uiSettings().getValue ("skin"), "instrument");
        close();

        // A stored "dark" choice is overridden by the skin forced at open.
        uiSettings().setValue ("skin", "dark");
        open (Skin::black);
        EXPECT_EQ (currentPalette().skin, static_cast<int> (Skin::black)) << "forced black ignores \"dark\"";
    }

    TEST_F (Menu, LoadDefaultPresetFromTheMenu)
    {
        open();
        // Mix is moved off its default of 100 so the reset is visible.
        processor->setPlainValue ("mix", 40.0f);
        openSettings();
        ASSERT_TRUE (clickMenuItem ("Load Default preset"));
        EXPECT_FLOAT_EQ (processor->plainValue ("mix"), 100.0f);
        // The reset is a single undoable step with that description.
        EXPECT_EQ (processor->undoManager.getUndoDescription(), "Load default");
    }

    TEST_F (Menu, AtScaleTwoOneTransformMenusFollowTheirTargetAndPromptsAreUnscaled)
    {
        processor->apvts.state.setProperty (StateIds::uiScale, 2.0, nullptr);
        open();
        paintOnce();
        // At scale 2 only the content carries the scale transform; header and footer stay
        // untransformed.
        EXPECT_EQ (editor->content.getTransform(), juce::AffineTransform::scale (2.0f));
        EXPECT_TRUE (editor->header.getTransform().isIdentity());
        EXPECT_TRUE (editor->footer.getTransform().isIdentity());
        EXPECT_FLOAT_EQ (editor->product.lastScale, 2.0f) << "cached images at the physical scale";

        // The window at 2 shows what the design size shows at a physical scale of 2.
        ASSERT_TRUE (settle (*editor));
        // The editor at ui scale 2 snapshotted at 1, against the editor at ui scale 1 snapshotted
        // at 2. Equal bounds and matching probes show the two render alike.
        const auto big = snapshot (*editor, 1.0f);
        close();
        processor->apvts.state.setProperty (StateIds::uiScale, 1.0, nullptr);
        open();
        ASSERT_TRUE (settle (*editor));
        const auto small = snapshot (*editor, 2.0f);
        savePng (small, "shell-black-scale2.png");
        ASSERT_EQ (big.getBounds(), small.getBounds());
        const auto probe = [&] (int x, int y)
        { return colourDistance (big.getPixelAt (x, y), small.getPixelAt (x, y)); };
        for (const auto& [x, y] : { std::pair { 100, 100 }, { 1700, 1250 }, { 1000, 1000 } })
            EXPECT_LE (probe (x, y), 2) << x << "," << y;
        close();

        processor->apvts.state.setProperty (StateIds::uiScale, 2.0, nullptr);
        open();
        openSettings();
        ASSERT_EQ (menuWindows().size(), 1);
        // The menu window's desktop scale matches the editor's ui scale, so the menu follows its
        // target.
        EXPECT_NEAR (menuWindows().getFirst()->getDesktopScaleFactor(), 2.0f, 0.01f);
        dismissMenus();

        input->click (centreOf (editor->header.saveButton));
        auto* prompt = editor->header.getPrompt();
        ASSERT_NE (prompt, nullptr);
        EXPECT_EQ (prompt->getParentComponent(), editor->getTopLevelComponent());
        // The prompt is a child of the top-level component and draws unscaled, at about 1.
        EXPECT_NEAR (juce::Component::getApproximateScaleFactorForComponent (prompt), 1.0f, 0.001f);
        prompt->exitModalState (0);
        // The prompt is removed by a posted message, so the test waits for it.
        EXPECT_TRUE (pumpUntil ([this] { return editor->header.getPrompt() == nullptr; }));
    }

    TEST_F (Menu, TheDefaultLookAndFeelIsTheSharedOneWhileAnEditorIsOpen)
    {
        open();
        auto second = std::make_unique<ShellEditor> (*processor);
        EXPECT_EQ (TamberEditor::getOpenEditorCount(), 2);
        auto* shared = &juce::LookAndFeel::getDefaultLookAndFeel();
        // The open editor's look-and-feel is JUCE's default, so other components it opens use the
        // same instance.
        EXPECT_EQ (shared, &editor->getLookAndFeel());

        close();
        // Closing one of two editors leaves the shared instance as the default.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
        second.reset();
        EXPECT_EQ (TamberEditor::getOpenEditorCount(), 0);
        // Once the last editor is gone, the default is no longer the shared instance.
        EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
    }
} // namespace
} // namespace tamber::test
