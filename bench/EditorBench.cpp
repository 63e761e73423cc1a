// The compressor editor's cost per display frame on the message thread, with audio running: the
// frame callbacks of the band display, its analyzer and the output strip, then the paint of what
// moves (the band display outside the plate and the strip's meter), at scales 1 and 2; and the paint
// of the whole window, the worst case of a frame (opening, resizing). The audio that feeds the meters
// and the analyzer is processed outside the timing. Run under xvfb-run.

#include "BenchSupport.h"
#include "editor/OstrelEditor.h"
#include "engine/OstrelProcessor.h"

#include "BareXServer.h"
#include "OffscreenWindow.h"

#include <map>
#include <random>

namespace
{
/** The plug-in with its editor open at the scale in a window whose peer paints into memory, fed with
    noise and a bass tone. */
struct OpenEditor
{
    explicit OpenEditor (float scale)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        editor.reset (dynamic_cast<ostrel::OstrelEditor*> (processor.createEditor()));
        editor->setSize (juce::roundToInt ((float) ostrel::OstrelEditor::baseWidth * scale),
                         juce::roundToInt ((float) ostrel::OstrelEditor::baseHeight * scale));
        window.emplace (*editor);
        for (int f = 0; f < 60; ++f)
        {
            frame();
            window->paintPending();
        }

        // Every cached image rendered before anything is timed.
        editor->repaint();
        window->paintPending();
    }

    ~OpenEditor()
    {
        window.reset();
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    /** One display frame's worth of audio through the processor. */
    void process()
    {
        juce::AudioBuffer<float> buffer (4, blockSize);
        juce::MidiBuffer midi;
        for (int i = 0; i < 2; ++i)
        {
            buffer.clear();
            for (int s = 0; s < blockSize; ++s, ++sample)
            {
                const auto tone = 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 60.0f *
                                                   (float) sample / (float) sampleRate);
                buffer.setSample (0, s, tone + noise (random));
                buffer.setSample (1, s, tone + noise (random));
            }
            processor.processBlock (buffer, midi);
        }
    }

    /** The frame callbacks that display refreshes run, one frame later. */
    void frameCallbacks()
    {
        time += 1.0 / 60.0;
        editor->screen.updateMeters (time);
        editor->screen.analyzer.onFrame (time);
        editor->outputStrip.updateMeter (time);
    }

    void frame()
    {
        process();
        frameCallbacks();
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 400;
    ostrel::OstrelProcessor processor;
    std::unique_ptr<ostrel::OstrelEditor> editor;
    std::optional<tamber::test::OffscreenWindow> window;
    std::mt19937 random { 7 };
    std::normal_distribution<float> noise { 0.0f, 0.05f };
    long long sample = 0;
    double time = juce::Time::getMillisecondCounterHiRes() * 0.001 + 1.0;
};

/** One open editor per scale for the whole run, so that what it renders once is not timed again. */
std::map<int, std::unique_ptr<OpenEditor>> openEditors;

OpenEditor& openEditor (int scale)
{
    auto& open = openEditors[scale];
    if (open == nullptr)
        open = std::make_unique<OpenEditor> ((float) scale);
    return *open;
}

/** What a display frame repaints while audio runs, in the editor's coordinates: the band display
    less the part the plate hides (its analyzer's curves move on every frame) and the strip's meter. */
juce::RectangleList<int> areaThatCanMove (const ostrel::OstrelEditor& editor)
{
    const auto& analyzer = editor.screen.analyzer;
    juce::RectangleList<int> area (analyzer.getLocalBounds());
    area.subtract (analyzer.coveredArea);

    juce::RectangleList<int> inEditor;
    for (const auto& r : area)
        inEditor.add (editor.getLocalArea (&analyzer, r).expanded (1));
    inEditor.add (
        editor.getLocalArea (&editor.outputStrip, editor.outputStrip.getMeterRegion()).expanded (1));
    return inEditor;
}

void frame (benchmark::State& state)
{
    auto& open = openEditor ((int) state.range (0));
    double pixels = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        open.process();
        state.ResumeTiming();
        open.frameCallbacks();

        for (const auto& r : open.window->paintPending())
            pixels += (double) r.getWidth() * (double) r.getHeight();
    }
    reportFrameCost (state);
    state.counters["area%"] = 100.0 * pixels / (double) state.iterations() /
                              ((double) open.editor->getWidth() * (double) open.editor->getHeight());
}

void movingArea (benchmark::State& state)
{
    auto& open = openEditor ((int) state.range (0));
    juce::Image image (juce::Image::RGB, open.editor->getWidth(), open.editor->getHeight(), true);
    const auto area = areaThatCanMove (*open.editor);

    for (auto _ : state)
    {
        state.PauseTiming();
        open.window->paintPending(); // what the previous frame asked for, so that nothing piles up
        open.process();
        state.ResumeTiming();
        open.frameCallbacks();

        juce::Graphics g (image);
        g.reduceClipRegion (area);
        open.editor->paintEntireComponent (g, false);
    }
    reportFrameCost (state);
}

void wholeWindow (benchmark::State& state)
{
    auto& open = openEditor ((int) state.range (0));
    juce::Image image (juce::Image::ARGB, open.editor->getWidth(), open.editor->getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        open.editor->paintEntireComponent (g, false);
    }
    reportFrameCost (state);
}
} // namespace

BENCHMARK (frame)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (movingArea)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (wholeWindow)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    tamber::test::prepareBareXServer();
    const juce::ScopedJuceInitialiser_GUI gui;
    benchmark::RunSpecifiedBenchmarks();
    openEditors.clear();
    benchmark::Shutdown();
    return 0;
}
