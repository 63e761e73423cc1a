#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace tamber
{
/** Keeps every parameter of a processor finite, whichever way a value arrives: the host's edit
    controller, the process call's parameter changes or JUCE's setValue. A NaN leaves the parameter
    at its last finite value (its default if it never had another); an infinity sets the range's
    end, as JUCE's VST3 client limits infinities to 0..1 before the plug-in sees them on most paths.
    The value the parameter kept is then told to its listeners, the host among them, from the
    message thread (which looks for refused values a few times a second, so that the audio thread
    posts nothing), so that everyone reads what the parameter holds.

    A float parameter refuses a NaN as it stores it: its range maps NaN to the current value. Bool
    and choice parameters store what JUCE hands them (a choice rounds NaN to its first choice), so
    the guard sets them back at once, before the parameter tree and the processor hear of the
    change; a block that reads them in between reads false or the first choice, never a NaN.

    Built after the parameters, destroyed before them. */
class ParameterGuard : private juce::AudioProcessorParameter::Listener, private juce::Timer
{
public:
    explicit ParameterGuard (juce::AudioProcessor& processor);
    ~ParameterGuard() override;

    ParameterGuard (const ParameterGuard&) = delete;
    ParameterGuard& operator= (const ParameterGuard&) = delete;

private:
    struct Watched
    {
        juce::AudioProcessorParameter& parameter;
        const bool refusesNaN; // a float parameter, whose range keeps NaN out
        std::atomic<float> lastFinite;
        std::atomic<bool> refused { false };
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    std::vector<std::unique_ptr<Watched>> watched; // by parameter index
    std::atomic<bool> anyRefused { false };
};
} // namespace tamber
