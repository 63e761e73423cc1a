// What display frames repaint while audio runs, in a window that paints only what was asked to repaint:
// the picture they leave is the one a paint of the whole window gives.
#include "editor/AnalyzerSettings.h"
#include "editor/OstrelEditor.h"
#include "engine/OstrelProcessor.h"

#include "OffscreenWindow.h"
#include "PeerInput.h"

#include <gtest/gtest.h>

#include <random>

namespace ostrel::test
{
namespace
{
    /** The editor at a scale in an offscreen window, its processor fed with noise and a bass tone. */
    class RepaintTest : public ::testing::TestWithParam<float>
    {
    protected:
        void SetUp() override
        {
            processor.prepareToPlay (48000.0, 400);
            editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
            ASSERT_NE (editor, nullptr);
            const auto scale = GetParam();
            editor->setSize (juce::roundToInt (960.0f * scale), juce::roundToInt (640.0f * scale));
            window = std::make_unique<tamber::test::OffscreenWindow> (*editor);
        }

        void TearDown() override
        {
            window.reset();
            processor.editorBeingDeleted (editor.get());
            editor.reset();
            tamber::resetAnalyzerSettings();
        }

        /** One display frame: a frame's worth of audio, the frame callbacks, then the paint of what they
            asked to repaint. Returns that area. */
        juce::RectangleList<int> frame (float toneGain = 0.5f)
        {
            juce::AudioBuffer<float> buffer (4, 400);
            juce::MidiBuffer midi;
            for (int block = 0; block < 2; ++block)
            {
                buffer.clear();
                for (int s = 0; s < 400; ++s, ++sample)
                {
                    const auto tone = toneGain * std::sin (2.0f * juce::MathConstants<float>::pi * 60.0f *
                                                           (float) sample / 48000.0f);
                    buffer.setSample (0, s, tone + noise (random));
                    buffer.setSample (1, s, tone + noise (random));
                }
                processor.processBlock (buffer, midi);
            }
            time += 1.0 / 60.0;
            editor->screen.updateMeters (time);
            editor->screen.analyzer.onFrame (time);
            editor->outputStrip.updateMeter (time);
            return window->paintPending();
        }

        /** The largest channel difference between the window as frames left it and a fresh paint. */
        int differenceFromAFreshPaint()
        {
            const auto fresh = window->paintAll();
            const auto& shown = window->getImage();
            auto most = 0;
            for (int y = 0; y < fresh.getHeight(); ++y)
                for (int x = 0; x < fresh.getWidth(); ++x)
                {
                    const auto a = fresh.getPixelAt (x, y), b = shown.getPixelAt (x, y);
                    for (const auto d :
                         { a.getRed() - b.getRed(), a.getGreen() - b.getGreen(), a.getBlue() - b.getBlue() })
                        most = juce::jmax (most, std::abs (d));
                }
            return most;
        }

        OstrelProcessor processor;
        std::unique_ptr<OstrelEditor> editor;
        std::unique_ptr<tamber::test::OffscreenWindow> window;
        std::mt19937 random { 11 };
        std::normal_distribution<float> noise { 0.0f, 0.05f };
        long long sample = 0;
        double time = 1000.0;
    };

    TEST_P (RepaintTest, FramesLeaveThePictureAWholePaintGives)
    {
        // Between whole device pixels JUCE's own coverage of thin shapes cut by a clip's edge can differ
        // by one step from an uncut paint, so at fractional scales that much is allowed.
        const auto scale = GetParam();
        const auto allowed = scale == std::floor (scale) ? 0 : 1;
        const auto check = [&] (const char* what)
        {
            for (int f = 0; f < 30; ++f)
                frame();
            EXPECT_LE (differenceFromAFreshPaint(), allowed) << what << " at " << scale;
        };

        check ("audio starting");
        check ("audio running");

        editor->screen.analyzer.setHoverX (300.0f);
        check ("the peak-hold line fading in");
        editor->screen.analyzer.setHoverX (std::nullopt);

        processor.bandParams[1].solo->setValueNotifyingHost (1.0f);
        check ("a band soloed");
        processor.bandParams[1].solo->setValueNotifyingHost (0.0f);
        processor.bandParams[2].bypass->setValueNotifyingHost (1.0f);
        check ("a band bypassed");

        tamber::setAnalyzerShowMode (2);
        check ("the input's curve alone");
        tamber::setAnalyzerShowMode (0);

        for (int f = 0; f < 30; ++f)
            frame (0.0f);
        EXPECT_LE (differenceFromAFreshPaint(), allowed) << "the tone stopping at " << scale;
    }

    INSTANTIATE_TEST_SUITE_P (Scales, RepaintTest, ::testing::Values (1.0f, 2.0f, 1.5f));
} // namespace
} // namespace ostrel::test
