/*
 * Tests the font helpers and text transforms. Each embedded face must load with the expected
 * family and style and have an outline for 'A'. Sizes, kerning and families must follow the
 * applied skin. Tabular figures must give every digit the widest digit's advance while other
 * glyphs keep theirs. captionCase and withTypographicMinus must rewrite text as the listed cases
 * show. The size test applies the black skin, then the studio skin, and leaves studio applied.
 */
#include "editor/paint/Fonts.h"
#include "editor/paint/Skins.h"
#include "editor/paint/TextTransforms.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // One expectation: a trace label, the typeface loaded, and the family and style it must
    // report.
    struct Face
    {
        const char* what;
        juce::Typeface::Ptr typeface;
        const char* family;
        const char* style;
    };

    juce::Typeface::Ptr faceOf (const juce::Font& font) { return font.getTypefacePtr(); }

    TEST (Fonts, EveryEmbeddedFaceLoadsWithItsFamilyAndWeight)
    {
        // The entries for -1, 7 and inter 9 expect indexes beyond the ends to give the lightest or
        // heaviest weight of that family.
        const Face faces[] = {
            { "geist 0", geistTypeface (0), "Geist", "Regular" },
            { "geist 1", geistTypeface (1), "Geist", "Medium" },
            { "geist 2", geistTypeface (2), "Geist", "SemiBold" },
            { "geist 3", geistTypeface (3), "Geist", "Bold" },
            { "geist 4", geistTypeface (4), "Geist", "ExtraBold" },
            { "geist -1", geistTypeface (-1), "Geist", "Regular" },
            { "geist 7", geistTypeface (7), "Geist", "ExtraBold" },
            { "condensed 0", condensedTypeface (0), "Roboto Condensed", "Medium" },
            { "condensed 1", condensedTypeface (1), "Roboto Condensed", "Bold" },
            { "inter 0", faceOf (interFont (13.0f, 0)), "Inter", "Regular" },
            { "inter 1", faceOf (interFont (13.0f, 1)), "Inter", "Medium" },
            { "inter 2", faceOf (interFont (13.0f, 2)), "Inter", "SemiBold" },
            { "inter 3", faceOf (interFont (13.0f, 3)), "Inter", "Bold" },
            { "inter 9", faceOf (interFont (13.0f, 9)), "Inter", "Bold" },
            { "condensedFont 3", faceOf (condensedFont (13.0f, 3)), "Roboto Condensed", "Medium" },
            { "condensedFont 4", faceOf (condensedFont (13.0f, 4)), "Roboto Condensed", "Bold" },
            { "brand", faceOf (brandFont (31.0f, false)), "Sedgwick Ave", "Regular" },
            { "brand display", faceOf (brandFont (31.0f, true)), "Sedgwick Ave Display", "Regular" },
            { "geist tabular", faceOf (geistFont (13.0f, 3, true)), "Geist", "Bold" },
            { "condensed tabular", faceOf (condensedFont (13.0f, 0, true)), "Roboto Condensed", "Medium" },
        };

        for (const auto& face : faces)
        {
            SCOPED_TRACE (face.what);
            ASSERT_NE (face.typeface, nullptr);
            EXPECT_EQ (face.typeface->getName(), face.family);
            EXPECT_EQ (face.typeface->getStyle(), face.style);

            juce::Path outline;
            // An empty outline would mean the loaded data has no glyph for 'A'.
            face.typeface->getOutlineForGlyph ('A', outline);
            EXPECT_FALSE (outline.isEmpty()) << "the embedded data has no glyph for A";
        }

        // Two calls with the same index must return the same typeface object.
        EXPECT_EQ (geistTypeface (1).get(), geistTypeface (1).get()) << "typefaces are loaded once";
    }

    TEST (Fonts, SizesFollowTheSkin)
    {
        // Under the black skin an Inter request of 11 becomes 12.5 while 14 stays 14, values are
        // Roboto Condensed at 11 × 1.355 for a request of 9, and condensed fonts get 0.02 extra
        // kerning.
        applySkin (Skin::black, defaultAccent());
        EXPECT_FLOAT_EQ (interFont (11.0f, 0).getHeight(), 12.5f);
        EXPECT_FLOAT_EQ (interFont (14.0f, 0).getHeight(), 14.0f);
        EXPECT_EQ (labelFont (11.0f, 1).getTypefaceName(), "Inter");
        EXPECT_FLOAT_EQ (labelFont (11.0f, 1).getHeight(), 12.5f);
        EXPECT_EQ (valueFont (9.0f, 3).getTypefaceName(), "Roboto Condensed");
        EXPECT_FLOAT_EQ (valueFont (9.0f, 3).getHeight(), 11.0f * 1.355f);
        EXPECT_FLOAT_EQ (condensedFont (10.0f, 0).getExtraKerningFactor(), 0.02f);

        // Under the studio skin labels switch to Geist at 1.12 times the request.
        applySkin (Skin::studio, defaultAccent());
        EXPECT_EQ (labelFont (11.0f, 1).getTypefaceName(), "Geist");
        EXPECT_FLOAT_EQ (labelFont (11.0f, 1).getHeight(), 11.0f * 1.12f);

        const struct
        {
            float size, usedSize;
        } valueSizes[] = { { 9.0f, 11.0f }, { 12.0f, 13.0f }, { 13.0f, 13.0f }, { 20.0f, 20.0f } };
        for (const auto& v : valueSizes)
            EXPECT_FLOAT_EQ (valueFont (v.size, 3).getHeight(), v.usedSize * 1.08f) << v.size;

        EXPECT_FLOAT_EQ (brandFont (31.0f, true).getHeight(), 31.0f);
        EXPECT_FLOAT_EQ (geistFont (15.0f, 0).getExtraKerningFactor(), 0.0f);
        EXPECT_FLOAT_EQ (geistFont (15.0f, 0).getHorizontalScale(), 1.0f);
    }

    TEST (Fonts, TabularFiguresGiveEveryDigitTheWidestDigitsAdvance)
    {
        const auto plain = geistFont (20.0f, 0);
        const auto tabular = geistFont (20.0f, 0, true);

        // narrowest starts far above any digit's width, so the first digit sets it.
        auto widest = 0.0f, narrowest = 1.0e6f;
        for (juce::juce_wchar digit = '0'; digit <= '9'; ++digit)
        {
            const auto w = plain.getStringWidthFloat (juce::String::charToString (digit));
            widest = juce::jmax (widest, w);
            narrowest = juce::jmin (narrowest, w);
        }
        // The plain digits must differ by over a pixel at size 20, or the tabular checks below
        // would prove nothing.
        ASSERT_GT (widest - narrowest, 1.0f) << "Geist's own figures are proportional";

        for (juce::juce_wchar digit = '0'; digit <= '9'; ++digit)
            EXPECT_NEAR (tabular.getStringWidthFloat (juce::String::charToString (digit)), widest, 0.01f);

        // Strings with the same number of digits must measure alike, while a word without digits
        // keeps its plain width.
        EXPECT_NEAR (tabular.getStringWidthFloat ("-1.11 dB"), tabular.getStringWidthFloat ("-8.08 dB"),
                     0.01f);
        EXPECT_NEAR (tabular.getStringWidthFloat ("Gain"), plain.getStringWidthFloat ("Gain"), 0.01f);

        // A narrow digit sits in the middle of its cell.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (tabular, "1", 0.0f, 0.0f);
        const auto ink = glyphs.getBoundingBox (0, 1, false);
        juce::Path outline;
        tabular.getTypefacePtr()->getOutlineForGlyph ('1', outline);
        // The glyph outline is in units of the font height, so its centre times 20 plus the
        // glyph's left gives the ink centre in pixels, which must lie within 0.6 of half the
        // widest advance.
        const auto inkInCell = outline.getBounds().getCentreX() * 20.0f + glyphs.getGlyph (0).getLeft();
        EXPECT_NEAR (inkInCell, 0.5f * widest, 0.6f) << ink.toString();
    }

    TEST (TextTransforms, CaptionCaseKeepsAcronymsAndUnitSymbols)
    {
        // Words are lowercased, but SC, LUFS, MIDI, A/B, HZ and the unit symbols dB, Hz, kHz, dBTP
        // and LU stay as written; ABCDE and DB/OCT are lowercased, and spaces, tabs, digits and
        // the empty string pass through.
        const std::pair<const char*, const char*> cases[] = {
            { "Ext SC Gain dB", "ext SC gain dB" },
            { "Output LUFS", "output LUFS" },
            { "MIDI", "MIDI" },
            { "A/B", "A/B" },
            { "Sidechain", "sidechain" },
            { "ABCDE", "abcde" },
            { "Low  Mid", "low  mid" },
            { " Lead", " lead" },
            { "Hz kHz dBTP LU", "Hz kHz dBTP LU" },
            { "HZ", "HZ" },
            { "DB/OCT", "db/oct" },
            { "Tab\tSep", "tab\tsep" },
            { "12", "12" },
            { "", "" },
        };
        for (const auto& [text, expected] : cases)
            EXPECT_EQ (captionCase (text), juce::String (expected)) << text;
    }

    TEST (TextTransforms, TypographicMinusReplacesEveryHyphenMinus)
    {
        // U+2212 is the Unicode minus sign; a leading plus sign must stay unchanged.
        const auto minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
        EXPECT_EQ (withTypographicMinus ("-12.5 dB"), minus + "12.5 dB");
        EXPECT_EQ (withTypographicMinus ("-3 to -6"), minus + "3 to " + minus + "6");
        EXPECT_EQ (withTypographicMinus ("+4.0 dB"), "+4.0 dB");
    }
} // namespace
} // namespace tamber
