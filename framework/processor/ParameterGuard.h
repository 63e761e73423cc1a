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

    A float parameter's range also maps every plain value it gives back to a normalised value that
    gives exactly that plain value again. The parameter tree compares the value it stores with the
    one it derives from the parameter bit for bit: a value an undo or redo set that came back a last
    bit off would be written into the tree again, as an undo step of its own that drops the redo.

    Built after the parameter tree, destroyed before it. */
class ParameterGuard : private juce::AudioProcessorParameter::Listener, private juce::Timer
{
public:
    explicit ParameterGuard (juce::AudioProcessorValueTreeState& tree);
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
