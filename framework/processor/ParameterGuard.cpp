#include "processor/ParameterGuard.h"

#include <cmath>

namespace tamber
{
namespace
{
    /** The range again, but NaN as a normalised value gives the parameter's current value. The
        conversions are JUCE's range's own; its step and skew stay for what hosts are told. */
    void refuseNaN (juce::AudioParameterFloat& parameter)
    {
        const auto original = parameter.range;
        juce::NormalisableRange<float> guarded (
            original.start, original.end,
            [original, &parameter] (float, float, float t)
            { return std::isnan (t) ? parameter.get() : original.convertFrom0to1 (t); },
            [original] (float, float, float v) { return original.convertTo0to1 (v); },
            [original] (float, float, float v) { return original.snapToLegalValue (v); });
        guarded.interval = original.interval;
        guarded.skew = original.skew;
        guarded.symmetricSkew = original.symmetricSkew;
        parameter.range = guarded;
    }
} // namespace

ParameterGuard::ParameterGuard (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto index = (size_t) parameter->getParameterIndex();
        if (index >= watched.size())
            watched.resize (index + 1);

        auto* f = dynamic_cast<juce::AudioParameterFloat*> (parameter);
        if (f != nullptr)
            refuseNaN (*f);

        watched[index].reset (new Watched { *parameter, f != nullptr, parameter->getValue() });
        parameter->addListener (this);
    }
    startTimer (100);
}

ParameterGuard::~ParameterGuard()
{
    stopTimer();
    for (auto& w : watched)
        if (w != nullptr)
            w->parameter.removeListener (this);
}

void ParameterGuard::parameterValueChanged (int parameterIndex, float newValue)
{
    if (parameterIndex < 0 || (size_t) parameterIndex >= watched.size() ||
        watched[(size_t) parameterIndex] == nullptr)
        return;

    auto& w = *watched[(size_t) parameterIndex];

    if (! std::isfinite (newValue))
    {
        // Told later, from the message thread: JUCE's client ignores what a parameter reports while
        // the host's own change is being applied, and the audio thread may not post a message.
        w.refused.store (true);
        anyRefused.store (true);
    }

    if (w.refusesNaN)
        return;

    // The value given, not the one stored: another thread may have stored a NaN meanwhile.
    if (! std::isnan (newValue))
        w.lastFinite.store (juce::jlimit (0.0f, 1.0f, newValue), std::memory_order_relaxed);

    // A choice parameter rounds NaN to its first choice, a bool one stores whatever it is given.
    const auto stored = w.parameter.getValue();
    if (std::isnan (newValue) || ! std::isfinite (stored))
        if (const auto last = w.lastFinite.load (std::memory_order_relaxed); stored != last)
            w.parameter.setValueNotifyingHost (last);
}

void ParameterGuard::timerCallback()
{
    if (! anyRefused.exchange (false))
        return;
    for (auto& w : watched)
        if (w != nullptr && w->refused.exchange (false))
            w->parameter.sendValueChangedMessageToListeners (w->parameter.getValue());
}
} // namespace tamber
