#pragma once

#include "processor/SmoothedValue.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber
{
/** Mixes the delayed dry signal and the wet signal by the 30 ms bypass ramp (1 = wet, 0 = dry),
    and hides a reset engine's start-up: after a ramped fresh start the wet signal is held silent
    for the engine's latency before the ramp moves, and while the latency is watched (the first
    65536 samples after that start) a latency growth fades the wet signal out, holds it silent for
    the rest of the growth, then ramps it in again from silence. */
class BypassMixer
{
public:
    /** Sizes the ramp for the rate and sets it to the bypass state at once; a fade-out after a
        latency growth lasts at most a quarter of crossFadeSamples. Then reset. */
    void prepare (double sampleRate, int crossFadeSamples, bool bypassed) noexcept;

    /** Ends any hold, fade-out and latency watch; the next block jumps the ramp to its target. */
    void reset() noexcept;

    /** After a pause in playback: the ramp moves from where it is set now, not by a jump; when not
        bypassed it starts again from silence. */
    void resumeFromSilence (bool bypassed) noexcept;

    /** True until the next setBypassed, when the ramp jumps to its target rather than moving. */
    bool isSettling() const noexcept { return settleBypass; }

    /** The block's bypass state: the ramp's new target (or its value, once settling). */
    void setBypassed (bool bypassed) noexcept;

    /** The wet signal is heard, or the ramp is moving toward or away from it. */
    bool isOpen() const noexcept { return bypassRamp.isSmoothing() || bypassRamp.getTargetValue() != 0.0f; }

    /** A wet block begins; after a fresh start with the ramp moving, the wet signal is held silent
        for latency samples and the latency is watched. Returns whether that happened. */
    bool startWetBlock (bool freshStart, int latency) noexcept;

    /** The engine's latency changed to `latency` during the block begun by startWetBlock. */
    void latencyChanged (bool rampedStart, int latency) noexcept;

    /** Wet samples still held silent. */
    int getMuteSamples() const noexcept { return muteSamples; }

    /** Mixes dry into wet in place for channels < numChannels, advancing the fade-out, the hold
        and the ramp, then the latency watch. */
    void process (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& wet, int numChannels,
                  int numSamples, bool bypassed) noexcept;

    /** A fully bypassed block: the latency watch and any fade-out end; a hold is kept. */
    void cancelLatencyWatch() noexcept;

    /** The dry signal is part of the output now, or will be once the engine reports `latency`. */
    bool keepsDryAudible (int latency) const noexcept;

private:
    float nextWetAmount (bool bypassed) noexcept;

    SmoothedValue<float> bypassRamp;
    int maxFadeOut = 110;
    bool settleBypass = true;
    int muteSamples = 0;
    bool latencyWatch = false;
    int samplesSinceReset = 0;
    int fadeSamples = 0, fadeLength = 0;
    int muteAfterFade = 0;
    float fadeStartGain = 0.0f;
};
} // namespace tamber
