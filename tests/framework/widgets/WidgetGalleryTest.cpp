// One picture of the widget kit per skin, written to <build>/test-output/editor for a person to look at.
#include "editor/paint/Colours.h"
#include "editor/paint/Icons.h"
#include "editor/paint/Skins.h"
#include "widgets/ChoiceAttachment.h"
#include "widgets/GlassDropdown.h"
#include "widgets/IconButton.h"
#include "widgets/Knob.h"
#include "widgets/PearlKey.h"
#include "widgets/SegmentSwitch.h"
#include "widgets/ToggleChip.h"

#include "TestImages.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // One accent for every skin's picture; the test puts defaultAccent back at the end.
    const Accent galleryAccent { juce::Colour (0xff3ad6c4), juce::Colour (0xff4a7dff),
                                 juce::Colours::transparentBlack, juce::Colour (0xff222222) };

    // A hooked arrow in a box about 20 units wide: a chevron from (9, 7) through (5, 11) to (9,
    // 15), a shaft to (15, 11), and a curve down to (20, 16). The undo and redo buttons both use
    // it.
    juce::Path undoIcon()
    {
        juce::Path p;
        p.startNewSubPath (9.0f, 7.0f);
        p.lineTo (5.0f, 11.0f);
        p.lineTo (9.0f, 15.0f);
        p.startNewSubPath (5.0f, 11.0f);
        p.lineTo (15.0f, 11.0f);
        p.quadraticTo (20.0f, 11.0f, 20.0f, 16.0f);
        return p;
    }

    // Shows one of each widget at fixed bounds in 620 x 330. The bound widgets share the
    // compressor's parameters and undo manager, so values the host set before construction appear
    // in the picture. The constructor reads currentPalette, so a gallery must be built after
    // applySkin.
    class WidgetGallery final : public juce::Component
    {
    public:
        explicit WidgetGallery (test::Compressor& c)
            : compressor (c)
        {
            setSize (620, 330);
            const std::tuple<const char*, const char*, Knob::Style, Knob::Size> knobSpecs[] = {
                { "b1_threshold", "Thresh", Knob::Style::unipolar, Knob::Size::large },
                { "b1_ratio", "Ratio", Knob::Style::unipolar, Knob::Size::medium },
                { "b1_attack", "Attack", Knob::Style::unipolar, Knob::Size::medium },
                { "b1_gain", "Gain", Knob::Style::bipolar, Knob::Size::small },
                { "output", "Output", Knob::Style::bipolar, Knob::Size::medium },
            };
            auto x = 10;
            // The knobs sit 84 px apart from x = 10, at 10, 94, 178, 262 and 346, each 76 wide.
            for (const auto& [id, label, style, knobSize] : knobSpecs)
            {
                auto& knob = *knobs.emplace_back (
                    std::make_unique<Knob> (compressor.parameter (id), compressor.undo(), label, style));
                knob.size = knobSize;
                add (knob, { x, 10, 76, 130 });
                x += 84;
            }
            // The fifth knob ("output") is disabled so that the disabled look appears too.
            knobs[4]->setEnabled (false);
            // compactKnob is a member and is constructed for every skin, but it is added and shown
            // only on the black skin.
            if (currentPalette().skin == static_cast<int> (Skin::black))
            {
                compactKnob.compact = true;
                add (compactKnob, { 440, 20, 64, 22 });
            }

            bypass.redWhenOn = true;
            bypass.showIcon = true;
            bypass.icon = powerIcon();
            add (bypass, { 10, 160, 100, 26 });
            // The chip is toggled, then stepped through 60 frames at times 0 to 59/60 before it is
            // painted.
            delta.toggle();
            for (int frame = 0; frame < 60; ++frame)
                delta.advanceFrame (frame / 60.0);
            add (delta, { 120, 160, 80, 26 });
            add (match, { 210, 160, 80, 26 });

            // Redo is lit and undo is inactive, so both button states appear side by side.
            redo.lit = true;
            undo.active = false;
            add (undo, { 300, 160, 28, 28 });
            add (redo, { 334, 160, 28, 28 });
            add (save, { 368, 160, 28, 28 });

            // slope has no attachment, so its text comes from this lambda.
            slope.text = [] { return juce::String ("24 dB/oct"); };
            detection.icon = [] { return powerIcon(); };
            add (phase, { 10, 210, 120, 26 });
            add (slope, { 140, 210, 110, 26 });
            add (detection, { 260, 210, 140, 26 });

            bands.setSelected (2);
            sidechain.setSelected (1);
            add (bands, { 10, 260, 130, 26 });
            add (sidechain, { 150, 260, 70, 26 });
            add (link, { 230, 260, 50, 26 });

            // soloKey reports itself on; bypassKey keeps its default.
            soloKey.isOn = [] { return true; };
            add (soloKey, { 300, 256, 34, 34 });
            add (bypassKey, { 340, 256, 34, 34 });
        }

        void paint (juce::Graphics& g) override
        {
            const auto& p = currentPalette();
            // The black skin fills with nearBlack instead of the palette's editor background.
            g.fillAll (p.skin == static_cast<int> (Skin::black) ? colours::nearBlack : p.editorBackground);
        }

    private:
        void add (juce::Component& c, juce::Rectangle<int> bounds)
        {
            c.setBounds (bounds);
            addAndMakeVisible (c);
        }

        // Declared before every widget member, so the default initialisers below can already use
        // it. The compressor must outlive the gallery.
        test::Compressor& compressor;
        std::vector<std::unique_ptr<Knob>> knobs;
        Knob compactKnob { compressor.parameter ("mix"), compressor.undo(), "Mix", Knob::Style::unipolar };
        ToggleChip bypass { "Bypass", &compressor.parameter ("bypass"), compressor.undo() };
        ToggleChip delta { "Delta" }, match { "Match" };
        IconButton undo { undoIcon(), "Undo" }, redo { undoIcon(), "Redo" }, save { emblemIcon(), "Save" };
        vesk::GlassDropdown phase, slope, detection;
        // The attachments are declared after the dropdowns they bind, so they are built after them
        // and destroyed before them.
        vesk::ChoiceAttachment phaseAttachment { phase, compressor.choice ("phaseMode"), compressor.undo() };
        vesk::ChoiceAttachment detectionAttachment { detection, compressor.choice ("detection"),
                                                     compressor.undo() };
        vesk::SegmentSwitch bands { { "1", "2", "3", "4" }, "Band" };
        vesk::SegmentSwitch sidechain { { "OFF", "ON" }, "External sidechain" };
        vesk::SegmentSwitch link { { "LINK" }, "Link" };
        vesk::PearlKey soloKey { powerIcon(), "Solo" }, bypassKey { powerIcon(), "Bypass band" };
    };

    TEST (WidgetGallery, OnePicturePerSkin)
    {
        test::Compressor compressor;
        // Set before any gallery exists, so the bypass chip shows on and the b1 gain knob shows 6.
        compressor.hostSets ("bypass", 1.0f);
        compressor.hostSets ("b1_gain", 6.0f);

        const std::pair<Skin, const char*> skins[] = { { Skin::instrument, "instrument" },
                                                       { Skin::studio, "studio" },
                                                       { Skin::black, "black" } };
        for (const auto& [skin, name] : skins)
        {
            SCOPED_TRACE (name);
            applySkin (skin, galleryAccent);
            // A new gallery for each skin, because its layout and colours come from the palette at
            // construction.
            WidgetGallery gallery (compressor);
            for (const auto scale : { 1.0f, 2.0f })
            {
                const auto image = test::snapshot (gallery, scale);
                const auto file = test::savePng (image, juce::String ("widgets-gallery-") + name +
                                                            (scale > 1.0f ? "@2x.png" : ".png"));
                EXPECT_TRUE (file.existsAsFile());
                // The snapshot scales with the factor: 620 px wide at 1x and 1240 px at 2x.
                EXPECT_EQ (image.getWidth(), juce::roundToInt (620 * scale));
            }
        }
        // Puts back the black skin with the default accent for whatever runs after in this
        // process.
        applySkin (Skin::black, defaultAccent());
    }
} // namespace
} // namespace tamber
