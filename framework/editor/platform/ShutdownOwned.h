#pragma once

#include <juce_events/juce_events.h>

namespace tamber
{
/** A process-wide Value, made on first use and deleted by JUCE's shutdown, so that it never
    outlives JUCE (a function-local static would be destroyed at module unload, after JUCE). Made
    again when asked for after a shutdown. Message thread only. */
template <typename Value>
class ShutdownOwned final : public juce::DeletedAtShutdown
{
public:
    static Value& get()
    {
        if (instance == nullptr)
            instance = new ShutdownOwned();
        return instance->value;
    }

    static Value* getIfCreated() { return instance != nullptr ? &instance->value : nullptr; }

    ~ShutdownOwned() override { instance = nullptr; }

private:
    ShutdownOwned() = default;

    Value value;
    static inline ShutdownOwned* instance = nullptr;
};
} // namespace tamber
