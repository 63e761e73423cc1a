/*
 * Checks the pixel-aligned text painters by running each one into a transparent ARGB image through
 * a software renderer that records every glyph's device-space origin and glyph number. Painters
 * run at scales 1, 2 and 1.5. The tests then check five things: origins fall on whole physical
 * pixels, ink stays inside the given area, fitFontToWidth tries its remedies in order, empty or
 * clipped input draws nothing, and a value and its unit share a baseline. record sets white and
 * the 14 px font before each painter runs, and the fixture applies the studio skin first.
 */
#include "editor/paint/TextPainters.h"
#include "editor/paint/Fonts.h"
#include "editor/paint/Skins.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamber
{
namespace
{
    // A software renderer that notes where each glyph's origin lands, in image pixels.
    class GlyphRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

        // Combines the context's current transform with the glyph's own transform. The translation
        // of the result is the glyph origin in image pixels. After recording, the call is passed
        // on to the base renderer, so the image still receives ink for inkBounds and
        // nothingOutside.
        void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
        {
            const auto device = stack->transform.getTransformWith (t);
            origins.emplace_back (device.getTranslationX(), device.getTranslationY());
            glyphs.push_back (glyphNumber);
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
        }

        // One entry per drawGlyph call, in drawing order. glyphs is kept parallel to origins.
        std::vector<juce::Point<float>> origins;
        std::vector<int> glyphs;
    };

    struct Recording
    {
        juce::Image image;
        std::vector<juce::Point<float>> origins;
        std::vector<int> glyphs;
    };

    // The image is sized in physical pixels, so painter coordinates stay logical. For example, the
    // default 400 × 120 at scale 1.5 becomes 600 × 180. The image starts cleared, so any nonzero
    // pixel is ink from the painter.
    Recording record (float scale, const std::function<void (juce::Graphics&)>& painter, int width = 400,
                      int height = 120)
    {
        Recording r { juce::Image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                                   juce::roundToInt ((float) height * scale), true),
                      {},
                      {} };
        GlyphRecorder recorder (r.image);
        {
            // The Graphics lives in its own scope, so it is gone before the recorded vectors are
            // copied out.
            juce::Graphics g (recorder);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setColour (juce::Colours::white);
            g.setFont (geistFont (14.0f, 1));
            painter (g);
        }
        r.origins = recorder.origins;
        r.glyphs = recorder.glyphs;
        return r;
    }

    // Allows 0.002 px on each axis. all_of returns true for an empty list, so callers must check
    // first that something was drawn.
    bool onWholePixels (const std::vector<juce::Point<float>>& origins)
    {
        return std::all_of (origins.begin(), origins.end(),
                            [] (auto p) {
                                return std::abs (p.x - std::round (p.x)) < 0.002f &&
                                       std::abs (p.y - std::round (p.y)) < 0.002f;
                            });
    }

    class TextPainters : public testing::Test
    {
    protected:
        void SetUp() override { applySkin (Skin::studio, defaultAccent()); }
    };

    // Every position and area is fractional, so text placed naively would fall between pixels. The
    // painters have to snap in device pixels, not logical ones. For example, x = 10.3 at scale 1.5
    // is 15.45 device pixels.
    TEST_F (TextPainters, PutGlyphOriginsOnWholePhysicalPixels)
    {
        const std::pair<const char*, std::function<void (juce::Graphics&)>> painters[] = {
            { "line, left",
              [] (auto& g) {
                  drawTextLinePixelAligned (g, "Threshold -18.3 dB", 10.3f, 20.37f,
                                            juce::Justification::left);
              } },
            { "line, centred",
              [] (auto& g) {
                  drawTextLinePixelAligned (g, "Attack 12 ms", 200.1f, 40.6f,
                                            juce::Justification::horizontallyCentred);
              } },
            { "line, right", [] (auto& g)
              { drawTextLinePixelAligned (g, "Release", 390.7f, 60.2f, juce::Justification::right); } },
            { "in area",
              [] (auto& g)
              {
                  drawTextPixelAligned (g, "Low Mid crossover", { 3.3f, 4.1f, 150.7f, 20.2f },
                                        juce::Justification::centred, true);
              } },
            { "squeezed",
              [] (auto& g)
              {
                  drawTextPixelAligned (g, "Low Mid crossover frequency", { 3.3f, 30.1f, 120.7f, 20.2f },
                                        juce::Justification::centredLeft, true);
              } },
            { "fitted",
              [] (auto& g)
              {
                  drawFittedTextPixelAligned (g, "Two lines of fitted text in a box", { 7, 50, 101, 40 },
                                              juce::Justification::centred, 2);
              } },
            { "value with unit",
              [] (auto& g)
              {
                  drawValueWithUnit (g, { 200.3f, 70.2f, 90.5f, 30.3f }, "-18.3", 14.0f, "dB", 1.0f, false,
                                     juce::Colours::white);
              } },
            { "engraved caption",
              [] (auto& g) { drawEngravedCaption (g, "Threshold", 300.25f, 110.35f, 9.0f, 1.0f, 60.0f); } },
        };

        for (const auto& [what, paint] : painters)
        {
            SCOPED_TRACE (what);
            for (const auto scale : { 1.0f, 2.0f, 1.5f })
            {
                const auto recording = record (scale, paint);
                // Asserted first because onWholePixels passes trivially when no glyph was
                // recorded.
                ASSERT_FALSE (recording.origins.empty());
                EXPECT_TRUE (onWholePixels (recording.origins)) << "scale " << scale;
            }
        }

        // A control run: plain g.drawText at the same area and scale fails the check, which shows
        // the check can tell aligned text from unaligned text.
        const auto plain =
            record (2.0f,
                    [] (auto& g)
                    {
                        g.drawText ("Low Mid crossover", juce::Rectangle<float> (3.3f, 4.1f, 150.7f, 20.2f),
                                    juce::Justification::centred);
                    });
        EXPECT_FALSE (onWholePixels (plain.origins)) << "JUCE's own text lands between pixels here";
    }

    TEST_F (TextPainters, AreaPaintersDrawNothingOutsideTheirArea)
    {
        const juce::Rectangle<float> area (20.25f, 10.5f, 90.5f, 22.0f);
        // Three texts: one that fits, one too long, and one of wide letters. Each is drawn with
        // and without an ellipsis and with three justifications, 18 runs in all.
        const juce::String texts[] = { "Fits", "Crossover frequency of the low band",
                                       "WWWWWWWWWWWWWWWWWWWWWW" };

        for (const auto& text : texts)
            for (const auto ellipsis : { false, true })
                for (const auto justification :
                     { juce::Justification::centredLeft, juce::Justification::centred,
                       juce::Justification::centredRight })
                {
                    SCOPED_TRACE (text + (ellipsis ? " with ellipsis" : "") + " " +
                                  juce::String ((int) justification));
                    const auto recording =
                        record (2.0f, [&] (auto& g)
                                { drawTextPixelAligned (g, text, area, justification, ellipsis); });
                    // At scale 2 the area becomes 40.5, 21, 181 × 44. Its smallest integer
                    // container spans x 40 to 222 and y 21 to 65, and no ink may fall outside
                    // that.
                    EXPECT_TRUE (
                        test::nothingOutside (recording.image, (area * 2.0f).getSmallestIntegerContainer()));
                    // Checks that each run left some ink inside, so an empty drawing cannot pass
                    // the check above.
                    EXPECT_FALSE (test::inkBounds (recording.image).isEmpty());
                }

        const juce::Rectangle<int> box (15, 12, 80, 36);
        const auto fitted = record (2.0f,
                                    [&] (auto& g)
                                    {
                                        drawFittedTextPixelAligned (
                                            g, "A long text set on two lines at most, squeezed and cut", box,
                                            juce::Justification::centred, 2);
                                    });
        // The fitted box is whole pixels, so doubling it (30, 24, 160 × 72) is exact.
        EXPECT_TRUE (test::nothingOutside (fitted.image, box * 2));
    }

    TEST_F (TextPainters, TextThatDoesNotFitLosesSpacingThenSqueezesThenIsCut)
    {
        auto font = geistFont (14.0f, 1);
        font.setExtraKerningFactor (0.1f);
        const juce::String text ("Threshold");
        const auto spaced = std::ceil (font.getStringWidthFloat (text));
        const auto tight = std::ceil (font.withExtraKerningFactor (0.0f).getStringWidthFloat (text));
        // Requires more than 5 px between the spaced and tight widths, so the width just above
        // tight sits clearly between the first two remedies.
        ASSERT_GT (spaced, tight + 5.0f);

        // The first remedy is to drop the extra kerning. A width at least equal to the spaced
        // width needs no remedy, so the kerning stays.
        const auto fits = fitFontToWidth (font, text, spaced);
        EXPECT_FLOAT_EQ (fits.getExtraKerningFactor(), 0.1f) << "text that fits keeps its spacing";

        // One pixel over the tight width is enough once the kerning is dropped, so the font is not
        // squeezed.
        const auto tightened = fitFontToWidth (font, text, tight + 1.0f);
        EXPECT_FLOAT_EQ (tightened.getExtraKerningFactor(), 0.0f);
        EXPECT_FLOAT_EQ (tightened.getHorizontalScale(), 1.0f);

        const auto squeezed = fitFontToWidth (font, text, 0.9f * tight);
        EXPECT_FLOAT_EQ (squeezed.getExtraKerningFactor(), 0.0f);
        // The second remedy is a horizontal squeeze. 0.9 × tight ÷ tight means a scale of 0.9.
        EXPECT_NEAR (squeezed.getHorizontalScale(), 0.9f * tight / tight, 0.001f);

        const auto limited = fitFontToWidth (font, text, 0.5f * tight);
        // Half the tight width would need a scale of 0.5, but the squeeze stops at 0.8.
        EXPECT_FLOAT_EQ (limited.getHorizontalScale(), 0.8f) << "squeezed no further than 80 %";

        auto narrowed = geistFont (14.0f, 1);
        narrowed.setExtraKerningFactor (-0.02f);
        // A negative kerning factor is left unchanged even when a 20 px width cannot hold the
        // text.
        EXPECT_FLOAT_EQ (fitFontToWidth (narrowed, text, 20.0f).getExtraKerningFactor(), -0.02f)
            << "negative spacing is kept";

        // What is still too wide at 80 % is cut, with "..." when asked; the context keeps its font.
        const juce::Rectangle<float> area (10.0f, 10.0f, 0.5f * tight, 20.0f);
        // The reference run: 200 px holds all of "Threshold", so it draws one glyph per character,
        // nine in all.
        const auto whole = record (1.0f,
                                   [&] (auto& g)
                                   {
                                       g.setFont (font);
                                       drawTextPixelAligned (g, text, { 10.0f, 10.0f, 200.0f, 20.0f },
                                                             juce::Justification::left, false);
                                   });
        const auto cut = record (1.0f,
                                 [&] (auto& g)
                                 {
                                     g.setFont (font);
                                     drawTextPixelAligned (g, text, area, juce::Justification::left, false);
                                     // Checks, inside the painter, that the context's font after
                                     // the call equals the one set before it.
                                     EXPECT_EQ (g.getCurrentFont(), font);
                                 });
        const auto ellipsis =
            record (1.0f,
                    [&] (auto& g)
                    {
                        g.setFont (font);
                        drawTextPixelAligned (g, text, area, juce::Justification::left, true);
                    });

        EXPECT_EQ (whole.glyphs.size(), (size_t) text.length());
        EXPECT_LT (cut.glyphs.size(), whole.glyphs.size());
        EXPECT_GT (cut.glyphs.size(), 0u);
        ASSERT_GE (ellipsis.glyphs.size(), 3u);
        // With the ellipsis asked for, at least three glyphs are drawn and the last recorded glyph
        // number is compared with the character code of '.'.
        EXPECT_EQ (ellipsis.glyphs.back(), (int) '.');
    }

    // Empty text, zero width, negative height and an empty fitted box must each draw nothing.
    TEST_F (TextPainters, NothingIsDrawnForEmptyTextAreaOrClip)
    {
        const auto nothing = record (
            2.0f,
            [] (auto& g)
            {
                drawTextPixelAligned (g, {}, { 0.0f, 0.0f, 100.0f, 20.0f }, juce::Justification::centred,
                                      true);
                drawTextPixelAligned (g, "Text", { 0.0f, 0.0f, 0.0f, 20.0f }, juce::Justification::centred,
                                      true);
                drawTextPixelAligned (g, "Text", { 0.0f, 0.0f, 100.0f, -1.0f }, juce::Justification::centred,
                                      true);
                drawFittedTextPixelAligned (g, "Text", {}, juce::Justification::centred, 1);
                // The clip is given in logical units, so at scale 2 it covers 100 × 100 device
                // pixels. Areas starting at 60, 60 map to 120, 120, wholly outside the clip.
                g.reduceClipRegion (0, 0, 50, 50);
                drawTextPixelAligned (g, "Text", { 60.0f, 60.0f, 100.0f, 20.0f },
                                      juce::Justification::centred, true);
                drawFittedTextPixelAligned (g, "Text", { 60, 60, 100, 20 }, juce::Justification::centred, 1);
            });
        EXPECT_TRUE (nothing.glyphs.empty());
        EXPECT_TRUE (test::inkBounds (nothing.image).isEmpty());
    }

    TEST_F (TextPainters, ValueWithoutUnitIsCentredAloneAndTheUnitFollowsAGap)
    {
        const juce::Rectangle<float> area (40.0f, 20.0f, 120.0f, 40.0f);
        const auto alone =
            record (1.0f, [&] (auto& g)
                    { drawValueWithUnit (g, area, "12.5", 16.0f, {}, 1.0f, false, juce::Colours::white); });
        // Measures ink with inkBounds at a threshold of 40. It allows 1.5 px horizontally and 2.5
        // px vertically around the area's centre.
        const auto ink = test::inkBounds (alone.image, 40);
        EXPECT_NEAR ((float) ink.getCentreX(), area.getCentreX(), 1.5f);
        EXPECT_NEAR ((float) ink.getCentreY(), area.getCentreY(), 2.5f);

        // Measures the value with valueFont (16, 3), so this expectation holds only while the
        // painter uses that same face for the value.
        const auto valueFace = valueFont (16.0f, 3);
        const auto vw = std::ceil (valueFace.getStringWidthFloat ("12.5"));
        const auto withUnit =
            record (1.0f, [&] (auto& g)
                    { drawValueWithUnit (g, area, "12.5", 16.0f, "dB", 1.0f, true, juce::Colours::white); });
        // "12.5" gives four glyph origins and "dB" gives two, so index 4 is the unit's first
        // glyph.
        ASSERT_EQ (withUnit.origins.size(), 6u);
        // With a unit and the flag set, the value starts at the area's left edge. The unit then
        // follows at the rounded-up value width plus a 3 px gap.
        EXPECT_FLOAT_EQ (withUnit.origins[4].x, area.getX() + vw + 3.0f)
            << "the unit starts 3 px after the value";
        EXPECT_FLOAT_EQ (withUnit.origins[4].y, withUnit.origins[0].y) << "one baseline";
    }
} // namespace
} // namespace tamber
