/*
 * Saves the parameters as plain values in a snapshot tree and applies such trees back. Applying
 * first builds one optional normalised target per parameter, from defaults, then the snapshot,
 * then the auto-release rule. It then sets each target once, in its own change gesture, skipping
 * moves below minimumMove. Every entry point uses the same list from snapshotParameters, so
 * targets and parameters line up by position.
 */
#include "processor/Snapshot.h"

#include "processor/AutoRelease.h"
#include "processor/StateIds.h"

#include <cmath>

namespace tamber
{
namespace
{
    // Normalised moves smaller than this are not sent to the host.
    constexpr float minimumMove = 1.0e-7f;

    using Parameters = std::vector<juce::RangedAudioParameter*>;

    /** Normalised target per parameter position; empty means the parameter stays as it is. */
    using Targets = std::vector<std::optional<float>>;

    // Linear search by paramID. It returns -1 when the ID is absent, and every caller treats that
    // as "skip".
    int indexOf (const Parameters& parameters, const juce::String& id)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i]->paramID == id)
                return (int) i;

        return -1;
    }

    // The default is converted to plain and back so that it lands on a value the parameter's range
    // can hold, rather than the raw normalised default.
    float normalisedDefault (const juce::RangedAudioParameter& parameter)
    {
        return parameter.convertTo0to1 (parameter.convertFrom0to1 (parameter.getDefaultValue()));
    }

    // A parameter already within minimumMove of its target sends the host no gesture at all.
    void setInOneGesture (juce::RangedAudioParameter& parameter, float target)
    {
        if (std::abs (target - parameter.getValue()) < minimumMove)
            return;

        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (target);
        parameter.endChangeGesture();
    }

    // Replaces targets with snapshot values, converted from plain to normalised. Kept IDs, unknown
    // IDs and children without a finite value leave the existing target (a default or none) in
    // place. When a child's ID appears twice, the later child wins.
    void addSnapshotTargets (const Parameters& parameters, const juce::ValueTree& snapshot,
                             const juce::StringArray& keptIds, Targets& targets)
    {
        for (const auto& child : snapshot)
        {
            const auto id = child[StateIds::id].toString();
            const auto index = indexOf (parameters, id);

            if (index < 0 || keptIds.contains (id))
                continue;

            if (const auto plain = readPlainValue (child))
                targets[(size_t) index] = parameters[(size_t) index]->convertTo0to1 (*plain);
        }
    }

    // Must run after the other targets are set, since the rule compares the final auto-release and
    // release values. A parameter without a target counts at its current value. When the rule
    // fires, release is targeted at the start of its range, so it still moves only once.
    void addAutoReleaseTarget (const Parameters& parameters, Targets& targets)
    {
        const auto release = indexOf (parameters, AutoRelease::releaseId);
        const auto autoRelease = indexOf (parameters, AutoRelease::autoReleaseId);

        if (release < 0 || autoRelease < 0)
            return;

        const auto finalValue = [&] (int index)
        { return targets[(size_t) index].value_or (parameters[(size_t) index]->getValue()); };

        if (AutoRelease::movesReleaseToMinimum (finalValue (autoRelease), finalValue (release)))
        {
            const auto& releaseParameter = *parameters[(size_t) release];
            targets[(size_t) release] =
                releaseParameter.convertTo0to1 (releaseParameter.getNormalisableRange().start);
        }
    }

    // Each parameter jumps straight to its final target, never to an intermediate default.
    void applyTargets (const Parameters& parameters, const Targets& targets)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (targets[i].has_value())
                setInOneGesture (*parameters[i], *targets[i]);
    }
} // namespace

std::vector<juce::RangedAudioParameter*> snapshotParameters (const juce::AudioProcessorValueTreeState& apvts)
{
    Parameters result;

    for (auto* parameter : apvts.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->paramID != kBypassId)
                result.push_back (ranged);

    return result;
}

juce::ValueTree captureSnapshot (const juce::AudioProcessorValueTreeState& apvts)
{
    juce::ValueTree snapshot (StateIds::snapshot);
    const auto parameters = snapshotParameters (apvts);
    const auto releaseIndex = indexOf (parameters, AutoRelease::releaseId);

    for (const auto* parameter : parameters)
    {
        auto plain = (double) parameter->convertFrom0to1 (parameter->getValue());

        // Auto-release is saved as AutoRelease::storedFor the current normalised release, not as
        // its own value.
        if (parameter->paramID == AutoRelease::autoReleaseId && releaseIndex >= 0)
            plain = AutoRelease::storedFor (parameters[(size_t) releaseIndex]->getValue());

        juce::ValueTree child (StateIds::param);
        child.setProperty (StateIds::id, parameter->paramID, nullptr);
        child.setProperty (StateIds::value, plain, nullptr);
        snapshot.appendChild (child, nullptr);
    }

    return snapshot;
}

void applySnapshot (juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& snapshot)
{
    const auto parameters = snapshotParameters (apvts);
    Targets targets (parameters.size());
    addSnapshotTargets (parameters, snapshot, {}, targets);
    addAutoReleaseTarget (parameters, targets);
    applyTargets (parameters, targets);
}

void resetToDefaults (juce::AudioProcessorValueTreeState& apvts)
{
    for (auto* parameter : snapshotParameters (apvts))
        setInOneGesture (*parameter, normalisedDefault (*parameter));
}

void applySnapshotOverDefaults (juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& snapshot,
                                const juce::StringArray& keptIds)
{
    const auto parameters = snapshotParameters (apvts);
    Targets targets (parameters.size());

    // Defaults go in first for every parameter that is not kept, and the snapshot then overrides
    // them. A snapshot with no usable children therefore resets the parameters that are not kept.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (! keptIds.contains (parameters[i]->paramID))
            targets[i] = normalisedDefault (*parameters[i]);

    addSnapshotTargets (parameters, snapshot, keptIds, targets);
    addAutoReleaseTarget (parameters, targets);
    applyTargets (parameters, targets);
}

std::optional<float> readPlainValue (const juce::ValueTree& param)
{
    if (! param.hasProperty (StateIds::value))
        return {};

    const auto plain = (float) (double) param[StateIds::value];

    // NaN and infinite stored values are rejected rather than passed to convertTo0to1.
    if (! std::isfinite (plain))
        return {};

    return plain;
}
} // namespace tamber
