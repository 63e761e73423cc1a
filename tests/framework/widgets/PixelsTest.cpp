// What the dials and chips draw, at editor scales 1 and 2.
#include "editor/paint/Shadows.h"
#include "editor/paint/Skins.h"
#include "widgets/Knob.h"
#include "widgets/KnobDials.h"
#include "widgets/ToggleChip.h"

#include "TestImages.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamber
{
namespace
{
    using test::colourDistance;

    // Every pixel test runs at editor scales 1 and 2.
    constexpr float scales[] = { 1.0f, 2.0f };

    /** The pixel under a point given in units. */
    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p, float scale)
    {
        // Unit coordinates are scaled and floored to the image pixel that holds the point.
        return image.getPixelAt ((int) std::floor (p.x * scale), (int) std::floor (p.y * scale));
    }

    juce::Point<float> towards (juce::Point<float> c, float degrees, float distance)
    {
        const auto a = juce::degreesToRadians (degrees);
        // Angles are clockwise from straight up with y pointing down: 0° is up, 90° is right, and
        // -135° is lower left.
        return c + juce::Point<float> (std::sin (a), -std::cos (a)) * distance;
    }

    struct Pixels : testing::Test
    {
        // Tests change the skin themselves; the black skin is put back afterwards so later tests
        // start from it.
        void TearDown() override { applySkin (Skin::black, defaultAccent()); }

        /** A knob of the size under the skin, its displayed value settled at the normalised value. */
        std::unique_ptr<Knob> knobAt (const juce::String& id, float normalised, Knob::Style style,
                                      juce::Rectangle<int> size, Knob::Size knobSize = Knob::Size::medium)
        {
            auto& p = compressor.parameter (id);
            // The host sets the plain value for the normalised one before the knob exists, so the
            // new knob starts at that value.
            compressor.hostSets (id, p.convertFrom0to1 (normalised));
            auto knob = std::make_unique<Knob> (p, compressor.undo(), "Knob", style);
            knob->size = knobSize;
            knob->setBounds (size);
            return knob;
        }

        test::Compressor compressor;
    };

    TEST_F (Pixels, BlackDialPointsLowerLeftAtTheMinimumAndLowerRightAtTheMaximum)
    {
        applySkin (Skin::black, defaultAccent());
        const juce::Point<float> c (40.0f, 40.0f);
        const auto r = 20.0f;
        for (const auto scale : scales)
        {
            // Each row gives the value, the angle the pointer should be at, and the opposite
            // angle. Values below 0 and NaN point like 0; values above 1 point like 1.
            for (const auto& [value, pointer, away] : { std::tuple { 0.0f, -135.0f, 135.0f },
                                                        { -1.0f, -135.0f, 135.0f },
                                                        { 1.0f, 135.0f, -135.0f },
                                                        { 2.0f, 135.0f, -135.0f },
                                                        { std::nanf (""), -135.0f, 135.0f } })
            {
                const auto image = test::render (80, 80, scale,
                                                 [&, v = value] (juce::Graphics& g)
                                                 { paintVeskDial (g, c, r, v, true, 0.0f); });
                // Sampled at 0.6 of the radius: dark and opaque along the pointer, bright on the
                // other side.
                const auto on = pixelAt (image, towards (c, pointer, 0.6f * r), scale);
                const auto off = pixelAt (image, towards (c, away, 0.6f * r), scale);
                EXPECT_LT (on.getBrightness(), 0.25f) << "value " << value << " at scale " << scale;
                EXPECT_GT (off.getBrightness(), 0.6f) << "value " << value << " at scale " << scale;
                EXPECT_EQ (on.getAlpha(), 255);
            }
        }
    }

    TEST_F (Pixels, BlackDialLandsOnPhysicalPixels)
    {
        applySkin (Skin::black, defaultAccent());
        const auto draw = [] (float scale, juce::Point<float> c, float r)
        {
            return test::render (90, 90, scale,
                                 [=] (juce::Graphics& g) { paintVeskDial (g, c, r, 0.3f, true, 0.0f); });
        };

        // Scale 2 snaps the centre and radius to the nearest half pixel, so a small offset draws
        // the same, but a half-unit move draws differently.
        EXPECT_TRUE (
            test::samePixels (draw (2.0f, { 45.3f, 44.8f }, 20.2f), draw (2.0f, { 45.5f, 45.0f }, 20.0f)))
            << "at scale 2, centre and radius move to the nearest half pixel";
        EXPECT_FALSE (
            test::samePixels (draw (2.0f, { 45.5f, 45.0f }, 20.0f), draw (2.0f, { 45.0f, 45.0f }, 20.0f)));
        EXPECT_TRUE (
            test::samePixels (draw (1.0f, { 45.3f, 44.8f }, 20.2f), draw (1.0f, { 45.0f, 45.0f }, 20.0f)))
            << "at scale 1, to the nearest whole pixel";

        // The first draw fills the shadow cache for this size; the repeat and the shifted draw
        // must not add to it. At scale 1, whole-unit centres have the same phase.
        draw (1.0f, { 45.0f, 45.0f }, 17.0f);
        const auto cached = shadowCacheSize();
        draw (1.0f, { 45.0f, 45.0f }, 17.0f);
        draw (1.0f, { 55.0f, 35.0f }, 17.0f);
        EXPECT_EQ (shadowCacheSize(), cached) << "the soft shadow is rendered once per size and phase";
    }

    TEST_F (Pixels, BlackKnobShowsItsFocusRingOnlyWithTheFocus)
    {
        applySkin (Skin::black, defaultAccent());
        test::TestWindow window;
        auto knob = knobAt ("b1_gain", 0.5f, Knob::Style::bipolar, { 0, 0, 64, 106 });
        window.add (*knob, { 20, 20, 64, 106 });
        const auto centre = knob->getDialArea().getCentre().translated (0.0f, -1.0f);
        // A point on the top of the focus ring, measured from the dial's centre, which sits one
        // unit above the centre of the dial area.
        const auto ringTop =
            centre.translated (0.0f, -(knob->getDialArea().getWidth() / 2.0f / 1.45f + 3.5f));

        for (const auto scale : scales)
        {
            const auto plain = test::snapshot (*knob, scale);
            knob->grabKeyboardFocus();
            ASSERT_TRUE (knob->hasKeyboardFocus (false));
            const auto focused = test::snapshot (*knob, scale);
            // Focus is given away so the next scale starts with an unfocused knob.
            knob->giveAwayKeyboardFocus();

            EXPECT_GT (colourDistance (pixelAt (plain, ringTop, scale), pixelAt (focused, ringTop, scale)),
                       60)
                << "scale " << scale;
            EXPECT_GT (pixelAt (focused, ringTop, scale).getBrightness(), 0.5f);
            // 40 units to the right of the centre, the picture does not change with the focus.
            const auto elsewhere = centre.translated (40.0f, 0.0f);
            EXPECT_EQ (pixelAt (plain, elsewhere, scale), pixelAt (focused, elsewhere, scale));
        }
    }

    TEST_F (Pixels, InstrumentDialLightsTheDotsUpToTheValue)
    {
        const Accent accent { juce::Colour (0xff3ad6c4), juce::Colour (0xff4a7dff),
                              juce::Colours::transparentBlack, juce::Colour (0xff222222) };
        applySkin (Skin::instrument, accent);
        const auto& p = currentPalette();
        auto knob = knobAt ("b1_gain", 0.47f, Knob::Style::unipolar, { 0, 0, 100, 140 }, Knob::Size::large);
        const auto area = knob->getDialArea();
        ASSERT_EQ (area.getWidth(), 100.0f);

        const auto off = p.textQuaternary.interpolatedWith (p.textSecondary, 0.18f);
        const auto lit = p.strongAccent().darker (0.2f);
        // Dot k sits at 27k - 135 degrees, so dots 0 to 10 span -135° to 135°. Every fifth dot is
        // larger, and each dot's edge sits half a unit inside the 100-wide dial area.
        const auto dot = [&] (int k)
        {
            const auto z = k % 5 == 0 ? 3.4f : 2.6f;
            return towards (area.getCentre(), 27.0f * (float) k - 135.0f, 50.0f - z / 2.0f - 0.5f);
        };

        const auto image = test::snapshot (*knob, 2.0f);
        test::savePng (image, "widgets-instrument-dial.png");
        // At 0.47, dot 4 (0.4) is inside the value, dot 5 (0.5) is 0.03 past it and partly lit,
        // and dot 6 is off.
        EXPECT_LT (colourDistance (pixelAt (image, dot (4), 2.0f), lit), 12) << "inside the value: lit";
        EXPECT_LT (colourDistance (pixelAt (image, dot (5), 2.0f), off.interpolatedWith (lit, 0.4f)), 12)
            << "0.03 outside: lit to 0.4";
        EXPECT_LT (colourDistance (pixelAt (image, dot (6), 2.0f), off), 12) << "beyond: off";
    }

    TEST_F (Pixels, StudioDialDrawsNoArcForABipolarKnobAtItsCentre)
    {
        applySkin (Skin::studio, defaultAccent());
        for (const auto scale : scales)
        {
            auto bipolar = knobAt ("b1_gain", 0.5f, Knob::Style::bipolar, { 0, 0, 80, 116 });
            auto unipolar = knobAt ("b1_gain", 0.5f, Knob::Style::unipolar, { 0, 0, 80, 116 });
            const auto area = bipolar->getDialArea();
            // At -90° (the 9 o'clock side), 0.86 of the radius out: on a unipolar arc from the
            // minimum to the middle, but empty for a bipolar knob at its centre.
            const auto onArc = towards (area.getCentre(), -90.0f, 0.86f * area.getWidth() / 2.0f);

            const auto withArc = pixelAt (test::snapshot (*unipolar, scale), onArc, scale);
            const auto centred = pixelAt (test::snapshot (*bipolar, scale), onArc, scale);
            EXPECT_GT (colourDistance (withArc, centred), 80) << "scale " << scale;
            // Over black, the bipolar pixel stays dark, so at most the faint track is drawn there.
            EXPECT_LT (juce::Colours::black.overlaidWith (centred).getBrightness(), 0.25f)
                << "only the faint track";
        }
    }

    TEST_F (Pixels, BypassChipIsDarkWhenOffAndRedTintedWhenOn)
    {
        applySkin (Skin::black, defaultAccent());
        const juce::Point<float> inside (9.0f, 7.0f);
        for (const auto scale : scales)
        {
            // A new chip is built after each change of the parameter, so it starts in that
            // parameter's state.
            compressor.hostSets ("bypass", 0.0f);
            {
                ToggleChip chip ("Bypass", &compressor.parameter ("bypass"), compressor.undo());
                chip.redWhenOn = true;
                chip.setSize (90, 26);
                EXPECT_EQ (pixelAt (test::snapshot (chip, scale), inside, scale), juce::Colour (0xff17171c));
            }
            compressor.hostSets ("bypass", 1.0f);
            {
                ToggleChip chip ("Bypass", &compressor.parameter ("bypass"), compressor.undo());
                chip.redWhenOn = true;
                chip.setSize (90, 26);
                const auto image = test::snapshot (chip, scale);
                EXPECT_LE (colourDistance (pixelAt (image, inside, scale), juce::Colour (60, 36, 43)), 2);
                // Only the scale-2 picture of the chip when on is saved.
                if (scale == 2.0f)
                    test::savePng (image, "widgets-bypass-chip-on.png");
            }
        }
    }
} // namespace
} // namespace tamber
