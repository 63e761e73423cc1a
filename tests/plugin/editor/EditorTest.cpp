// The compressor's editor: its layout and plate cover, the selected band in its three places, the
// settings menu, resizing, help in the footer, and images per finish and skin.
#include "EditorFixture.h"
#include "Settle.h"

#include "editor/analyzer/AnalyzerSettings.h"
#include "editor/paint/Skins.h"
#include "widgets/FinishChoice.h"

namespace ostrel::test
{
namespace
{
    using Editor = EditorFixture;

    /** True when the two lists cover the same pixels. */
    bool sameArea (juce::RectangleList<int> a, const juce::RectangleList<int>& b)
    {
        // Subtracting each list from the other leaves nothing only when every pixel of one lies in
        // the other, so lists built from different rectangles can still compare equal. a is taken
        // by value and b is copied, so neither caller's list changes.
        auto rest = b;
        rest.subtract (a);
        a.subtract (b);
        return a.isEmpty() && rest.isEmpty();
    }

    /** The items of a menu by text, with their submenus. */
    std::map<juce::String, const juce::PopupMenu::Item*> itemsOf (const juce::PopupMenu& menu)
    {
        // Only the menu's top level is walked; submenus are reached through each item's subMenu
        // pointer. A repeated text keeps the last item with it, and the callers below read the
        // pointers while the menu they came from is still in scope.
        std::map<juce::String, const juce::PopupMenu::Item*> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items[it.getItem().text] = &it.getItem();
        return items;
    }

    /** A transparent child that counts how often it is painted. */
    struct PaintCounter : juce::Component
    {
        // Because it takes no clicks it never changes what the mouse is over, so laid over an area
        // it only reports when that area is repainted.
        int paints = 0;
        PaintCounter() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics&) override { ++paints; }
    };

    TEST_F (Editor, BodyLayoutAndThePlateCover)
    {
        // The screen and the plate fill the same 872 by 556 area starting 52 px down, and the
        // output strip lies to their right; the strip's knob bounds are relative to the strip,
        // their parent.
        EXPECT_EQ (screen->getBounds(), juce::Rectangle<int> (0, 52, 872, 556));
        EXPECT_EQ (plate->getBounds(), juce::Rectangle<int> (0, 52, 872, 556));
        EXPECT_EQ (editor->outputStrip.getBounds(), juce::Rectangle<int> (878, 62, 76, 536));
        EXPECT_EQ (editor->outputKnob.getBounds(), juce::Rectangle<int> (8, 334, 60, 86));
        EXPECT_EQ (editor->mixKnob.getBounds(), juce::Rectangle<int> (8, 436, 60, 86));
        EXPECT_EQ (editor->outputKnob.getParentComponent(), &editor->outputStrip);

        // Together the two rectangles form the panel at 155,399, 562 by 133, with a 15 px square
        // cut from each corner: the first is 15 px narrower on each side (562 − 30 = 532), the
        // second 15 px shorter at top and bottom (133 − 30 = 103).
        juce::RectangleList<int> cover;
        cover.add ({ 170, 399, 532, 133 });
        cover.add ({ 155, 414, 562, 103 });
        EXPECT_TRUE (sameArea (screen->coveredArea, cover));
        EXPECT_FALSE (screen->coveredArea.containsPoint ({ 155, 399 }))
            << "the panel's corners are not covered";
        // The analyzer keeps its own covered area, and it must agree with the screen's.
        EXPECT_TRUE (sameArea (screen->analyzer.coveredArea, cover)) << "the analyzer fills the screen";

        // Narrow content areas give the strip column first.
        editor->layoutContent ({ 0, 52, 50, 556 });
        // With 50 px of width the screen gets nothing and the strip keeps a 6 px margin on both
        // sides, 50 − 12 = 38 px; at 10 px even the strip gets none.
        EXPECT_EQ (screen->getWidth(), 0);
        EXPECT_EQ (editor->outputStrip.getBounds(), juce::Rectangle<int> (6, 62, 38, 536));
        editor->layoutContent ({ 0, 52, 10, 556 });
        EXPECT_EQ (editor->outputStrip.getWidth(), 0);
        // Laying out at the full 960 px again restores the same cover, so the narrow passes leave
        // nothing behind.
        editor->layoutContent ({ 0, 52, 960, 556 });
        EXPECT_TRUE (sameArea (screen->coveredArea, cover));
    }

