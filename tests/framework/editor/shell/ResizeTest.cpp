// Resizing the editor: host resizes are letterboxed, then brought back to the design aspect once
// the user lets go; the corner keeps the aspect; the window reopens at the last scale.
#include "ShellTestSupport.h"

#include "processor/StateIds.h"

namespace tamber::test
{
namespace
{
    using Size = juce::Point<int>;

    // Records every resize of the component, in order, and ignores plain moves. It unregisters
    // itself in its destructor, so it must not outlive the component.
    class SizeRecorder final : private juce::ComponentListener
    {
    public:
        explicit SizeRecorder (juce::Component& c)
            : component (c)
        {
            component.addComponentListener (this);
        }
        ~SizeRecorder() override { component.removeComponentListener (this); }

        juce::Array<Size> sizes;

    private:
        void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
        {
            // Records the size after the change, so each entry is the size the component was
            // given.
            if (wasResized)
                sizes.add ({ c.getWidth(), c.getHeight() });
        }

        juce::Component& component;
    };

    class Resize : public ShellTest
    {
    protected:
        Size size() const { return { editor->getWidth(), editor->getHeight() }; }
        // The property is read through double because the state stores the scale as a var.
        float storedScale() const { return (float) (double) processor->apvts.state[StateIds::uiScale]; }
    };

    TEST_F (Resize, TheSavedScaleSetsTheOpeningSizeWithinItsLimits)
    {
        struct Case
        {
            juce::var saved;
            Size expected;
            float stored;
        };
        // The saved scale is clamped to between 0.6 and 3.0, and the clamped value is written
        // back. For example, 0.5 opens at 0.6 times 960 x 640, which is 576 x 384, and 4.0 opens
        // at 3.0, which is 2880 x 1920. A missing value or a string gives 1.0, and 1.25 is kept
        // and gives 1200 x 800.
        const Case cases[] = { { 0.5, { 576, 384 }, 0.6f },
                               { 4.0, { 2880, 1920 }, 3.0f },
                               { {}, { 960, 640 }, 1.0f },
                               { 1.25, { 1200, 800 }, 1.25f },
                               { "nan", { 960, 640 }, 1.0f } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.saved.toString());
            // A void case removes the property, to test a state that never had a scale rather than
            // one holding an empty value.
            if (c.saved.isVoid())
                processor->apvts.state.removeProperty (StateIds::uiScale, nullptr);
            else
                processor->apvts.state.setProperty (StateIds::uiScale, c.saved, nullptr);

            // Each case opens a fresh editor, because the saved scale only sets the size at
            // opening.
            open();
            EXPECT_EQ (size(), c.expected);
            EXPECT_FLOAT_EQ (storedScale(), c.stored);
            close();
        }
    }

    TEST_F (Resize, AHostResizeIsLetterboxedThenCorrectedOnceNoButtonIsDown)
    {
        open();
        paintOnce();
        EXPECT_FLOAT_EQ (editor->product.lastScale, 1.0f);

        // With the hooked mouse state reporting a button down, the editor treats the host resize
        // as a live drag and defers its correction.
        buttonDown = true;
        frame->followsEditor = true;
        frame->setSize (1200, 700);
        EXPECT_EQ (size(), Size (1200, 700));
        // Letterboxing fits the content to the smaller ratio: min(1200/960 = 1.25, 700/640 =
        // 1.09375) = 1.09375. The content is then 1050 wide, centred with (1200 - 1050) / 2 = 75
        // on each side, and exactly 700 high.
        EXPECT_EQ (editor->content.getTransform(),
                   juce::AffineTransform::scale (1.09375f).translated (75.0f, 0.0f));
        EXPECT_FLOAT_EQ (storedScale(), 1.09375f);
        EXPECT_TRUE (editor->liveResize);

        // While live, painters keep the scale frozen at the start.
        const auto paints = editor->product.paints;
        editor->product.repaint();
        ASSERT_TRUE (pumpUntil ([&] { return editor->product.paints > paints; }));
        EXPECT_FLOAT_EQ (editor->product.lastScale, 1.0f);

        // No correction while a button is down: past the 180 ms check, which must do nothing.
        ASSERT_TRUE (pumpUntilTimersHaveRun (180));
        EXPECT_EQ (size(), Size (1200, 700));

        // The width changed more (0.25 against 0.09375): the editor asks for 1200 x 800.
        SizeRecorder asked (*editor);
        // Releasing the button lets the next check correct the size.
        buttonDown = false;
        ASSERT_TRUE (pumpUntil ([&] { return ! asked.sizes.isEmpty(); }));
        EXPECT_EQ (asked.sizes.getFirst(), Size (1200, 800));

        // The host followed: accepted, and repainted at the final scale (while live, painters saw 1).
        EXPECT_TRUE (pumpUntil ([&] { return ! editor->liveResize; }));
        EXPECT_EQ (size(), Size (1200, 800));
        // Waits on the painted scale, because the final repaint can come after live resize has
        // ended.
        EXPECT_TRUE (pumpUntil ([&] { return editor->product.lastScale == 1.25f; }));
        EXPECT_EQ (editor->content.getTransform(), juce::AffineTransform::scale (1.25f));

        // The only engine of the Linux peer stays in force.
        ASSERT_NE (editor->getPeer(), nullptr);
        // The peer must keep the software renderer as its only and current engine after the
        // resize.
        EXPECT_EQ (editor->getPeer()->getAvailableRenderingEngines(),
                   juce::StringArray ("Software Renderer"));
        EXPECT_EQ (editor->getPeer()->getCurrentRenderingEngine(), 0);
    }

