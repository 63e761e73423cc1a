/*
 * Runs image renders on a small pool of worker threads and lets any thread collect each result
 * through a shared state. The state holds the render, its outcome and the begun and done flags. A
 * begun flag set under the mutex means each render runs exactly once, on a worker or on whichever
 * thread asks first. Other callers wait on the condition variable until the render is done.
 */
#include "editor/platform/BackgroundRenders.h"

#include "editor/platform/ShutdownOwned.h"

#include <condition_variable>
#include <exception>
#include <mutex>

namespace tamber
{
struct PreparedImage::State
{
    std::mutex mutex;
    std::condition_variable finished;
    bool begun = false, done = false;
    Render render;
    juce::Image image;
    std::exception_ptr error;

    /** Runs the render unless another thread has begun it; true if this thread ran it. */
    bool runIfNotBegun()
    {
        Render taken;
        {
            const std::scoped_lock lock (mutex);
            if (begun)
                return false;
            begun = true;
            // The render is moved out under the lock and run outside it, so waiters and other
            // threads are not blocked on the mutex for the whole render.
            taken = std::move (render);
        }

        juce::Image result;
        std::exception_ptr failure;
        try
        {
            result = taken();
        }
        catch (...)
        {
            // A render that throws still marks the state done. The exception is kept and rethrown
            // to every caller of get.
            failure = std::current_exception();
        }

        {
            const std::scoped_lock lock (mutex);
            image = std::move (result);
            error = failure;
            done = true;
        }
        finished.notify_all();
        return true;
    }
};

PreparedImage::PreparedImage (std::shared_ptr<State> s)
    : state (std::move (s))
{
}

PreparedImage PreparedImage::of (juce::Image image)
{
    auto s = std::make_shared<State>();
    // Already begun and done, so get returns the image at once without running anything.
    s->begun = s->done = true;
    s->image = std::move (image);
    return PreparedImage (std::move (s));
}

juce::Image PreparedImage::get() const
{
    jassert (state != nullptr);
    state->runIfNotBegun();

    std::unique_lock lock (state->mutex);
    // The predicate covers spurious wakeups and a render that finished before the wait began.
    state->finished.wait (lock, [this] { return state->done; });
    if (state->error != nullptr)
        std::rethrow_exception (state->error);
    return state->image;
}

namespace
{
    // Pool size is the CPU count minus one, kept between 1 and 4: 8 CPUs give 4 threads, 2 CPUs
    // give 1.
    struct Workers
    {
        // A few: an editor has only a few large images to render ahead, and the host needs the rest.
        juce::ThreadPool pool { juce::jlimit (1, 4, juce::SystemStats::getNumCpus() - 1) };
    };
} // namespace

PreparedImage BackgroundRenders::start (PreparedImage::Render render)
{
    auto state = std::make_shared<PreparedImage::State>();
    state->render = std::move (render);
    // The job holds its own share of the state, so the state outlives a PreparedImage dropped
    // before the job runs.
    ShutdownOwned<Workers>::get().pool.addJob ([state] { state->runIfNotBegun(); });
    return PreparedImage (std::move (state));
}
} // namespace tamber