    TEST_F (Editor, KnobsOfTheRightColumnAndTheirHelp)
    {
        // Each knob is bound by parameter ID; output is drawn as bipolar and mix as unipolar.
        EXPECT_EQ (editor->outputKnob.parameter.getParameterID(), "output");
        EXPECT_EQ (editor->outputKnob.label, "Output");
        EXPECT_EQ (editor->outputKnob.style, tamber::Knob::Style::bipolar);
        EXPECT_EQ (editor->mixKnob.parameter.getParameterID(), "mix");
        EXPECT_EQ (editor->mixKnob.style, tamber::Knob::Style::unipolar);

        // The footer shows the help of what is under the mouse, on the screen per handle.
        input->move (centreOf (editor->mixKnob));
        // Moving the mouse over a control is enough to change the footer, with no click, and each
        // text begins with the control's label.
        EXPECT_EQ (editor->footer.getHelpText(),
                   "Mix: dry/wet balance for parallel compression (phase matched)");
        input->move (centreOf (editor->outputKnob));
        EXPECT_EQ (editor->footer.getHelpText(), "Output: level after processing");

        // On the screen the help depends on what lies under the pointer: an empty spot gives the
        // general hint, and a crossover line or a threshold handle gives its own text; the plate's
        // knob at band 0, index 1 speaks of the Low ratio.
        input->move (at (360.0f, 60.0f));
        EXPECT_TRUE (editor->footer.getHelpText().startsWith ("Click a band to edit it below"));
        input->move (at (screen->crossoverHandle (0)));
        EXPECT_TRUE (editor->footer.getHelpText().startsWith ("Crossover: drag the line"));
        input->move (at (screen->thresholdHandle (3)));
        EXPECT_TRUE (editor->footer.getHelpText().startsWith ("High threshold"));
        input->move (centreOf (plate->getKnob (0, 1)));
        EXPECT_TRUE (editor->footer.getHelpText().startsWith ("Low ratio: how strongly"));
    }

    TEST_F (Editor, TabVisitsEveryControlInReadingOrderFromAWindowWithNothingFocused)
    {
        // The window's peer must hold the platform's focus before keys reach it, so focus is
        // requested again on each pump until the peer reports it.
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (tamber::test::pumpUntil (
            [peer]
            {
                if (! peer->isFocused())
                    peer->grabFocus();
                return peer->isFocused();
            }));
        const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
        // The order below is checked from a state with no control focused; the editor itself
        // holding focus counts as nothing focused.
        ASSERT_TRUE (focused() == nullptr || focused() == editor.get()) << "nothing focused at opening";

        // By group: header, plate (band column, the band's knobs, modes column), output strip, footer.
        ASSERT_EQ (plate->getCurrentBand(), 0);
        auto& h = editor->header;
        // Twenty-six controls: nine header buttons and chips, the plate's band switch and two
        // keys, the five knobs of band 0 only, then four mode controls, the strip's two knobs and
        // three chips.
        std::vector<juce::Component*> expected { &h.previousButton,  &h.nextButton,   &h.saveButton,
                                                 &h.undoButton,      &h.redoButton,   &h.chipA,
                                                 &h.chipB,           &h.copyButton,   &h.settingsButton,
                                                 &plate->bandSwitch, &plate->soloKey, &plate->bypassKey };
        for (int j = 0; j < 5; ++j)
            expected.push_back (&plate->getKnob (0, j));
        for (auto* c : std::initializer_list<juce::Component*> {
                 &plate->phaseBox, &plate->slopeBox, &plate->detectionBox, &plate->sidechainSwitch,
                 &editor->outputKnob, &editor->mixKnob, &editor->matchChip, &editor->deltaChip,
                 &editor->bypassChip })
            expected.push_back (c);

        // Presses Tab, or Shift-Tab, once more than there are controls and records what holds
        // focus after each press, so the last entry shows where the order wraps around.
        const auto visit = [&] (bool forwards)
        {
            std::vector<juce::Component*> visited;
            for (size_t i = 0; i <= expected.size(); ++i)
            {
                EXPECT_TRUE (input->key (
                    juce::KeyPress (juce::KeyPress::tabKey,
                                    forwards ? juce::ModifierKeys() : juce::ModifierKeys::shiftModifier, 0)));
                visited.push_back (focused());
            }
            return visited;
        };
        const auto titles = [] (const std::vector<juce::Component*>& list)
        {
            juce::StringArray t;
            for (auto* c : list)
                t.add (c == nullptr ? "(none)" : c->getTitle().isNotEmpty() ? c->getTitle() : c->getName());
            return t.joinIntoString (", ");
        };

        auto forwards = expected;
        // There are 27 presses from nothing focused: the first lands on the previous button, and
        // the 27th wraps back to it.
        forwards.push_back (expected.front()); // and round again
        const auto visitedForwards = visit (true);
        EXPECT_EQ (visitedForwards, forwards) << titles (visitedForwards);

        // Focus is dropped so Shift-Tab also starts from nothing focused, where its first press
        // must land on the last control.
        focused()->giveAwayKeyboardFocus();
        ASSERT_EQ (focused(), nullptr);
        // Reversed, the first press reaches the bypass chip and the previous button is the 26th;
        // the 27th wraps back to the bypass chip.
        std::vector<juce::Component*> backwards (expected.rbegin(), expected.rend());
        backwards.push_back (expected.back());
        const auto visitedBackwards = visit (false);
        EXPECT_EQ (visitedBackwards, backwards) << titles (visitedBackwards);
    }