    TEST_F (Resize, AHostThatKeepsItsSizeHasItAdopted)
    {
        open();
        paintOnce();
        frame->followsEditor = false;
        // This frame ignores the editor's request, so the correction is asked for but the host
        // keeps 1200 x 700.
        frame->setSize (1200, 700);

        SizeRecorder sizes (*editor);
        EXPECT_TRUE (
            pumpUntil ([&] { return sizes.sizes.contains (Size (1200, 800)) && ! editor->liveResize; }))
            << "the correction was asked for";
        // The editor ends at the host's size and keeps the letterboxed scale of 1.09375 as final.
        EXPECT_EQ (size(), Size (1200, 700));
        EXPECT_FALSE (editor->liveResize);
        EXPECT_FLOAT_EQ (storedScale(), 1.09375f);
    }

    TEST_F (Resize, SizesWithinTheAspectToleranceAreKept)
    {
        open();
        paintOnce();
        // 962 is two units wider than 640 high gives at 1.5, which is within the tolerance, so no
        // correction is asked for and the size stands.
        frame->setSize (962, 640);
        EXPECT_TRUE (pumpUntil ([&] { return ! editor->liveResize; }));
        EXPECT_EQ (size(), Size (962, 640));
    }

    TEST_F (Resize, HostSizesBeyondTheLimitsAreBroughtWithinThemAndNeverStored)
    {
        struct Case
        {
            Size host, expected;
            float stored;
            bool painted, hostFollows;
        };
        // Out-of-range sizes clamp to the nearest limit. 9600 x 6400 and 96 x 64 give 3.0 and 0.6.
        // 4000 x 2000 fits at min(4.17, 3.125), which is above 3.0 and so also gives 3.0. The last
        // case has a host that keeps 9600 x 6400.
        const Case cases[] = { { { 9600, 6400 }, { 2880, 1920 }, 3.0f, true, true },
                               { { 96, 64 }, { 576, 384 }, 0.6f, true, true },
                               { { 9600, 6400 }, { 2880, 1920 }, 3.0f, false, true },
                               { { 4000, 2000 }, { 2880, 1920 }, 3.0f, true, true },
                               { { 9600, 6400 }, { 9600, 6400 }, 3.0f, true, false } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.host.x) + " x " + juce::String (c.host.y) +
                          (c.painted ? "" : ", unpainted") + (c.hostFollows ? "" : ", kept by the host"));
            // Opened on screen, so the very large host sizes are painted only where the screen
            // shows them.
            open (Skin::black, true);
            if (c.painted)
                paintOnce();
            frame->followsEditor = c.hostFollows;

            frame->setSize (c.host.x, c.host.y);
            // Checked right after the host resize: even before any correction, the stored scale is
            // already within the limits.
            EXPECT_FLOAT_EQ (storedScale(), c.stored);

            if (c.hostFollows)
            {
                // Once the host has taken the corrected size, there is nothing left to wait for.
                EXPECT_TRUE (pumpUntil ([&] { return size() == c.expected; })) << size().toString();
                EXPECT_FALSE (editor->liveResize) << "final as soon as the host follows";
            }
            // Both the fixture's stored property and the processor's own getter must agree on the
            // clamped scale.
            EXPECT_TRUE (pumpUntil ([&] { return size() == c.expected && ! editor->liveResize; }))
                << size().toString();
            EXPECT_FLOAT_EQ (storedScale(), c.stored);
            EXPECT_FLOAT_EQ (processor->getUiScale(), c.stored);

