/*
 * Checks the skin tables and the colours derived from them. Each palette's twenty colour roles are
 * flattened to ARGB words in one fixed order and compared with literal tables, and the four accent
 * colours are compared one at a time. Most tests call applySkin and then read the shared
 * currentPalette and screenPalette, so what they see depends on the last skin applied. For that
 * reason the fixture's TearDown restores the studio skin with the default accent after each test.
 * The remaining tests cover strongAccent's light-skin fallback, the menu highlight blend, the
 * accent gradient and the colours written into a JUCE LookAndFeel.
 */
#include "editor/paint/Skins.h"

#include <gtest/gtest.h>

#include <array>

namespace tamber
{
namespace
{
    using Roles = std::array<juce::uint32, 20>;

    // Reads the roles through pointers-to-member, so the order of this list sets the index that
    // every expected table and every "role N" failure message refers to. The loop indexes this
    // list with argb.size(), so the list and Roles must hold the same count, twenty.
    Roles rolesOf (const Palette& p)
    {
        const juce::Colour Palette::*const roles[] = {
            &Palette::surface0,      &Palette::surface1,     &Palette::surface2,         &Palette::surface3,
            &Palette::surface4,      &Palette::surface5,     &Palette::surface6,         &Palette::line,
            &Palette::lineStrong,    &Palette::lineFaint,    &Palette::lineMedium,       &Palette::text,
            &Palette::textSecondary, &Palette::textTertiary, &Palette::textQuaternary,   &Palette::red,
            &Palette::amber,         &Palette::green,        &Palette::editorBackground, &Palette::bright,
        };
        Roles argb {};
        for (size_t i = 0; i < argb.size(); ++i)
            argb[i] = (p.*roles[i]).getARGB();
        return argb;
    }

    // Compares hex strings rather than integers, so a failing role prints readable ARGB digits,
    // tagged with the column name and the role index.
    void expectRoles (const Palette& p, const Roles& expected, const char* column)
    {
        const auto actual = rolesOf (p);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ (juce::String::toHexString (actual[i]), juce::String::toHexString (expected[i]))
                << column << ", role " << i;
    }

    // SCOPED_TRACE labels all four expectations with what, so a failure names the palette whose
    // accent differed.
    void expectAccent (const Accent& a, juce::uint32 primary, juce::uint32 secondary, juce::uint32 onLight,
                       juce::uint32 extra, const char* what)
    {
        SCOPED_TRACE (what);
        EXPECT_EQ (a.primary.getARGB(), primary);
        EXPECT_EQ (a.secondary.getARGB(), secondary);
        EXPECT_EQ (a.onLight.getARGB(), onLight);
        EXPECT_EQ (a.extra.getARGB(), extra);
    }

    // Expected ARGB words in rolesOf's order: surfaces 0 to 6, line, lineStrong, lineFaint,
    // lineMedium, four text levels, red, amber, green, editorBackground and bright.
    constexpr Roles defaultRoles { 0xff07090d, 0xff0d1117, 0xff131821, 0xff11161e, 0xff1a212c,
                                   0xff222a36, 0xff2b3442, 0x14ffffff, 0x26ffffff, 0x0dffffff,
                                   0x1affffff, 0xffe9edf3, 0xff8e98a8, 0xff566070, 0xff3c4452,
                                   0xffff4d5e, 0xffffb547, 0xff3ddc97, 0xff07090d, 0xffffffff };
    // Differs from defaultRoles only at roles 12 and 13 (textSecondary and textTertiary). Applying
    // the studio skin therefore changes just those two roles compared with makeDefaultPalette.
    constexpr Roles studioRoles { 0xff07090d, 0xff0d1117, 0xff131821, 0xff11161e, 0xff1a212c,
                                  0xff222a36, 0xff2b3442, 0x14ffffff, 0x26ffffff, 0x0dffffff,
                                  0x1affffff, 0xffe9edf3, 0xff9aa4b3, 0xff808a9a, 0xff3c4452,
                                  0xffff4d5e, 0xffffb547, 0xff3ddc97, 0xff07090d, 0xffffffff };
    constexpr Roles instrumentPanelRoles { 0xffc6c6bf, 0xffd4d4ce, 0xffe2e2dc, 0xffdcdcd6, 0xffecece7,
                                           0xffecece7, 0xfff6f6f2, 0x26141514, 0x55141514, 0x14141514,
                                           0x33141514, 0xff141514, 0xff4a4c49, 0xff585a55, 0xffa3a59f,
                                           0xffd93b2b, 0xffe0a106, 0xff2f9e5b, 0xffbfc1bd, 0xffdcdcd6 };
    // On the screen, roles 7 to 14 and green share one RGB and differ only in alpha. The screen
    // accent expected below uses the same RGB.
    constexpr Roles instrumentScreenRoles { 0xffc4cbb3, 0xffbac1a9, 0xffb3bba2, 0xffb3bba2, 0xffbec5ad,
                                            0xffbec5ad, 0xffc7cdb6, 0x2e1c2218, 0x611c2218, 0x171c2218,
                                            0x331c2218, 0xff1c2218, 0xdb1c2218, 0xc71c2218, 0x4c1c2218,
                                            0xff7a2416, 0xff4f4210, 0xff1c2218, 0xff07090d, 0xffcfd5c0 };
    // One table serves three checks: makeBlackPalette, and both the panel and the screen after
    // applySkin (Skin::black).
    constexpr Roles blackRoles { 0xff050506, 0xff0a0a0c, 0xff101013, 0xff0d0d10, 0xff15151a,
                                 0xff17171c, 0xff222229, 0x18edeaf2, 0x2cedeaf2, 0x10edeaf2,
                                 0x22edeaf2, 0xffedeaf2, 0xffaaa7b5, 0xff8a8796, 0xff3a3942,
                                 0xffff6b7a, 0xffffc46b, 0xff8db8ff, 0xff000000, 0xfff2effa };

