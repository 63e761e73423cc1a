/*
 * Hands out one look-and-feel per process through a weak_ptr guarded by a spin lock, so editors
 * share the instance while any of them holds it, and a new one is made after all have let go. The
 * shared_ptr's deleter, release, deletes the instance at once unless a desktop or modal component
 * still uses it. In that case the instance goes to a lazily created holder that polls on a timer
 * and deletes each retired instance once nothing uses it.
 */
#include "editor/shell/SharedLookAndFeel.h"

#include <algorithm>
#include <vector>

namespace tamber
{
namespace
{
    // Compares the address of each top-level desktop component's and each modal component's
    // resolved look-and-feel with the given instance.
    bool isInUse (const juce::LookAndFeel& lookAndFeel)
    {
        const auto uses = [&lookAndFeel] (juce::Component* c)
        { return c != nullptr && &c->getLookAndFeel() == &lookAndFeel; };

        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (uses (desktop.getComponent (i)))
                return true;

        if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
            for (int i = 0; i < modal->getNumModalComponents(); ++i)
                if (uses (modal->getModalComponent (i)))
                    return true;

        return false;
    }

    // Instances released by the last editor while still on screen; each is deleted once nothing uses
    // it, and any left over when JUCE shuts down.
    class RetiredLookAndFeels final : public juce::DeletedAtShutdown, private juce::Timer
    {
    public:
        static RetiredLookAndFeels& get()
        {
            // Created on the first keep; the destructor clears the pointer, so a get after
            // shutdown builds a fresh holder.
            if (instance == nullptr)
                instance = new RetiredLookAndFeels();
            return *instance;
        }

        ~RetiredLookAndFeels() override
        {
            stopTimer();
            instance = nullptr;
        }

        void keep (std::unique_ptr<LookAndFeel> lookAndFeel)
        {
            retired.push_back (std::move (lookAndFeel));
            // Each keep restarts the polling, which repeats until the list is empty.
            startTimer (keptLookAndFeelCheckMs);
        }

    private:
        RetiredLookAndFeels() = default;

        void timerCallback() override
        {
            retired.erase (std::remove_if (retired.begin(), retired.end(),
                                           [] (const auto& l) { return ! isInUse (*l); }),
                           retired.end());
            if (retired.empty())
                stopTimer();
        }

        std::vector<std::unique_ptr<LookAndFeel>> retired;
        static inline RetiredLookAndFeels* instance = nullptr;
    };

    void release (LookAndFeel* lookAndFeel)
    {
        std::unique_ptr<LookAndFeel> owned (lookAndFeel);
        // With no message manager there is no desktop to check, and the instance is deleted here
        // when owned goes out of scope.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && isInUse (*owned))
            RetiredLookAndFeels::get().keep (std::move (owned));
    }

    struct Holder
    {
        juce::SpinLock lock;
        std::weak_ptr<LookAndFeel> instance;
    };
} // namespace

std::shared_ptr<LookAndFeel> sharedLookAndFeel()
{
    static Holder holder;
    const juce::SpinLock::ScopedLockType lock (holder.lock);

    // While any editor still holds the instance, every caller gets that same instance.
    if (auto existing = holder.instance.lock())
        return existing;

    // The custom deleter routes the last release through release instead of a plain delete.
    std::shared_ptr<LookAndFeel> created (new LookAndFeel(), release);
    holder.instance = created;
    return created;
}
} // namespace tamber