            // Kept beyond the limits, the content stays at the largest scale, centred.
            if (! c.hostFollows)
            {
                // The content stays at scale 3.0, centred in the kept size: (9600 - 2880) / 2 =
                // 3360 across and (6400 - 1920) / 2 = 2240 down.
                EXPECT_EQ (editor->content.getTransform(),
                           juce::AffineTransform::scale (3.0f).translated ((float) (c.host.x - 2880) / 2.0f,
                                                                           (float) (c.host.y - 1920) / 2.0f));
            }
            close();
        }
    }

    TEST_F (Resize, AParentMoreThanTwoUnitsOffIsNudgedOnce)
    {
        open();
        // The frame neither resizes the editor nor follows it, so only the editor's own reaction
        // to its parent's size is recorded.
        frame->resizesEditor = false;
        frame->followsEditor = false;

        SizeRecorder sizes (*editor);
        frame->setSize (962, 640);
        ASSERT_TRUE (pumpUntilTimersHaveRun (250)); // past the 250 ms check, which must do nothing
        EXPECT_TRUE (sizes.sizes.isEmpty());

        frame->setSize (963, 640);
        // At 963, three units off, the editor changes its size once and back, to 960 x 641 and
        // then 960 x 640.
        EXPECT_TRUE (pumpUntil ([&] { return sizes.sizes.size() >= 2; }));
        EXPECT_EQ (sizes.sizes, juce::Array<Size> ({ Size (960, 641), Size (960, 640) }));

        sizes.sizes.clear();
        // Calling the handler again with the parent at the same 963 x 640 must not repeat the
        // change.
        editor->parentSizeChanged();
        ASSERT_TRUE (pumpUntilTimersHaveRun (250)); // past the check, which must do nothing
        EXPECT_TRUE (sizes.sizes.isEmpty()) << "not again while the parent keeps that size";
    }

    TEST_F (Resize, AZeroSizeKeepsTheScaleAndTheContentTransform)
    {
        processor->apvts.state.setProperty (StateIds::uiScale, 1.5, nullptr);
        open();
        const auto transform = editor->content.getTransform();
        // A zero size, or a zero height, must not change the stored scale or the content
        // transform.
        editor->setSize (0, 0);
        EXPECT_FLOAT_EQ (storedScale(), 1.5f);
        EXPECT_EQ (editor->content.getTransform(), transform);
        editor->setSize (960, 0);
        EXPECT_FLOAT_EQ (storedScale(), 1.5f);

        // 1440 x 960 is 1.5 times the design size, so reopening at 1440 x 960 shows the size comes
        // from the stored scale.
        editor->setSize (1440, 960);
        close();
        open();
        EXPECT_EQ (size(), Size (1440, 960)) << "reopens at the last scale";
    }

    TEST_F (Resize, TheCornerKeepsTheAspectAndAHostOnlyTheLimits)
    {
        open();
        auto& constrainer = editor->constrainer;
        // The fixed aspect ratio is 960 / 640 = 1.5. The limits are 0.6 and 3.0 times the design
        // size.
        EXPECT_DOUBLE_EQ (constrainer.getFixedAspectRatio(), 1.5);
        EXPECT_EQ (constrainer.getMinimumWidth(), 576);
        EXPECT_EQ (constrainer.getMinimumHeight(), 384);
        EXPECT_EQ (constrainer.getMaximumWidth(), 2880);
        EXPECT_EQ (constrainer.getMaximumHeight(), 1920);

        juce::Rectangle<int> host (0, 0, 1200, 700);
        // Host checks apply only the limits, so 1200 x 700 passes unchanged even though it is off
        // the aspect.
        constrainer.checkBounds (host, { 0, 0, 960, 640 }, {}, false, false, true, true);
        EXPECT_EQ (host, juce::Rectangle<int> (0, 0, 1200, 700));
        juce::Rectangle<int> tiny (0, 0, 100, 3000);
        constrainer.checkBounds (tiny, { 0, 0, 960, 640 }, {}, false, false, true, true);
        // Each side is clamped on its own: the width of 100 goes up to 576 and the height of 3000
        // goes down to 1920, whatever the aspect.
        EXPECT_EQ (tiny, juce::Rectangle<int> (0, 0, 576, 1920));
        EXPECT_DOUBLE_EQ (constrainer.getFixedAspectRatio(), 1.5) << "restored after a host check";

        // Dragging the corner through the window's peer.
        ASSERT_NE (editor->resizableCorner, nullptr);
        // The corner is dragged through peer input, so the constrainer here applies the aspect.
        const auto corner = centreOf (*editor->resizableCorner);
        input->press (corner);
        input->drag (corner + juce::Point<float> (240.0f, 40.0f));
        // Dragging by (240, 40) would break the aspect, but the corner keeps it near 1.5 while
        // widening the editor.
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1.5, 0.01);
        EXPECT_GT (editor->getWidth(), 960);
        input->release (corner + juce::Point<float> (240.0f, 40.0f));
    }
} // namespace
} // namespace tamber::test
