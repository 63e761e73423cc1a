#pragma once

#include "SignalSource.h"

namespace tamber::render
{
/** A stereo programme-like test signal: a kick-like thump on every beat at 120 bpm, a bass note,
    a pad and noise hats, so that every band of a multiband dynamics processor has work to do.
    Generated block by block, so that its length costs no memory. */
class TestSignal final : public SignalSource
{
public:
    TestSignal (double sampleRate, juce::int64 lengthInSamples);

    int getNumChannels() const override { return 2; }
    double getSampleRate() const override { return rate; }
    juce::int64 getLengthInSamples() const override { return length; }
    juce::String describe() const override { return "generated test signal"; }

    bool readNext (juce::AudioBuffer<float>& destination, int numSamples, juce::String& error) override;

private:
    double rate;
    juce::int64 length;
    juce::int64 position = 0;
    double kickPhase = 0.0;
    juce::Random random { 1234 };
};
} // namespace tamber::render
