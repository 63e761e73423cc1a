#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamber::render
{
/** A stereo programme-like test signal: a kick-like thump on every beat at 120 bpm, a bass note,
    a pad and noise hats, so that every band of a multiband dynamics processor has work to do. */
juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds);
} // namespace tamber::render
