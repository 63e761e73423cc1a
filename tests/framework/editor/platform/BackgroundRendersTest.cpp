/*
 * Checks BackgroundRenders::start and the PreparedImage it returns. A render still queued when
 * asked for runs on the thread that asks. Copies share one render and its exception.
 * PreparedImage::of wraps an image that is already rendered, and a default PreparedImage is not
 * valid.
 */
#include "editor/platform/BackgroundRenders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tamber
{
namespace
{
    juce::Image filled (juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, 4, 4, false);
        image.clear (image.getBounds(), colour);
        return image;
    }

    TEST (BackgroundRenders, ARenderNoWorkerHasBegunIsRunByTheThreadThatAsks)
    {
        // Every worker held by a render that waits, so the next render is still queued when it is asked
        // for: it must run on the asking thread rather than wait for a worker that never comes.
        std::promise<void> release;
        // Shared, so each of the eight held renders can wait on the same release.
        const auto released = release.get_future().share();
        std::vector<PreparedImage> holders;
        for (int i = 0; i < 8; ++i)
            holders.push_back (BackgroundRenders::start (
                [released]
                {
                    released.wait();
                    return filled (juce::Colours::black);
                }));

        std::thread::id ranOn;
        const auto queued = BackgroundRenders::start (
            [&ranOn]
            {
                ranOn = std::this_thread::get_id();
                return filled (juce::Colours::red);
            });
        const auto image = queued.get();
        EXPECT_EQ (ranOn, std::this_thread::get_id());
        EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::red);

        // Releasing the held renders lets each of them finish and return black.
        release.set_value();
        for (const auto& holder : holders)
            EXPECT_EQ (holder.get().getPixelAt (0, 0), juce::Colours::black);
    }

    TEST (BackgroundRenders, EveryCopyGetsTheOneRenderAndItsFailure)
    {
        std::atomic<int> renders { 0 };
        const auto prepared = BackgroundRenders::start (
            [&renders]
            {
                ++renders;
                return filled (juce::Colours::green);
            });
        const auto copy = prepared;
        // The copy returns the same pixel data, and the counter shows the render ran only once.
        EXPECT_EQ (prepared.get().getPixelData(), copy.get().getPixelData());
        EXPECT_EQ (renders.load(), 1);

        const auto failing =
            BackgroundRenders::start ([]() -> juce::Image { throw std::runtime_error ("no memory"); });
        // The exception is rethrown on every get, not only the first.
        EXPECT_THROW (failing.get(), std::runtime_error);
        EXPECT_THROW (failing.get(), std::runtime_error) << "the failure stays for every later ask";

        EXPECT_EQ (PreparedImage::of (filled (juce::Colours::blue)).get().getPixelAt (1, 1),
                   juce::Colours::blue);
        EXPECT_FALSE (PreparedImage().isValid());
    }
} // namespace
} // namespace tamber
