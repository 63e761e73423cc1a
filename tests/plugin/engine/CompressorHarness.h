#pragma once

#include "BlockProcessing.h"
#include "engine/CrossoverBank.h"
#include "engine/OstrelProcessor.h"

#include <functional>
#include <thread>

namespace ostrel::test
{
/** An in-process compressor, prepared like a host prepares it, fed block by block through the
    framework's processBlock. Parameters are set in plain values; set() runs on the calling (message)
    thread, setFromAudioThread() on another thread, as host automation arrives. */
struct Compressor
{
    struct Options
    {
        double rate = 48000.0;
        int block = 512;
        bool key = false;  // a stereo "Sidechain" bus
        bool mono = false; // a mono main bus
    };

    Compressor()
        : Compressor (Options {})
    {
    }

    explicit Compressor (Options o)
        : options (o)
    {
        juce::AudioProcessor::BusesLayout layout;
        const auto main = o.mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        layout.inputBuses.add (main);
        layout.inputBuses.add (o.key ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled());
        layout.outputBuses.add (main);
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (o.rate, o.block);
        processor.prepareToPlay (o.rate, o.block);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.apvts.getParameter (id));
        jassert (p != nullptr);
        return *p;
    }

    void set (const juce::String& id, float plain)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
    }

    /** Host automation: the framework hears of it off the message thread. */
    void setFromAudioThread (const juce::String& id, float plain)
    {
        std::thread ([this, id, plain] { set (id, plain); }).join();
    }

    /** Ratio 1 in every band: no band compresses. */
    void setNeutral()
    {
        for (int band = 0; band < numBands; ++band)
            set (bandParameterId (band, "ratio"), 1.0f);
    }

    void setAllBands (const char* part, float plain)
    {
        for (int band = 0; band < numBands; ++band)
            set (bandParameterId (band, part), plain);
    }

    /** Processes `main` (and `key` on the side-chain bus) in blocks of the prepared size, or of
        `blockSize`; returns the main output. beforeBlock(start) runs before each block. */
    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& main,
                                      const juce::AudioBuffer<float>* key = nullptr,
                                      const std::function<void (int)>& beforeBlock = {}, int blockSize = 0)
    {
        return tamber::test::processInBlocks (processor, main, key, blockSize > 0 ? blockSize : options.block,
                                              beforeBlock);
    }

    Options options;
    OstrelProcessor processor;
    juce::MidiBuffer midi;
};

/** A two-channel signal of numSamples from f(channel, sample). */
template <typename Fn>
juce::AudioBuffer<float> makeSignal (int numSamples, Fn&& f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, f (c, i));
    return buffer;
}

inline juce::AudioBuffer<float> noise (int numSamples, float amplitude = 0.5f, int seed = 1)
{
    juce::Random random (seed);
    return makeSignal (numSamples, [&] (int, int) { return amplitude * (2.0f * random.nextFloat() - 1.0f); });
}

inline juce::AudioBuffer<float> sineWave (int numSamples, double frequency, double rate, float amplitude)
{
    return makeSignal (numSamples, [=] (int, int i)
                       { return amplitude * (float) std::sin (6.283185307179586 * frequency * i / rate); });
}

/** The sum of the four bands of a crossover bank at (f1, f2, f3): the all-pass response the
    Crossover mode gives with neutral bands. */
inline juce::AudioBuffer<float> crossoverAllPass (const juce::AudioBuffer<float>& input, float f1, float f2,
                                                  float f3, double rate,
                                                  const std::array<float, 4>& bandWeights = { 1, 1, 1, 1 })
{
    CrossoverBank bank;
    bank.setSampleRate (rate);
    bank.setFrequencies (f1, f2, f3);

    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    for (int c = 0; c < input.getNumChannels(); ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            float b[4];
            bank.splitSample (c, input.getSample (c, i), b);
            output.setSample (c, i,
                              bandWeights[0] * b[0] + bandWeights[1] * b[1] + bandWeights[2] * b[2] +
                                  bandWeights[3] * b[3]);
        }
    return output;
}

/** Largest absolute difference of two signals over [start, end) of every channel. */
inline float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                            int start = 0, int end = -1, int delayOfA = 0)
{
    if (end < 0)
        end = a.getNumSamples();

    float worst = 0.0f;
    for (int c = 0; c < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = start; i < end; ++i)
            worst = juce::jmax (worst, std::abs (a.getSample (c, i) - b.getSample (c, i - delayOfA)));
    return worst;
}

/** 20 log10 of the RMS difference of a (delayed by `delay`) and b over [start, end) relative to the RMS of b.
 */
inline double residualDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& reference,
                          int start, int end, int delay = 0)
{
    double error = 0.0, energy = 0.0;
    for (int c = 0; c < juce::jmin (output.getNumChannels(), reference.getNumChannels()); ++c)
        for (int i = start; i < end; ++i)
        {
            const auto r = (double) reference.getSample (c, i - delay);
            const auto e = (double) output.getSample (c, i) - r;
            error += e * e;
            energy += r * r;
        }
    return 10.0 * std::log10 (std::max (error, 1e-300) / energy);
}
} // namespace ostrel::test
