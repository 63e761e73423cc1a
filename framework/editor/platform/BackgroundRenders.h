#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace tamber
{
/** An image being rendered by BackgroundRenders, or already there. Copies share the one render. */
class PreparedImage
{
public:
    using Render = std::function<juce::Image()>;

    PreparedImage() = default;

    /** An image already made. */
    static PreparedImage of (juce::Image image);

    /** Whether it stands for a render (false for a default-constructed one). */
    bool isValid() const noexcept { return state != nullptr; }

    /** The image: a render not yet begun is run on the calling thread, one under way is waited for. */
    juce::Image get() const;

private:
    friend class BackgroundRenders;
    struct State;
    explicit PreparedImage (std::shared_ptr<State> s);

    std::shared_ptr<State> state;
};

/** Renders images on a few worker threads, so that what an editor's first paint would render one
    after another is ready, or nearly, when it is painted. A render must touch nothing but its own
    image and values it was given (no fonts, no components, no process-wide caches); it may get other
    prepared images. Renders begin in the order they were started; one asked for before a worker took it
    is run by the thread that asks, so that no thread waits for a render that no thread runs. The workers
    are stopped by JUCE's shutdown, after the renders running then have finished.
*/
class BackgroundRenders
{
public:
    /** Starts the render. Message thread. */
    static PreparedImage start (PreparedImage::Render render);
};
} // namespace tamber
