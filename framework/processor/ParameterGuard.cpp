#include "processor/ParameterGuard.h"

#include "processor/StateIds.h"

#include <cmath>

namespace tamber
{
namespace
{
    /** The normalised value that the range maps back to exactly `plain`, when one lies within a few
        steps of the range's own inverse (a log range's pow and log, or even a linear range's
        rounding, are a last bit apart); else that inverse. The range rises with its normalised
        value, so the search goes one way and stops once it has passed `plain`. */
    float exactNormalised (const juce::NormalisableRange<float>& range, float plain)
    {
        const auto inverse = range.convertTo0to1 (plain);
        if (! std::isfinite (plain) || ! std::isfinite (inverse))
            return inverse;

        const auto back = [&range] (float t) { return range.snapToLegalValue (range.convertFrom0to1 (t)); };
        const auto firstBack = back (inverse);
        if (firstBack == plain)
            return inverse;

        const auto upwards = firstBack < plain;
        auto t = inverse;
        for (int step = 0; step < 8; ++step)
        {
            t = std::nextafter (t, upwards ? 1.0f : 0.0f);
            const auto b = back (t);
            if (b == plain)
                return t;
            if (upwards ? b > plain : b < plain)
                break;
        }
        return inverse;
    }

    /** The range again, but NaN as a normalised value gives the parameter's current value, and a plain
        value the range gives normalises to a value that gives it again, so that it survives every
        round trip unchanged. The conversions are otherwise JUCE's range's own; its step and skew stay
        for what hosts are told. */
    void guardRange (juce::AudioParameterFloat& parameter)
    {
        const auto original = parameter.range;
        juce::NormalisableRange<float> guarded (
            original.start, original.end,
            [original, &parameter] (float, float, float t)
            { return std::isnan (t) ? parameter.get() : original.convertFrom0to1 (t); },
            [original] (float, float, float v) { return exactNormalised (original, v); },
            [original] (float, float, float v) { return original.snapToLegalValue (v); });
        guarded.interval = original.interval;
        guarded.skew = original.skew;
        guarded.symmetricSkew = original.symmetricSkew;
        parameter.range = guarded;
    }
} // namespace

ParameterGuard::ParameterGuard (juce::AudioProcessorValueTreeState& tree)
{
    for (auto* parameter : tree.processor.getParameters())
    {
        const auto index = (size_t) parameter->getParameterIndex();
        if (index >= watched.size())
            watched.resize (index + 1);

        auto* f = dynamic_cast<juce::AudioParameterFloat*> (parameter);
        if (f != nullptr)
            guardRange (*f);

        watched[index].reset (new Watched { *parameter, f != nullptr, parameter->getValue() });
        parameter->addListener (this);
    }

    // The tree took its values through the ranges as they were: the parameter now takes a value its
    // guarded range gives, and the tree that value, so that the two agree to the last bit.
    for (auto* parameter : tree.processor.getParameters())
    {
        const auto* f = dynamic_cast<juce::AudioParameterFloat*> (parameter);
        auto child =
            f != nullptr ? tree.state.getChildWithProperty (StateIds::id, f->paramID) : juce::ValueTree();
        if (! child.isValid())
            continue;

        parameter->setValueNotifyingHost (parameter->getValue());
        child.setProperty (StateIds::value, f->convertFrom0to1 (parameter->getValue()), nullptr);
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
