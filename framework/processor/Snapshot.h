#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

namespace tamber
{
/** The parameters a snapshot holds: every ranged parameter except "bypass", in parameter order. */
std::vector<juce::RangedAudioParameter*> snapshotParameters (const juce::AudioProcessorValueTreeState& apvts);

/** The plain values of every parameter except "bypass", as a "SNAPSHOT" tree with one
    "PARAM" {"id", "value"} child per parameter, in parameter order. */
juce::ValueTree captureSnapshot (const juce::AudioProcessorValueTreeState& apvts);

/** Sets the parameters a snapshot names, each in one change gesture and only when it moves.
    Unknown IDs, "bypass" and children without a finite "value" are skipped. */
void applySnapshot (juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& snapshot);

/** Sets every parameter except "bypass" to its default, one change gesture each. */
void resetToDefaults (juce::AudioProcessorValueTreeState& apvts);

/** Sets every parameter except "bypass" and the kept IDs to its value in the snapshot, or to
    its default where the snapshot has no usable value. Each parameter moves at most once,
    straight to its final value, so that no block in between runs a state the snapshot does not
    ask for. An invalid snapshot resets to defaults. */
void applySnapshotOverDefaults (juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& snapshot,
                                const juce::StringArray& keptIds = {});

/** A snapshot child's "value" as a plain value; nothing when it is missing or not finite. */
std::optional<float> readPlainValue (const juce::ValueTree& param);
} // namespace tamber
