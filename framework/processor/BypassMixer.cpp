/*
 * Blends dry and wet with one wet amount per sample, taken from nextWetAmount: first any fade-out
 * that latencyChanged started, then any silent hold, then the bypass ramp. startWetBlock arms the
 * hold and the latency watch after a fresh start. While the watch runs, latencyChanged turns
 * further latency growth into a fade, a longer hold, or both, and process counts output samples
 * toward the end of the watch. setBypassed and resumeFromSilence decide, through settleBypass,
 * whether the ramp jumps to its target or moves toward it.
 */
#include "processor/BypassMixer.h"

#include "processor/RaisedCosine.h"

namespace tamber
{
namespace
{
    constexpr double rampSeconds = 0.03;
    // The watch ends once this many samples have passed since the reset; samplesSinceReset is
    // capped here, so counting never overflows.
    constexpr int latencyWatchSamples = 65536;
    // Floor for a fade-out's length, unless maxFadeOut is smaller still.
    constexpr int shortestFadeOut = 32;
} // namespace

void BypassMixer::prepare (double sampleRate, int crossFadeSamples, bool bypassed) noexcept
{
    bypassRamp.reset (sampleRate, rampSeconds);
    bypassRamp.setCurrentAndTargetValue (bypassed ? 0.0f : 1.0f);
    // Example: 441 cross-fade samples give a cap of 110; fewer than 4 give 1, so no fade length
    // below is ever zero.
    maxFadeOut = juce::jmax (1, crossFadeSamples / 4);
    reset();
}

void BypassMixer::reset() noexcept
{
    muteSamples = 0;
    latencyWatch = false;
    fadeSamples = 0;
    settleBypass = true;
}

void BypassMixer::resumeFromSilence (bool bypassed) noexcept
{
    // Clearing settleBypass makes the next setBypassed move the ramp from 0 instead of jumping, so
    // the wet signal ramps in after the pause.
    settleBypass = false;
    if (! bypassed)
        bypassRamp.setCurrentAndTargetValue (0.0f);
}

void BypassMixer::setBypassed (bool bypassed) noexcept
{
    const auto target = bypassed ? 0.0f : 1.0f;

    // The first call after reset jumps, so a prepared or reset mixer starts in its state without a
    // ramp.
    if (settleBypass)
    {
        settleBypass = false;
        bypassRamp.setCurrentAndTargetValue (target);
    }
    else
    {
        bypassRamp.setTargetValue (target);
    }
}

bool BypassMixer::startWetBlock (bool freshStart, int latency) noexcept
{
    if (! (freshStart && bypassRamp.isSmoothing()))
        return false;

    // The wet signal stays silent until the reset engine's latency has passed, then ramps in.
    muteSamples = latency;
    latencyWatch = true;
    samplesSinceReset = 0;
    fadeSamples = 0;
    return true;
}

void BypassMixer::latencyChanged (bool rampedStart, int latency) noexcept
{
    if (rampedStart)
    {
        muteSamples = latency;
        return;
    }

    // Nothing happens unless the watch runs and the new latency reaches past the samples already
    // output since the reset.
    if (! latencyWatch || latency <= samplesSinceReset)
        return;

    // Example: latency 512 reported after 200 samples leaves 312 samples of wet that must stay
    // unheard.
    const auto extra = latency - samplesSinceReset;

    // A running fade keeps its length; only the hold after it grows to cover the part of the
    // growth the fade does not.
    if (fadeSamples > 0)
    {
        muteAfterFade = juce::jmax (muteAfterFade, extra - fadeSamples);
    }
    else if (bypassRamp.getCurrentValue() <= 0.0f)
    {
        // Wet is already silent, so the hold is lengthened and never shortened.
        muteSamples = juce::jmax (muteSamples, extra);
    }
    else
    {
        const auto shortest = juce::jmin (maxFadeOut, shortestFadeOut);
        // Example with maxFadeOut 110: extra 20 gives a 32-sample fade and no hold after it; extra
        // 300 gives a 110-sample fade, then 190 held samples.
        const auto length = extra < shortest ? shortest : juce::jmin (maxFadeOut, extra);
        fadeSamples = fadeLength = length;
        // The fade starts from the ramp's current value, so the wet gain does not step.
        fadeStartGain = bypassRamp.getCurrentValue();
        muteAfterFade = juce::jmax (0, extra - length);
    }
}

float BypassMixer::nextWetAmount (bool bypassed) noexcept
{
    if (fadeSamples > 0)
    {
        const auto left = fadeSamples--;
        // left counts down from fadeLength, so the argument runs from 1/fadeLength up to 1 on the
        // fade's final sample.
        const auto amount =
            raisedCosineFall ((float) (fadeLength - left + 1) / (float) fadeLength) * fadeStartGain;

        if (fadeSamples == 0)
        {
            // Faded out: hold the rest of the latency growth, then ramp in from silence.
            muteSamples = muteAfterFade;
            // The ramp restarts at 0 toward the block's bypass state, so it moves only once the
            // hold has run out.
            bypassRamp.setCurrentAndTargetValue (0.0f);
            bypassRamp.setTargetValue (bypassed ? 0.0f : 1.0f);
        }
        return amount;
    }

    if (muteSamples > 0)
    {
        --muteSamples;
        return 0.0f;
    }

    return bypassRamp.getNextValue();
}

void BypassMixer::process (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& wet,
                           int numChannels, int numSamples, bool bypassed) noexcept
{
    // Samples are mixed only while the ramp moves or a fade runs; otherwise wet stays as the
    // caller gave it.
    if (bypassRamp.isSmoothing() || fadeSamples > 0)
    {
        const auto* const* d = dry.getArrayOfReadPointers();
        auto* const* w = wet.getArrayOfWritePointers();

        for (int s = 0; s < numSamples; ++s)
        {
            const auto amount = nextWetAmount (bypassed);

            // Linear blend: amount 0.25 gives 0.75 of dry plus 0.25 of wet.
            for (int c = 0; c < numChannels; ++c)
                w[c][s] = (1.0f - amount) * d[c][s] + amount * w[c][s];
        }
    }

    if (latencyWatch)
    {
        samplesSinceReset = juce::jmin (samplesSinceReset + numSamples, latencyWatchSamples);
        // The watch ends at the cap, but not while a fade is still running.
        if (samplesSinceReset >= latencyWatchSamples && fadeSamples <= 0)
            latencyWatch = false;
    }
}

void BypassMixer::cancelLatencyWatch() noexcept
{
    // muteSamples is left alone, so a hold already counting still silences the wet signal.
    latencyWatch = false;
    fadeSamples = 0;
}

bool BypassMixer::keepsDryAudible (int latency) const noexcept
{
    return bypassRamp.isSmoothing() || bypassRamp.getTargetValue() < 1.0f || muteSamples > 0 ||
           fadeSamples > 0 || (latencyWatch && latency > samplesSinceReset);
}
} // namespace tamber