    TEST_F (Editor, StoredBandIsShownInAllThreePlaces)
    {
        // Numbers, and texts as a state restored from XML holds them; what is not a finite number
        // is band 0.
        const std::pair<juce::var, int> cases[] = {
            { 2, 2 },      { 7, 3 },        { -1, 0 },      { 1.0e10, 3 },
            { "1e10", 3 }, { "2", 2 },      { -1.0e10, 0 }, { std::nan (""), 0 },
            { "nan", 0 },  { INFINITY, 0 }, { "abc", 0 },
        };
        for (const auto& [stored, band] : cases)
        {
            // Each case closes the editor, writes the property and opens a new editor, so the band
            // is read by an editor built after the write.
            closeEditor();
            processor.apvts.state.setProperty (ostrelSelected, stored, nullptr);
            openEditor();

            EXPECT_EQ (screen->selectedBand, band) << stored.toString();
            EXPECT_EQ (plate->getCurrentBand(), band) << stored.toString();
            EXPECT_EQ (plate->bandSwitch.getSelected(), band) << stored.toString();
            EXPECT_TRUE (plate->getKnob (band, 0).isVisible()) << stored.toString();
            // The visible knob is the one bound to that band's threshold, so the controls follow
            // the same band as the three views.
            EXPECT_EQ (&plate->getKnob (band, 0).parameter, processor.bandParams[band].threshold);
            // The editor writes the clamped band back, so a stored 7 reads 3 afterwards.
            EXPECT_EQ ((int) processor.apvts.state.getProperty (ostrelSelected), band) << stored.toString();
        }

        closeEditor();
        // With no property at all the editor also starts on band 0.
        processor.apvts.state.removeProperty (ostrelSelected, nullptr);
        openEditor();
        EXPECT_EQ (screen->selectedBand, 0) << "absent";
    }

    TEST_F (Editor, ChoosingABandWritesTheLiveStateAndNoUndoStep)
    {
        // The default of −1 shows up when the property is missing.
        const auto band = [this] { return (int) processor.apvts.state.getProperty (ostrelSelected, -1); };

        // A parameter change made first gives the undo history a last step, and the band choices
        // must not bury it.
        hostSets ("b1_gain", 3.0f);
        const auto steps = undoSteps();

        // Segment "3" of the band switch.
        const auto area =
            editor->getLocalArea (&plate->bandSwitch, plate->bandSwitch.getLocalBounds()).toFloat();
        // 0.625 of the width is 2.5 / 4, the centre of the third of four equal segments, which is
        // band index 2.
        input->click ({ area.getX() + area.getWidth() * 0.625f, area.getCentreY() });
        EXPECT_EQ (band(), 2);
        EXPECT_EQ (screen->selectedBand, 2);
        EXPECT_TRUE (plate->getKnob (2, 1).isVisible());
        EXPECT_EQ (plate->soloKey.getProperties()[tamber::helpProperty].toString(),
                   "Solo: hear only the High Mid band (pressed in = soloed)");

        // A click on the screen at x 800 selects band 3, and neither choice adds an undo step.
        input->click (at (800.0f, 60.0f));
        EXPECT_EQ (band(), 3);
        EXPECT_EQ (plate->getCurrentBand(), 3);
        EXPECT_EQ (undoSteps(), steps);

        // Undo goes back to the b1_gain change and leaves the band as chosen, because band choices
        // are not in the undo history.
        processor.undoManager.undo();
        EXPECT_FLOAT_EQ (value ("b1_gain"), 0.0f) << "undo reverts the last parameter change";
        EXPECT_EQ (band(), 3);

        // A state restore replaces the tree object: the next choice goes into the new one.
        juce::MemoryBlock state;
        // Restoring replaces the state tree. A click at x 100 on the screen then selects band 0,
        // and the value is read from the new tree, which shows the editor followed the swap.
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        input->click (at (100.0f, 60.0f));
        EXPECT_EQ (band(), 0);

        processor.getStateInformation (state);
        // A fresh processor restored from the saved data reads band 0.
        OstrelProcessor reopened;
        reopened.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ ((int) reopened.apvts.state.getProperty (ostrelSelected, -1), 0) << "saved with the state";
    }