    // Four distinct colours, so every test can tell which accent slot ended up where, or whether
    // the product accent was replaced.
    const Accent productAccent { juce::Colour (0xff40c4ff), juce::Colour (0xff7c4dff),
                                 juce::Colour (0xff0091ea), juce::Colour (0xff102030) };

    class Skins : public testing::Test
    {
    protected:
        // Resets the shared palettes after every test, because later tests read currentPalette and
        // screenPalette without applying a skin first.
        void TearDown() override { applySkin (Skin::studio, defaultAccent()); }
    };

    // Both factories are called without applySkin. The black palette keeps the default palette's
    // skin number and accent, so only applySkin sets those two fields.
    TEST_F (Skins, DefaultAndBlackPalettesHoldTheirTables)
    {
        const auto d = makeDefaultPalette();
        expectRoles (d, defaultRoles, "default");
        EXPECT_TRUE (d.isDark);
        EXPECT_EQ (d.skin, 1);
        expectAccent (d.accent, 0xffff9a3c, 0xffff3d6e, 0xffffbf1a, 0xffe4b09a, "default accent");

        const auto b = makeBlackPalette();
        expectRoles (b, blackRoles, "black");
        EXPECT_TRUE (b.isDark);
        EXPECT_EQ (b.skin, 1) << "skin stays the default palette's until applySkin";
        expectAccent (b.accent, 0xffff9a3c, 0xffff3d6e, 0xffffbf1a, 0xffe4b09a, "black before applySkin");
    }

    // Under the studio skin, both shared palettes carry the same roles, report skin 1 and keep all
    // four product accent colours unchanged.
    TEST_F (Skins, StudioSkinFillsBothPalettesWithTheProductAccent)
    {
        applySkin (Skin::studio, productAccent);
        for (const auto* p : { &currentPalette(), &screenPalette() })
        {
            expectRoles (*p, studioRoles, "studio");
            EXPECT_TRUE (p->isDark);
            EXPECT_EQ (p->skin, 1);
            expectAccent (p->accent, 0xff40c4ff, 0xff7c4dff, 0xff0091ea, 0xff102030, "studio accent");
        }
    }

    // Under the instrument skin, the panel and the screen differ. Both are light, but the panel
    // reports skin 0 and the screen reports skin 1. The screen's primary and secondary accents are
    // replaced by its ink at full alpha and at 0xcc alpha. Its onLight and extra stay as the
    // product passed them.
    TEST_F (Skins, InstrumentSkinHasALightPanelAndALiquidCrystalScreen)
    {
        applySkin (Skin::instrument, productAccent);

        const auto& panel = currentPalette();
        expectRoles (panel, instrumentPanelRoles, "instrument panel");
        EXPECT_FALSE (panel.isDark);
        EXPECT_EQ (panel.skin, 0);
        expectAccent (panel.accent, 0xff40c4ff, 0xff7c4dff, 0xff0091ea, 0xff102030, "panel accent");

        const auto& screen = screenPalette();
        expectRoles (screen, instrumentScreenRoles, "instrument screen");
        EXPECT_FALSE (screen.isDark);
        EXPECT_EQ (screen.skin, 1) << "the screen reports skin 1 although it is light";
        expectAccent (screen.accent, 0xff1c2218, 0xcc1c2218, 0xff0091ea, 0xff102030,
                      "screen accent: its ink");
    }

    // Under the black skin, both palettes report skin 2 and all four product colours are
    // discarded. The panel and the screen share the same roles, onLight and extra, and differ only
    // in primary and secondary.
    TEST_F (Skins, BlackSkinInstallsItsOwnAccentWhateverTheProductPasses)
    {
        applySkin (Skin::black, productAccent);

        const auto& panel = currentPalette();
        expectRoles (panel, blackRoles, "black panel");
        EXPECT_EQ (panel.skin, 2);
        expectAccent (panel.accent, 0xffd8ccff, 0xff9ec0ff, 0xffd8ccff, 0xff1b1834, "panel accent");

        const auto& screen = screenPalette();
        expectRoles (screen, blackRoles, "black screen");
        EXPECT_EQ (screen.skin, 2);
        expectAccent (screen.accent, 0xffedeaf2, 0xffc9c4dc, 0xffd8ccff, 0xff1b1834, "screen accent");
    }

