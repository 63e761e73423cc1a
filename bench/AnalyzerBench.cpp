// The spectrum analyzer's per-frame costs on the message thread: both readers' frame (drain, at most one
// transform, the curve) at 48, 96 and 192 kHz per speed, and the display's paint at scales 1 and 2.
// The paint needs a display: run it under xvfb-run.

#include "BenchSupport.h"
#include "editor/analyzer/AnalyzerSettings.h"
#include "editor/analyzer/SpectrumAnalyzer.h"

#include "BareXServer.h"
#include "PeerInput.h"

#include <random>

namespace
{
// Builds a two-channel buffer of Gaussian noise with standard deviation 0.1; a given seed always
// gives the same samples, and seeds 1 and 2 give the two readers different inputs.
juce::AudioBuffer<float> noiseBlock (int samples, unsigned seed)
{
    std::mt19937 random (seed);
    std::normal_distribution<float> normal (0.0f, 0.1f);
    juce::AudioBuffer<float> block (2, samples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            block.setSample (c, i, normal (random));
    return block;
}

// Each iteration is one display frame for both readers: one frame's worth of samples is pushed
// into each fifo, then each reader reads a frame.
void readers (benchmark::State& state)
{
    const auto fs = (double) state.range (0);
    const auto speed = (int) state.range (1);
    tamber::AnalyzerFifo pre, post;
    pre.sampleRate = post.sampleRate = fs;
    tamber::AnalyzerReader preReader (&pre), postReader (&post);
    const auto settings = tamber::SpeedSettings::forSpeed (speed, 4.5f);
    // One 60 Hz frame's worth of samples: at 48 kHz that is 800, at 192 kHz 3200.
    const auto preBlock = noiseBlock ((int) (fs / 60.0), 1), postBlock = noiseBlock ((int) (fs / 60.0), 2);

    const auto frame = [&]
    {
        pre.push (preBlock);
        post.push (postBlock);
        auto changed = preReader.readFrame (20.0f, 20000.0f, 436, 1.0f / 60.0f, settings);
        // The reader call comes before "|| changed" so that it always runs; written the other way
        // round, short-circuiting would skip the post reader whenever the pre reader reported a
        // change.
        changed = postReader.readFrame (20.0f, 20000.0f, 436, 1.0f / 60.0f, settings) || changed;
        benchmark::DoNotOptimize (changed);
    };
    // Sixty untimed frames, one second of display, fill both readers before the timing starts.
    for (int f = 0; f < 60; ++f)
        frame();

    for (auto _ : state)
        frame();

    reportFrameCost (state);
}

// Times one paint of the analyzer, shown in a window and fed for sixty frames of 48 kHz noise
// beforehand, into an image at the given scale.
void paint (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    tamber::resetAnalyzerSettings();

    tamber::AnalyzerFifo pre, post;
    pre.sampleRate = post.sampleRate = 48000.0;
    juce::Component window;
    window.setBounds (0, 0, 872, 556);
    tamber::SpectrumAnalyzer analyzer (&pre, &post);
    window.addAndMakeVisible (analyzer);
    analyzer.setBounds (window.getLocalBounds());
    tamber::test::OnDesktop shown (window);

    // Both curves alive, the hover line shown: everything the display draws.
    analyzer.setHoverX (400.0f);
    const auto preBlock = noiseBlock (800, 1), postBlock = noiseBlock (800, 2);
    // The clock starts a second ahead of now and advances exactly 1/60 s per call, so onFrame sees
    // a steady 60 Hz clock however fast the loop runs.
    auto time = juce::Time::getMillisecondCounterHiRes() * 0.001 + 1.0;
    for (int f = 0; f < 60; ++f)
    {
        pre.push (preBlock);
        post.push (postBlock);
        analyzer.onFrame (time += 1.0 / 60.0);
    }

    // The image is the window's size times the scale, cleared to transparent: at scale 2 it is
    // 1744 by 1112 pixels.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (872.0f * scale),
                       juce::roundToInt (556.0f * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        // The transform maps the component's own coordinates onto the larger image, so scale 2
        // draws every pixel twice over in each direction.
        g.addTransform (juce::AffineTransform::scale (scale));
        analyzer.paintEntireComponent (g, false);
    }

    reportFrameCost (state);
}
} // namespace

// The product gives nine runs: three rates times three speeds.
BENCHMARK (readers)
    ->ArgNames ({ "fs", "speed" })
    ->ArgsProduct ({ { 48000, 96000, 192000 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (paint)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

// Initialize runs first so that it takes the benchmark's own flags out of argv, and the X server
// is prepared before the GUI initialiser connects to it.
int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    tamber::test::prepareBareXServer();
    const juce::ScopedJuceInitialiser_GUI gui;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