    TEST_F (Editor, AHostRestoreShowsTheBandTheRestoredStateSelected)
    {
        // Each pass builds its state in a separate processor, so the editor sees only a host
        // restore and never a direct write to its own tree.
        for (const auto stored : { 2, 0, 3 })
        {
            OstrelProcessor other;
            other.apvts.state.setProperty (ostrelSelected, stored, nullptr);
            juce::MemoryBlock saved;
            other.getStateInformation (saved);
            processor.setStateInformation (saved.getData(), (int) saved.getSize());

            // Posted messages are drained before the checks, so an update that the restore posts,
            // rather than makes at once, is still seen.
            ASSERT_TRUE (tamber::test::pumpPostedMessages());
            EXPECT_EQ (screen->selectedBand, stored);
            EXPECT_EQ (plate->getCurrentBand(), stored);
            EXPECT_EQ (plate->bandSwitch.getSelected(), stored);
            EXPECT_TRUE (plate->getKnob (stored, 0).isVisible());
            EXPECT_EQ ((int) processor.apvts.state.getProperty (ostrelSelected, -1), stored);
        }
    }

    TEST_F (Editor, SettingsMenuAddsColourAndSpectrum)
    {
        juce::PopupMenu menu;
        // extendSettingsMenu is a callback installed on the header; calling it fills an empty menu
        // with the editor's own entries.
        ASSERT_TRUE (editor->header.extendSettingsMenu != nullptr);
        editor->header.extendSettingsMenu (menu);
        auto items = itemsOf (menu);

        ASSERT_TRUE (items.count ("Colour") && items["Colour"]->subMenu != nullptr);
        ASSERT_TRUE (items.count ("Spectrum") && items["Spectrum"]->subMenu != nullptr);
        EXPECT_TRUE (items["Spectrum"]->isEnabled);
        const auto spectrum = itemsOf (*items["Spectrum"]->subMenu);
        // Each Spectrum entry appears exactly once.
        for (const auto* text : { "Show pre + post", "Freeze", "Range: 60 dB", "Reset analyzer" })
            EXPECT_EQ (spectrum.count (text), 1u) << text;

        auto colours = itemsOf (*items["Colour"]->subMenu);
        // Purple is ticked in a new state.
        EXPECT_TRUE (colours["Purple"]->isTicked);

        // Choosing Black repaints the plate and the strip in it.
        const auto panel = editor->getLocalArea (plate, plate->panelBounds);
        const auto strip = editor->outputStrip.getBounds();
        const auto before = tamber::test::snapshot (*editor, 1.0f);
        // A counter at 300,10 in the content, outside the plate and the strip, shows that the
        // repaint reaches the whole content. Its first paint is awaited and the count reset, so
        // only the repaint caused by the choice is counted.
        PaintCounter somewhere;
        editor->content.addAndMakeVisible (somewhere);
        somewhere.setBounds (300, 10, 20, 20);
        ASSERT_TRUE (tamber::test::pumpUntil ([&] { return somewhere.paints > 0; }));
        somewhere.paints = 0;
        // Running the item's action does what choosing Black in the menu would.
        colours["Black"]->action();
        EXPECT_TRUE (tamber::test::pumpUntil ([&] { return somewhere.paints > 0; }))
            << "the whole content repaints";
        editor->content.removeChildComponent (&somewhere);
        EXPECT_EQ (tamber::vesk::getFinish (processor.apvts.state), tamber::vesk::Finish::black);
        const auto after = tamber::test::snapshot (*editor, 1.0f);
        EXPECT_FALSE (
            tamber::test::samePixels (before.getClippedImage (panel), after.getClippedImage (panel)));
        EXPECT_FALSE (
            tamber::test::samePixels (before.getClippedImage (strip), after.getClippedImage (strip)));

        // A choice delivered after the editor closed still stores the finish and touches nothing else.
        juce::PopupMenu late;
        editor->header.extendSettingsMenu (late);
        // The action is copied out while the menu exists and run after the editor is gone; the
        // finish still reaches the processor's state.
        const auto purple = itemsOf (*itemsOf (late)["Colour"]->subMenu)["Purple"]->action;
        closeEditor();
        purple();
        EXPECT_EQ (tamber::vesk::getFinish (processor.apvts.state), tamber::vesk::Finish::purple);
    }

