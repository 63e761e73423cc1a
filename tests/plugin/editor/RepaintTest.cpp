// What display frames repaint while audio runs, in a window that paints only what was asked to repaint:
// the picture they leave is the one a paint of the whole window gives.
#include "editor/OstrelEditor.h"
#include "editor/analyzer/AnalyzerSettings.h"
#include "engine/OstrelProcessor.h"
#include "widgets/FinishChoice.h"

#include "MessageLoop.h"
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

        /** How the window as frames left it differs from a fresh paint: the largest channel difference,
            and where the differing pixels lie. */
        struct Difference
        {
            int largest = 0;
            juce::Rectangle<int> where;
        };

        Difference differenceFromAFreshPaint()
        {
            const auto fresh = window->paintAll();
            const juce::Image::BitmapData a (fresh, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b (window->getImage(), juce::Image::BitmapData::readOnly);
            Difference d;
            for (int y = 0; y < a.height; ++y)
            {
                const auto* p = a.getLinePointer (y);
                const auto* q = b.getLinePointer (y);
                for (int x = 0; x < a.width * a.pixelStride; ++x)
                {
                    const auto c = std::abs ((int) p[x] - (int) q[x]);
                    if (c == 0)
                        continue;
                    d.largest = juce::jmax (d.largest, c);
                    const juce::Rectangle<int> pixel (x / a.pixelStride, y, 1, 1);
                    d.where = d.where.isEmpty() ? pixel : d.where.getUnion (pixel);
                }
            }
            return d;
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
        // JUCE's software renderer does not paint a shape cut by a clip's rectangles quite as it paints it
        // whole: its edge tables stop a 256th of a pixel short of their right edge, and scale coverage by
        // 255/256 in every row an excluded rectangle crosses. Where several translucent layers meet at a
        // rectangle's edge that adds up to a few steps in a channel; a stale picture differs by far more.
        const auto scale = GetParam();
        const auto allowed = 4;
        const auto check = [&] (const char* what)
        {
            for (int f = 0; f < 30; ++f)
            {
                frame();
                if (f % 3 == 2)
                {
                    const auto d = differenceFromAFreshPaint();
                    ASSERT_LE (d.largest, allowed)
                        << what << " at " << scale << ", frame " << f << ", in " << d.where.toString();
                }
            }
        };

        check ("audio starting");
        check ("audio running");
        tamber::setAnalyzerShowMode (1);
        check ("the output's curve alone");
        tamber::setAnalyzerShowMode (0);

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
        const auto d = differenceFromAFreshPaint();
        EXPECT_LE (d.largest, allowed) << "the tone stopping at " << scale << ", in " << d.where.toString();
    }

    INSTANTIATE_TEST_SUITE_P (Scales, RepaintTest, ::testing::Values (1.0f, 2.0f, 1.5f));

    using RestoreRepaintTest = RepaintTest;

    TEST_P (RestoreRepaintTest, AHostRestoreOfTheOtherFinishRepaintsAllThatShowsIt)
    {
        const auto scale = GetParam();
        for (int f = 0; f < 10; ++f)
            frame();

        // A state saved by another instance, the same but for the finish, restored while the editor
        // is open and audio runs: the host's set-state call, on the message thread.
        for (const auto finish : { false, true })
        {
            OstrelProcessor other;
            other.apvts.state.setProperty (tamber::vesk::veskFinish, finish, nullptr);
            juce::MemoryBlock saved;
            other.getStateInformation (saved);
            processor.setStateInformation (saved.getData(), (int) saved.getSize());
            ASSERT_EQ (tamber::vesk::getFinish (processor.apvts.state),
                       finish ? tamber::vesk::Finish::purple : tamber::vesk::Finish::black);

            ASSERT_TRUE (tamber::test::pumpPostedMessages());
            for (int f = 0; f < 6; ++f)
            {
                frame();
                const auto d = differenceFromAFreshPaint();
                ASSERT_LE (d.largest, 4) << (finish ? "purple" : "black") << " at " << scale << ", frame "
                                         << f << ", in " << d.where.toString();
            }
        }
    }

    INSTANTIATE_TEST_SUITE_P (Scales, RestoreRepaintTest, ::testing::Values (1.0f, 1.25f, 2.0f));
} // namespace
} // namespace ostrel::test