    // strongAccent depends on skin. With skin 1 it returns primary. With skin 0 and an opaque
    // onLight it returns onLight exactly. With skin 0 and a zero-alpha onLight it returns primary
    // with saturation ×0.85 and brightness ×0.82. Primary 0xff40c4ff has brightness 1.0, since its
    // top channel is 0xff, so the derived colour has brightness close to 0.82.
    TEST_F (Skins, StrongAccentOnTheLightSkinUsesOnLightOrDarkensPrimary)
    {
        auto p = makeDefaultPalette();
        p.accent = productAccent;
        EXPECT_EQ (p.strongAccent(), productAccent.primary) << "skin 1";

        p.skin = 0;
        EXPECT_EQ (p.strongAccent(), productAccent.onLight) << "opaque onLight, exactly";

        p.accent.onLight = juce::Colours::transparentBlack;
        const auto derived =
            productAccent.primary.withMultipliedSaturation (0.85f).withMultipliedBrightness (0.82f);
        EXPECT_EQ (p.strongAccent(), derived);
        EXPECT_NEAR (p.strongAccent().getBrightness(), 0.82f * productAccent.primary.getBrightness(), 0.01f);

        // A zero-alpha red leads to the same derived colour as transparentBlack, so only onLight's
        // alpha decides which branch is taken, not its RGB.
        p.accent.onLight = juce::Colour (0x00ff0000);
        EXPECT_EQ (p.strongAccent(), derived) << "any fully transparent onLight is derived";
    }

    TEST_F (Skins, MenuHighlightColourPerSkin)
    {
        auto p = makeDefaultPalette();
        // The default palette gives its primary accent at alpha 0.16. 0.16 × 255 = 40.8, which
        // rounds to 41 (0x29), the top byte of the expected word.
        EXPECT_EQ (menuHighlightColour (p).getARGB(), 0x29ff9a3cu) << "alpha 0.16 rounds to 41";

        applySkin (Skin::instrument, productAccent);
        const auto& light = currentPalette();
        const auto expected =
            light.accent.onLight.withAlpha (0.2f).overlaidWith (light.text.withAlpha (0.04f));
        EXPECT_EQ (menuHighlightColour (light), expected);
        EXPECT_GT (menuHighlightColour (light).getAlpha(), 51) << "the text tint adds to the accent's 20 %";
    }

    TEST_F (Skins, AccentGradientRunsFromPrimaryToSecondaryWithScaledAlpha)
    {
        auto p = makeDefaultPalette();
        // The gradient runs from (0, 0) to (10, 0) with factor 0.5. Both end colours have their
        // alpha halved, and point2 is the given end point.
        const auto gradient = p.accentGradient ({ 0.0f, 0.0f }, { 10.0f, 0.0f }, 0.5f);
        EXPECT_EQ (gradient.getColourAtPosition (0.0), p.accent.primary.withMultipliedAlpha (0.5f));
        EXPECT_EQ (gradient.getColourAtPosition (1.0), p.accent.secondary.withMultipliedAlpha (0.5f));
        EXPECT_EQ (gradient.point2, juce::Point<float> (10.0f, 0.0f));
    }

    // applyPaletteColours reads currentPalette when it is called, so it must come after applySkin.
    // Calling it again after a skin change overwrites the same LookAndFeel's colours.
    TEST_F (Skins, PaletteColoursReachJuceColourIds)
    {
        juce::LookAndFeel_V4 lookAndFeel;

        applySkin (Skin::studio, productAccent);
        applyPaletteColours (lookAndFeel);
        const auto& dark = currentPalette();
        EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), dark.surface4);
        EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId),
                   menuHighlightColour (dark));
        // The selection colour follows strongAccent, so on skin 1 this is primary at 35 % alpha.
        EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::highlightColourId),
                   dark.strongAccent().withAlpha (0.35f));
        EXPECT_EQ (lookAndFeel.findColour (juce::CaretComponent::caretColourId), productAccent.primary);
        EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId), dark.surface4);
        EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId), dark.text);
        EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), dark.surface5);
        EXPECT_EQ (lookAndFeel.getCurrentColourScheme().getUIColour (
                       juce::LookAndFeel_V4::ColourScheme::UIColour::highlightedFill),
                   productAccent.primary);
        EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), dark.surface1)
            << "the colour scheme sets JUCE's own colours";

        // After switching to the instrument skin, the caret follows the text colour instead of the
        // accent. Tooltips swap to text on the background with surface4 on top. The focused
        // outline uses onLight.
        applySkin (Skin::instrument, productAccent);
        applyPaletteColours (lookAndFeel);
        const auto& light = currentPalette();
        EXPECT_EQ (lookAndFeel.findColour (juce::CaretComponent::caretColourId), light.text);
        EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId), light.text)
            << "tooltips stay dark on the light skin";
        EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId), light.surface4);
        EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::focusedOutlineColourId), productAccent.onLight);
    }
} // namespace
} // namespace tamber