    TEST_F (Editor, AResizeLaysOutNothingAndTheGridRendersOnceAfterIt)
    {
        std::vector<juce::Rectangle<int>> bounds;
        // The screen bounds, panel bounds, one knob and the strip are taken before and after the
        // resize, and they must match.
        const auto boundsNow = [this]
        {
            return std::vector<juce::Rectangle<int>> { screen->getBounds(), plate->panelBounds,
                                                       plate->getKnob (0, 2).getBounds(),
                                                       editor->outputStrip.getBounds() };
        };
        const auto layout = boundsNow();
        // At scale 2 the grid cache is 872 × 2 = 1744 px wide.
        ASSERT_TRUE (tamber::test::pumpUntil ([&] { return screen->getGridCache().getWidth() == 872 * 2; }))
            << "the grid rendered for the window's scale, 2";
        const auto before = screen->getGridCache();

        // A host resize in steps; while it lasts, paints (at any scale) keep the scale frozen at its start.
        for (const auto& [w, h] : { std::pair { 1200, 800 }, { 1680, 1120 }, { 2400, 1600 } })
        {
            // Each step is painted at its own scale, from 1200 / 960 = 1.25 up to 2400 / 960 =
            // 2.5, yet the cached grid stays the image rendered before the resize.
            editor->setSize (w, h);
            tamber::test::snapshot (*editor, (float) w / 960.0f);
            EXPECT_TRUE (screen->getGridCache() == before) << w;
        }

        // 180 ms after the last step the size is accepted and the content repaints at the new scale.
        tamber::test::pumpUntil ([&] { return ! (screen->getGridCache() == before); });
        EXPECT_EQ (editor->getWidth(), 2400);
        const auto after = screen->getGridCache();
        // 872 × 2.5 = 2180, the screen width at the final scale.
        EXPECT_EQ (after.getWidth(), 2180) << "rendered once at the new scale, 2.5";
        // Letting 180 ms of timers run again shows that no second render follows.
        ASSERT_TRUE (tamber::test::pumpUntilTimersHaveRun (180)); // and no render after the 180 ms check
        EXPECT_TRUE (screen->getGridCache() == after);
        // The bounds match those taken before, so the resize changed the scale only and moved no
        // component.
        EXPECT_EQ (boundsNow(), layout);
    }

    TEST_F (Editor, BandDisplayDrawsAlikeInEveryMode)
    {
        // The reference uses the default modes; three other pairs of phase mode and slope, set as
        // host changes, must give identical pixels.
        const auto reference = tamber::test::snapshot (*screen, 1.0f);
        for (const auto& [mode, slope] : { std::pair { 1.0f, 0.0f }, { 2.0f, 1.0f }, { 0.0f, 1.0f } })
        {
            hostSets ("phaseMode", mode);
            hostSets ("slope", slope);
            EXPECT_TRUE (tamber::test::samePixels (tamber::test::snapshot (*screen, 1.0f), reference))
                << mode;
        }
    }

