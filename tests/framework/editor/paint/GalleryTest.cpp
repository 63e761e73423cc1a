// One picture per skin of the painting kit, the plates, the text painters and the look-and-feel's
// stock elements, written to <build>/test-output/editor for a person to look at.
#include "editor/paint/BandDisplayDecor.h"
#include "editor/paint/Colours.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Guides.h"
#include "editor/paint/Icons.h"
#include "editor/paint/Panels.h"
#include "editor/paint/PlatePainter.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextPainters.h"
#include "editor/paint/TextTransforms.h"
#include "editor/paint/Textures.h"
#include "editor/shell/SharedLookAndFeel.h"

#include "TestImages.h"

#include <TamberResources.h>
#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // The accent applied with every skin in the gallery test; the test restores defaultAccent at
    // its end.
    const Accent galleryAccent { juce::Colour (0xff3ad6c4), juce::Colour (0xff4a7dff),
                                 juce::Colours::transparentBlack, juce::Colour (0xff222222) };

    // An 820×660 component that paints, in a fixed order, the background, plates, keys, icons,
    // texts, band display and look-and-feel elements. paint reads currentPalette on every call, so
    // a skin applied before a snapshot decides the colours.
    class Gallery final : public juce::Component
    {
    public:
        Gallery()
        {
            setSize (820, 660);
            // The destructor body clears this look-and-feel before the lookAndFeel member holding
            // it is destroyed.
            setLookAndFeel (lookAndFeel.get());
            // Decodes the embedded PNG bytes; a failed decode leaves an invalid image, which
            // paintIcons skips and the test asserts against.
            logo = juce::ImageFileFormat::loadFrom (TamberResources::quillaneq_png,
                                                    (size_t) TamberResources::quillaneq_pngSize);
        }

        ~Gallery() override { setLookAndFeel (nullptr); }

        void paint (juce::Graphics& g) override
        {
            const auto& p = currentPalette();
            paintBackground (g, p);
            paintPlates (g);
            paintKeys (g, p);
            paintIcons (g, p);
            paintTexts (g, p);
            paintBandDisplay (g);
            paintStockElements (g, p);
        }

        // Public so the test can check that the logo decoded.
        juce::Image logo;

    private:
        void paintBackground (juce::Graphics& g, const Palette& p)
        {
            // The black skin gets only a flat near-black fill; the others get the editor
            // background and an inset rounded surface, and studio also tiles noise over the inset.
            if (p.skin == static_cast<int> (Skin::black))
            {
                g.fillAll (colours::nearBlack);
                return;
            }
            g.fillAll (p.editorBackground);
            g.setColour (p.surface3);
            g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (8.0f), 14.0f);
            if (p.skin == static_cast<int> (Skin::studio))
            {
                g.setTiledImageFill (noise, 0, 0, 1.0f);
                g.fillRect (getLocalBounds().reduced (8));
            }
        }

        void paintPlates (juce::Graphics& g)
        {
            // Two plates side by side with a 32-unit gap: the first ends at x 420 and the second
            // starts at 452.
            const juce::Rectangle<int> purplePlate (40, 36, 380, 150), blackPlate (452, 36, 330, 150);
            // Each plate has its own cache.
            drawPlate (purpleCache, g, *this, purplePlate, 1, 11);
            drawPlate (blackCache, g, *this, blackPlate, 0, 37);

            const std::pair<juce::Rectangle<int>, vesk::Finish> plates[] = {
                { purplePlate, vesk::Finish::purple }, { blackPlate, vesk::Finish::black }
            };
            for (const auto& [plate, finish] : plates)
            {
                // On each plate a 150×34 glass panel sits 30 in and 46 down, with a second
                // 110-wide panel 56 below it and a dashed guide 16 units to that panel's right.
                const auto glass = juce::Rectangle<float> ((float) plate.getX() + 30.0f,
                                                           (float) plate.getY() + 46.0f, 150.0f, 34.0f);
                paintGlassPanel (g, glass, finish);
                drawValueWithUnit (g, glass.reduced (8.0f, 0.0f), "24", 14.0f, "DB/OCT", 1.0f, true,
                                   colours::glassText);
                drawEngravedCaption (g, "Slope", glass.getCentreX(), glass.getY() - 8.0f, 9.0f, 1.0f, 0.0f);

                const auto second = glass.translated (0.0f, 56.0f).withWidth (110.0f);
                paintGlassPanel (g, second, finish);
                drawValueWithUnit (g, second, "-18.5", 14.0f, "dB", 1.0f, false, colours::glassText);
                drawEngravedCaption (g, "Threshold of the band", second.getCentreX(), second.getY() - 8.0f,
                                     9.0f, 1.0f, 100.0f);
                drawDashedGuide (g,
                                 { second.getRight() + 16.0f, second.getY(), second.getRight() + 16.0f,
                                   second.getBottom() },
                                 0.6f, 4.0f, 3.0f);
            }
        }

        void paintKeys (juce::Graphics& g, const Palette& p)
        {
            // Three keys 96 units apart, at pressed amounts 0, 0.5 and 1; each label moves down 3
            // × pressed, so the fully pressed one sits 3 units lower, and only the middle key uses
            // surface6.
            const float pressed[] = { 0.0f, 0.5f, 1.0f };
            for (int i = 0; i < 3; ++i)
            {
                const juce::Rectangle<float> key (40.0f + 96.0f * (float) i, 222.0f, 80.0f, 30.0f);
                paintRaisedKey (g, key, 4.0f, i == 1 ? p.surface6 : p.surface5, pressed[i]);
                g.setColour (p.text);
                g.setFont (labelFont (12.0f, 1));
                drawTextPixelAligned (g, captionCase ("Press " + juce::String (pressed[i], 1)),
                                      key.translated (0.0f, 3.0f * pressed[i]), juce::Justification::centred,
                                      true);
            }
            // At x 232 = 40 + 96·2 the ring outlines the third key exactly.
            drawFocusRing (g, { 232.0f, 222.0f, 80.0f, 30.0f }, 4.0f);
        }

        void paintIcons (juce::Graphics& g, const Palette& p)
        {
            const juce::Path icons[] = { powerIcon(), emblemIcon(),
                                         makeArcPath ({ 12.0f, 12.0f }, 9.0f, -2.4f, 2.4f) };
            for (int i = 0; i < 3; ++i)
                drawIcon (g, icons[i], { 360.0f + 44.0f * (float) i, 222.0f, 32.0f, 32.0f }, p.text, 1.8f);
            // A fourth power icon in red with a heavier stroke.
            drawIcon (g, powerIcon(), { 500.0f, 222.0f, 32.0f, 32.0f }, p.red, 2.2f);

            if (logo.isValid())
                g.drawImage (logo, { 560.0f, 212.0f, 48.0f, 48.0f }, juce::RectanglePlacement::centred);

            g.setColour (p.text);
            g.setFont (brandFont (31.0f, true));
            drawTextLinePixelAligned (g, "Pellune", 626.0f, 248.0f, juce::Justification::left);
        }

        void paintTexts (juce::Graphics& g, const Palette& p)
        {
            // Each line moves y down 22 units, so six lines from 290 leave y at 422 for the box
            // below.
            auto y = 290.0f;
            const auto line = [&] (const juce::Font& font, juce::Colour colour, const juce::String& text)
            {
                g.setFont (font);
                g.setColour (colour);
                drawTextLinePixelAligned (g, text, 40.0f, y, juce::Justification::left);
                y += 22.0f;
            };
            line (labelFont (13.0f, 0), p.text, "Label regular: Crossover, Linear, Dynamic");
            line (labelFont (13.0f, 2), p.text, "Label semibold: " + captionCase ("Ext SC Gain dB"));
            line (labelFont (11.0f, 1), p.textSecondary, "Secondary 11: the help text of a control");
            line (valueFont (13.0f, 3), p.text, "Values 0.00 11.11 -18.5 dB 4608");
            // The same values line again, with a typographic minus to compare against the hyphen
            // above.
            line (valueFont (13.0f, 3), p.text,
                  "Values 8.88 10.10 " + withTypographicMinus ("-12.0") + " dB 1111");
            line (labelFont (12.0f, 0), p.textTertiary, "Tertiary: disabled and placeholder text");

            g.setFont (labelFont (13.0f, 1));
            g.setColour (p.text);
            const juce::Rectangle<float> box (40.0f, y, 160.0f, 22.0f);
            g.setColour (p.lineStrong);
            g.drawRect (box);
            g.setColour (p.text);
            drawTextPixelAligned (g, "Squeezed to fit, then cut at the end of its box", box,
                                  juce::Justification::centredLeft, true);
        }

        void paintBandDisplay (juce::Graphics& g)
        {
            const juce::Rectangle<float> display (440.0f, 276.0f, 342.0f, 150.0f);
            paintRingsBackdrop (g, display);
            // Grid lines every 60 units starting 30 in: x = 470, 530, 590, 650, 710 and 770, all
            // before the right edge at 782.
            for (auto x = display.getX() + 30.0f; x < display.getRight(); x += 60.0f)
                drawGridLine (g, x, display.getY(), display.getBottom());
            drawDottedGuide (
                g, { display.getX(), display.getCentreY(), display.getRight(), display.getCentreY() }, 0.5f);
            drawDragHandle (g, { display.getX() + 70.0f, display.getCentreY() }, 1, 6.5f, false, {}, 0.0f);
            drawDragHandle (g, { display.getX() + 150.0f, display.getCentreY() }, 1, 6.5f, true, {}, 0.0f);
            drawDragHandle (g, { display.getX() + 230.0f, display.getCentreY() }, 0, 7.0f, false, {}, 0.0f);
            drawDragHandle (g, { display.getX() + 300.0f, display.getCentreY() }, 0, 8.0f, true, "3", 9.0f);
        }

        void paintStockElements (juce::Graphics& g, const Palette& p)
        {
            auto& lf = *lookAndFeel;
            // The height is 6 padding + four 30-unit rows + a 9-unit separator + 6 padding = 141,
            // matching the rows drawn below.
            const juce::Rectangle<int> menu (40, 460, 240, 6 + 30 * 4 + 9 + 6);
            {
                // Each saved state restores the origin when its block ends, so the next element
                // starts from the component's origin.
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (menu.getPosition());
                lf.drawPopupMenuBackground (g, menu.getWidth(), menu.getHeight());
                auto row = juce::Rectangle<int> (6, 6, menu.getWidth() - 12, 30);
                // JUCE's flag order is separator, active, highlighted, ticked, submenu: this row
                // is active, highlighted and ticked.
                lf.drawPopupMenuItem (g, row, false, true, true, true, false, "Studio (dark)", {}, nullptr,
                                      nullptr);
                row.translate (0, 30);
                lf.drawPopupMenuItem (g, row, false, true, false, false, false, "Instrument (light)", {},
                                      nullptr, nullptr);
                row.translate (0, 30);
                // A separator drawn at 9 units high; the next row starts right below it.
                lf.drawPopupMenuItem (g, row.withHeight (9), true, true, false, false, false, {}, {}, nullptr,
                                      nullptr);
                row.translate (0, 9);
                lf.drawPopupMenuItem (g, row, false, true, false, false, true, "Spectrum", {}, nullptr,
                                      nullptr);
                row.translate (0, 30);
                // An inactive item showing a shortcut on its right.
                lf.drawPopupMenuItem (g, row, false, false, false, false, false, "Copy state", "Ctrl+C",
                                      nullptr, nullptr);
            }

            // A throwaway button painted twice: normally at (310, 470), then pressed 40 lower,
            // since setOrigin moves relative to the current origin.
            juce::TextButton button ("Save");
            button.setLookAndFeel (&lf);
            button.setSize (96, 30);
            {
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin ({ 310, 470 });
                button.paintEntireComponent (g, false);
                g.setOrigin ({ 0, 40 });
                button.setState (juce::Button::buttonDown);
                button.paintEntireComponent (g, false);
            }
            // The button's look-and-feel is cleared before the button goes out of scope.
            button.setLookAndFeel (nullptr);

            juce::TextEditor editor;
            editor.setSize (140, 28);
            {
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin ({ 430, 470 });
                // The editor only supplies arguments to the look-and-feel; the placeholder text is
                // drawn by hand in the quaternary colour.
                lf.fillTextEditorBackground (g, 140, 28, editor);
                lf.drawTextEditorOutline (g, 140, 28, editor);
                g.setColour (p.textQuaternary);
                g.setFont (labelFont (13.0f, 0));
                drawTextPixelAligned (g, "Preset name", { 8.0f, 0.0f, 124.0f, 28.0f },
                                      juce::Justification::centredLeft, true);
            }

            const auto tip = juce::String ("Bypass: effect off, no clicks");
            // The bounds are measured at the origin inside a 1000-unit area only to get the
            // tooltip's size.
            const auto tipBounds = lf.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 1000, 1000 });
            {
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin ({ 430, 520 });
                lf.drawTooltip (g, tip, tipBounds.getWidth(), tipBounds.getHeight());
                // Relative to the tooltip's origin, the resizer lands at (690, 580).
                g.setOrigin ({ 260, 60 });
                lf.drawCornerResizer (g, 40, 40, true, false);
            }
        }

        // The noise tile is 128 square, and the two caches keep the two plates' images apart.
        std::shared_ptr<LookAndFeel> lookAndFeel = sharedLookAndFeel();
        juce::Image noise = makeNoiseImage (128);
        PlateCache purpleCache, blackCache;
    };

    TEST (Gallery, OnePicturePerSkin)
    {
        const std::pair<Skin, const char*> skins[] = { { Skin::instrument, "instrument" },
                                                       { Skin::studio, "studio" },
                                                       { Skin::black, "black" } };
        for (const auto& [skin, name] : skins)
        {
            SCOPED_TRACE (name);
            applySkin (skin, galleryAccent);
            Gallery gallery;
            // Runs after the skin is applied, so the shared look-and-feel takes the colours of the
            // skin now current.
            applyPaletteColours (*sharedLookAndFeel());
            ASSERT_TRUE (gallery.logo.isValid()) << "the embedded logo decodes";

            for (const auto scale : { 1.0f, 2.0f })
            {
                // Writes gallery-<skin>.png at scale 1 and gallery-<skin>@2x.png at scale 2.
                const auto image = test::snapshot (gallery, scale);
                const auto file = test::savePng (image, juce::String ("gallery-") + name +
                                                            (scale > 1.0f ? "@2x.png" : ".png"));
                EXPECT_TRUE (file.existsAsFile());
                ASSERT_EQ (image.getWidth(), juce::roundToInt (820 * scale));

                // Takes coordinates in units and rounds them to device pixels, so the same points
                // are checked at both scales.
                const auto at = [&] (int x, int y) {
                    return image.getPixelAt (juce::roundToInt ((float) x * scale),
                                             juce::roundToInt ((float) y * scale));
                };
                // (2, 2) lies outside the inset surface 8 units in, so it must show the skin's
                // plain background.
                const auto background =
                    skin == Skin::black ? colours::nearBlack : currentPalette().editorBackground;
                EXPECT_LT (test::colourDistance (at (2, 2), background), 3);
                // (230, 110) lies inside the purple plate, which spans x 40 to 420 and y 36 to
                // 186.
                EXPECT_GT (test::colourDistance (at (230, 110), background), 10) << "the plate is there";
                // y 595 falls in the menu's bottom padding, below the last row that ends at 460 +
                // 6 + 120 + 9, where only the menu background is painted.
                EXPECT_LT (test::colourDistance (at (45, 595), currentPalette().surface4), 3)
                    << "menu background";
            }
        }
        // Restores the studio skin with the default accent, so tests that run later see the
        // gallery's accent no longer.
        applySkin (Skin::studio, defaultAccent());
    }
} // namespace
} // namespace tamber