    //==============================================================================
    /** The editor with meters, a solo and a bypass showing, per finish and skin at scales 1 and 2. */
    class EditorImages : public EditorFixture,
                         public ::testing::WithParamInterface<std::tuple<tamber::Skin, tamber::vesk::Finish>>
    {
    protected:
        void SetUp() override
        {
            // The skin is forced and the finish property set before the editor is built. The
            // property holds true for purple and false for black.
            const auto [skin, finish] = GetParam();
            tamber::forcedSkin() = skin;
            processor.apvts.state.setProperty (tamber::vesk::veskFinish,
                                               finish == tamber::vesk::Finish::purple, nullptr);
            // This SetUp builds the fixture's members itself, and every band's meters start at
            // rest at 0 and −120.
            processor.addListener (&gestures);
            for (int band = 0; band < numBands; ++band)
                setMeters (band, 0.0f, -120.0f);
            editor = std::make_unique<OstrelEditor> (processor); // with the skin forced above
            screen = &editor->screen;
            plate = &editor->plate;
            shown = std::make_unique<tamber::test::OnDesktop> (*editor);
            input = std::make_unique<tamber::test::PeerInput> (*editor);
            // The display's own refreshes run the animations of opening to their end; the meters,
            // at rest, they leave as they are. The test's made-up frames move them from there.
            ASSERT_TRUE (tamber::test::settle (*editor));
            // One frame of 0.1 starts the meters from their resting values.
            frame (0.1);
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            // The forced skin is reset after the fixture's own teardown, so later tests build
            // editors with no skin forced.
            tamber::forcedSkin().reset();
        }
    };

    TEST_P (EditorImages, ShowMetersSoloAndBypassAtScalesOneAndTwo)
    {
        const auto [skin, finish] = GetParam();
        setMeters (0, -4.5f, -14.0f);
        setMeters (1, -8.0f, -30.0f);
        setMeters (2, -25.0f, -6.0f);
        // Forty frames let the three metered bands move toward their new levels.
        for (int i = 0; i < 40; ++i)
            frame();
        // b3 and b4 are band indices 2 and 3, High Mid and High.
        hostSets ("b3_solo", 1.0f);
        hostSets ("b4_bypass", 1.0f);
        frame();

        const auto name = juce::String ("compressor-editor-") +
                          (skin == tamber::Skin::black    ? "black"
                           : skin == tamber::Skin::studio ? "studio"
                                                          : "instrument") +
                          (finish == tamber::vesk::Finish::purple ? "-purple" : "-black");
        const auto one = tamber::test::snapshot (*editor, 1.0f);
        const auto two = tamber::test::snapshot (*editor, 2.0f);
        tamber::test::savePng (one, name + ".png");
        tamber::test::savePng (two, name + "@2x.png");

        // 1920 = 960 × 2, the editor's width at scale 2.
        ASSERT_EQ (two.getWidth(), 1920);
        // Pixel p at scale 1 is compared with pixel 2p + 1 at scale 2, which lies inside the 2 × 2
        // block that covers it; a colour distance of up to 12 is allowed.
        const auto probe = [&] (juce::Point<int> p)
        {
            // A flat spot looks the same at both scales.
            EXPECT_LE (tamber::test::colourDistance (one.getPixelAt (p.x, p.y),
                                                     two.getPixelAt (2 * p.x + 1, 2 * p.y + 1)),
                       12)
                << p.toString();
        };
        const auto panel = editor->getLocalArea (plate, plate->panelBounds);
        // The two flat spots are 60 px in from the panel's left and 30 px above its bottom, and a
        // point on the screen.
        probe ({ panel.getX() + 60, panel.getBottom() - 30 });
        probe (at (600.0f, 300.0f).toInt());

        // High Mid's bar reaches its 70 px limit; High is dimmed by its bypass.
        const auto edge = at (600.0f, 12.0f + 70.0f).toInt();
        // At scale 2 the pixel at y 12 + 70 = 82 must be bright, while the one 6 px lower (3 px at
        // scale 1) must be dark, so the bar stops at its limit.
        EXPECT_GT (two.getPixelAt (2 * edge.x, 2 * edge.y).getBrightness(), 0.8f);
        EXPECT_LT (two.getPixelAt (2 * edge.x, 2 * edge.y + 6).getBrightness(), 0.5f);
        // The status texts of bands 3 and 2 name the bypass and the solo.
        EXPECT_EQ (screen->getStatusText (3), "BYPASS");
        EXPECT_TRUE (screen->getStatusText (2).startsWith ("SOLO  "));
    }

    // Three skins times two finishes give six cases, and each saves two images.
    INSTANTIATE_TEST_SUITE_P (
        FinishesAndSkins, EditorImages,
        ::testing::Combine (::testing::Values (tamber::Skin::black, tamber::Skin::studio,
                                               tamber::Skin::instrument),
                            ::testing::Values (tamber::vesk::Finish::purple, tamber::vesk::Finish::black)));
} // namespace
} // namespace ostrel::test
