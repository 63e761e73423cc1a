// The render tool run as a process, as ./run runs it, over a folder of real and damaged files:
// every refusal exits non-zero with its message and leaves every file under the folder as it was.

#include "FolderSnapshot.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamber::render::test;

namespace
{
const juce::File tool (RENDER_TOOL);
const juce::File bundle (OSTREL_BUNDLE);

juce::File testFolder() { return juce::File (TAMBER_TEST_OUTPUT_DIR).getChildFile ("render-tool"); }

juce::AudioBuffer<float> sine (int channels, int length, double rate, double hz, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (
                c, i,
                amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate + c * 0.7));
    return buffer;
}

juce::AudioBuffer<float> music (int length)
{
    auto buffer = sine (2, length, 48000.0, 220.0, 0.3f);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            const auto beat = (float) std::exp (-(i % 12000) / 1500.0);
            buffer.addSample (c, i, 0.5f * beat * (random.nextFloat() * 2.0f - 1.0f));
        }
    return buffer;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate, int bits)
{
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        file.createOutputStream().release(), rate, (unsigned int) buffer.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr) << file.getFullPathName();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

struct Wav
{
    juce::AudioBuffer<float> samples;
    double rate = 0.0;
    int bits = 0;
    bool floatingPoint = false;
};

Wav readWav (const juce::File& file)
{
    Wav wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return wav;
    }
    wav.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&wav.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    wav.rate = reader->sampleRate;
    wav.bits = (int) reader->bitsPerSample;
    wav.floatingPoint = reader->usesFloatingPointData;
    return wav;
}

/** A WAV header for stereo 16-bit audio at 48 kHz whose data chunk claims `claimedBytes`. */
juce::MemoryBlock wavHeader (juce::uint32 claimedBytes, juce::uint16 channels = 2)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + claimedBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1); // PCM
    out.writeShort ((short) channels);
    out.writeInt (48000);
    out.writeInt (48000 * 4);
    out.writeShort (4);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) claimedBytes);
    return out.getMemoryBlock();
}

void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

/** The folder of the user's files every case runs in. Made once for all the tests. */
class RenderTool : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const auto root = testFolder();
        root.getChildFile ("ro").setReadOnly (false);
        root.deleteRecursively();
        ASSERT_TRUE (root.createDirectory());

        writeWav (root.getChildFile ("song.wav"), music (72000), 48000.0, 24);
        writeWav (root.getChildFile ("mono96.wav"), sine (1, 96000, 96000.0, 1000.0, 0.5f), 96000.0, 24);
        writeWav (root.getChildFile ("hot.wav"), sine (2, 24000, 48000.0, 100.0, 2.0f), 48000.0, 32);
        writeWav (root.getChildFile ("quad.wav"), sine (4, 4800, 48000.0, 440.0, 0.5f), 48000.0, 16);
        writeWav (root.getChildFile ("slow.wav"), sine (1, 4000, 4000.0, 100.0, 0.5f), 4000.0, 16);

        juce::AudioBuffer<float> impulse (2, 24000);
        impulse.clear();
        impulse.setSample (0, impulseAt, 0.5f);
        impulse.setSample (1, impulseAt, 0.5f);
        writeWav (root.getChildFile ("impulse.wav"), impulse, 48000.0, 32);

        root.getChildFile ("empty.wav").create();
        root.getChildFile ("notes.wav").replaceWithText ("These are notes, not audio.\n");

        juce::MemoryBlock song;
        root.getChildFile ("song.wav").loadFileAsData (song);
        writeBytes (root.getChildFile ("cut.wav"), juce::MemoryBlock (song.getData(), 30));

        // 244 bytes whose header claims 59 minutes of stereo 16-bit audio.
        auto lying = wavHeader (48000u * 3540u * 4u);
        lying.append (song.begin() + 44, 200);
        writeBytes (root.getChildFile ("lying.wav"), lying);

        auto noChannels = wavHeader (4000, 0);
        noChannels.append (song.begin() + 44, 4000);
        writeBytes (root.getChildFile ("damaged.wav"), noChannels);

        root.getChildFile ("folder.wav").createDirectory();
        root.getChildFile ("sub").createDirectory();
        ASSERT_TRUE (
            root.getChildFile ("song.wav").createSymbolicLink (root.getChildFile ("link.wav"), false));
        ASSERT_TRUE (root.getChildFile ("mono96.wav").copyFileTo (root.getChildFile ("keep.wav")));
        ASSERT_TRUE (root.getChildFile ("ro").createDirectory());
        ASSERT_TRUE (root.getChildFile ("ro").setReadOnly (true));
        ASSERT_TRUE (root.getChildFile ("caller").createDirectory());
        ASSERT_TRUE (root.getChildFile ("song.wav").copyFileTo (root.getChildFile ("caller/song.wav")));
    }

    static constexpr int impulseAt = 12345;

    /** Runs the tool as ./run does (with the bundle in front of the user's arguments). */
    static ToolProcess::Result render (const juce::StringArray& arguments, ToolProcess::Options options = {})
    {
        juce::StringArray command { tool.getFullPathName(), "--plugin", bundle.getFullPathName() };
        command.addArray (arguments);
        if (options.folder == juce::File())
            options.folder = testFolder();
        return ToolProcess::run (command, options);
    }

    /** Renders and expects success with nothing on stderr (progress only goes to a terminal). */
    static ToolProcess::Result renderOk (const juce::StringArray& arguments,
                                         ToolProcess::Options options = {})
    {
        auto result = render (arguments, options);
        EXPECT_EQ (result.exitCode, 0) << arguments.joinIntoString (" ") << "\n" << result.out << result.err;
        EXPECT_EQ (result.err, "") << "stderr is not a terminal: no progress";
        return result;
    }

    static juce::File file (const juce::String& path) { return testFolder().getChildFile (path); }
};

//==============================================================================
struct Refusal
{
    const char* what;
    std::vector<const char*> arguments;
    const char* message;
    bool withUsage = false;
};

const Refusal refusals[] = {
    // Inputs the tool cannot render.
    { "missing file", { "missing.wav" }, "missing.wav is not found" },
    { "a folder", { "folder.wav" }, "folder.wav is a folder, not an audio file" },
    { "empty file", { "empty.wav" }, "empty.wav is empty" },
    { "text named .wav",
      { "notes.wav" },
      "notes.wav is not an audio file the tool reads; it reads WAV (.wav" },
    { "truncated header", { "cut.wav" }, "cut.wav has a damaged header" },
    { "header without channels", { "damaged.wav" }, "damaged.wav has a damaged header" },
    { "header claiming more than the file holds",
      { "lying.wav" },
      "lying.wav is cut short: it holds 50 sample frames (0.00 s) but its header claims 169920000 (3540.00 "
      "s)" },
    { "four channels", { "quad.wav" }, "quad.wav has 4 channels: the plug-in takes mono or stereo" },
    { "rate below the limits",
      { "slow.wav" },
      "slow.wav is at 4000 Hz: the tool renders at 8000 to 768000 Hz" },

    // Values the parameters do not read, or would limit silently.
    { "threshold text",
      { "--set", "b1_threshold=abc" },
      "--set b1_threshold=abc: \"abc\" is not a value: Low Threshold takes -60.0 dB to 0.0 dB" },
    { "mix text", { "--set", "mix=abc" }, "\"abc\" is not a value: Mix takes 0% to 100%" },
    { "mix nan", { "--set", "mix=nan" }, "\"nan\" is not a value: Mix takes 0% to 100%" },
    { "mix not finite", { "--set", "mix=1e999" }, "\"1e999\" is not a finite number: Mix takes 0% to 100%" },
    { "mix above the range", { "--set", "mix=101" }, "\"101\" lies outside the range: Mix takes 0% to 100%" },
    { "threshold below the range",
      { "song.wav", "--set", "b1_threshold=-70" },
      "\"-70\" lies outside the range: Low Threshold takes -60.0 dB to 0.0 dB" },
    { "crossover above the range",
      { "--set", "xover1=2k" },
      "\"2k\" lies outside the range: Crossover 1 takes 30.0 Hz to 500 Hz" },
    { "ratio beyond the range",
      { "--set", "b1_ratio=inf" },
      "\"inf\" lies outside the range: Low Ratio takes 1 : 1 to 20 : 1" },
    { "attack below the range", { "--set", "b2_attack=0.05ms" }, "Low Mid Attack takes 0.10 ms to 200 ms" },
    { "choice abbreviated",
      { "--set", "phaseMode=Lin" },
      "Phase Mode has no value \"Lin\": it takes Dynamic, Crossover or Linear (in any case)" },
    { "choice by number", { "--set", "phaseMode=2" }, "Phase Mode has no value \"2\"" },
    { "switch by number", { "--set", "b1_solo=1" }, "Low Solo has no value \"1\": it takes Off or On" },
    { "empty value", { "--set", "mix=" }, "Mix needs a value" },
    { "unknown parameter", { "--set", "nosuch=1" }, "the plug-in has no parameter \"nosuch\"" },
    { "the same parameter twice",
      { "--set", "mix=50", "--set", "mix=60" },
      "--set mix is given twice",
      true },

    // The command line.
    { "unknown short option", { "-o", "out.wav" }, "unknown option -o", true },
    { "unknown long option", { "--frobnicate" }, "unknown option --frobnicate", true },
    { "second input", { "song.wav", "mono96.wav" }, "a second input \"mono96.wav\"", true },
    { "output without its value", { "song.wav", "--output" }, "--output is missing its value <file>", true },
    { "output followed by an option",
      { "--output", "--block", "64" },
      "--output is missing its value",
      true },
    { "set without its value", { "--set" }, "--set is missing its value", true },
    { "set without =", { "--set", "mix" }, "--set mix: it takes <id>=<text>", true },
    { "empty argument", { "song.wav", "--output", "" }, "an empty argument after \"--output\"", true },
    { "option given twice", { "--output", "a.wav", "--output", "b.wav" }, "--output is given twice", true },
    { "rate with a file",
      { "song.wav", "--rate", "44100" },
      "--rate sets the generated signal's rate",
      true },
    { "seconds with a file",
      { "song.wav", "--seconds", "2" },
      "--seconds sets the generated signal's length",
      true },
    { "keep-format without a file", { "--keep-format" }, "--keep-format keeps an input file's format", true },
    { "rate out of range",
      { "--rate", "4000" },
      "--rate 4000: it takes a whole number of hertz from 8000 to 768000",
      true },
    { "rate not whole", { "--rate", "44100.5" }, "--rate 44100.5: it takes a whole number of hertz", true },
    { "seconds beyond an hour", { "--seconds", "3601" }, "--seconds 3601: it takes", true },
    { "seconds not a number", { "--seconds", "ten" }, "--seconds ten: it takes", true },
    { "block of zero", { "--block", "0" }, "--block 0: it takes a whole number", true },
    { "block not whole", { "--block", "1.5" }, "--block 1.5: it takes a whole number", true },

    // Outputs that would destroy a file or cannot be written.
    { "output is the input",
      { "song.wav", "--output", "song.wav" },
      "song.wav is the input file: writing there would destroy it" },
    { "output is a link to the input", { "song.wav", "--output", "link.wav" }, "link.wav is the input file" },
    { "output is the input by another path",
      { "song.wav", "--output", "sub/../song.wav" },
      "song.wav is the input file" },
    { "input is a link to the output", { "link.wav", "--output", "song.wav" }, "song.wav is the input file" },
    { "output is a folder",
      { "song.wav", "--output", "folder.wav" },
      "folder.wav is a folder: --output takes a file name" },
    { "output is the current folder", { "--output", "." }, "is a folder: --output takes a file name" },
    { "output names a folder", { "--output", "sub/" }, "--output sub/ names a folder", true },
    { "output not a WAV name",
      { "--output", "render.mp3" },
      "the output is a WAV file, so its name must end in .wav" },
    { "output inside a file", { "--output", "song.wav/render.wav" }, "song.wav is not a folder" },
};

TEST_F (RenderTool, RefusesWithItsMessageAndLeavesEveryFileAsItWas)
{
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE (refusal.what);
        juce::StringArray arguments;
        for (const auto* argument : refusal.arguments)
            arguments.add (argument);

        const auto before = FolderSnapshot::of (testFolder());
        const auto result = render (arguments);
        const auto after = FolderSnapshot::of (testFolder());

        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.err.startsWith ("tamber-render: ")) << result.err;
        EXPECT_TRUE (result.err.contains (refusal.message)) << result.err;
        EXPECT_EQ (result.err.contains ("Usage:"), refusal.withUsage) << result.err;
        EXPECT_FALSE (result.out.contains ("Rendered")) << result.out;
        EXPECT_TRUE (before == after) << before.differences (after);
    }
}

/** Options under which permissions hold: root passes them all, so under root the tool runs as
    "nobody"; nullopt when that user cannot reach the tool or the test folder. */
std::optional<ToolProcess::Options> asUnprivilegedUser()
{
    ToolProcess::Options options;
    if (::geteuid() == 0)
    {
        options.runAsUser = 65534u;
        options.folder = testFolder();
        const auto reach = "test -x '" + tool.getFullPathName() + "' && test -r song.wav";
        if (ToolProcess::run ({ "/bin/sh", "-c", reach }, options).exitCode != 0)
            return std::nullopt;
    }
    return options;
}

TEST_F (RenderTool, UnwritableFolderIsRefusedBeforeRendering)
{
    const auto unprivileged = asUnprivilegedUser();
    if (! unprivileged.has_value())
        GTEST_SKIP() << "user nobody cannot reach the tool or the test folder";
    const auto options = *unprivileged;

    const auto before = FolderSnapshot::of (testFolder());
    const auto result = render ({ "song.wav", "--output", "ro/render.wav" }, options);

    EXPECT_NE (result.exitCode, 0);
    EXPECT_TRUE (result.err.contains ("tamber-render: cannot write in " + file ("ro").getFullPathName() +
                                      ": Permission denied"))
        << result.err;
    EXPECT_FALSE (result.out.contains ("Latency")) << "refused before the plug-in is loaded";
    EXPECT_TRUE (before == FolderSnapshot::of (testFolder()));
}

TEST_F (RenderTool, InputInAFolderThatCannotBeSearchedIsRefusedWithTheReason)
{
    const auto options = asUnprivilegedUser();
    if (! options.has_value())
        GTEST_SKIP() << "user nobody cannot reach the tool or the test folder";

    const auto locked = file ("locked");
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (file ("song.wav").copyFileTo (locked.getChildFile ("song.wav")));
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0), 0);

    const auto result = render ({ "locked/song.wav" }, *options);
    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
    locked.deleteRecursively();

    EXPECT_NE (result.exitCode, 0);
    EXPECT_TRUE (result.err.contains ("tamber-render: " + file ("locked/song.wav").getFullPathName() +
                                      " cannot be read: Permission denied"))
        << result.err;
}

TEST_F (RenderTool, FailedWriteKeepsTheOldOutputAndNamesTheReason)
{
    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        const char* message;
    };

    for (const auto& c : { Case { "over an existing file",
                                  { "song.wav", "--output", "keep.wav" },
                                  "(the existing file is kept as it was)" },
                           Case { "into a new folder", { "--output", "new/deeper/render.wav" }, "" } })
    {
        SCOPED_TRACE (c.what);
        ToolProcess::Options options;
        options.fileSizeLimitBytes = 64 * 1024;

        const auto before = FolderSnapshot::of (testFolder());
        const auto result = render (c.arguments, options);

        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.err.contains ("tamber-render: writing ")) << result.err;
        EXPECT_TRUE (result.err.contains (" failed: File too large")) << result.err;
        EXPECT_TRUE (result.err.contains (c.message)) << result.err;
        EXPECT_FALSE (result.out.contains ("Rendered"));
        EXPECT_TRUE (before == FolderSnapshot::of (testFolder()))
            << before.differences (FolderSnapshot::of (testFolder()))
            << "\nno partial file, no temporary file, no new folder";
    }
}

//==============================================================================
TEST_F (RenderTool, MonoFileStaysMonoAtItsRate)
{
    for (const auto keepFormat : { false, true })
    {
        SCOPED_TRACE (keepFormat ? "input's format" : "float");
        juce::StringArray arguments { "mono96.wav", "--output", "mono-out.wav" };
        if (keepFormat)
            arguments.add ("--keep-format");

        const auto before = FolderSnapshot::of (testFolder());
        const auto result = renderOk (arguments);
        auto expected = before;
        expected.entries["mono-out.wav"] = FolderSnapshot::of (testFolder()).entries["mono-out.wav"];
        EXPECT_TRUE (expected == FolderSnapshot::of (testFolder())) << "only the output is written";

        const auto out = readWav (file ("mono-out.wav"));
        EXPECT_EQ (out.samples.getNumChannels(), 1);
        EXPECT_EQ (out.rate, 96000.0);
        EXPECT_EQ (out.samples.getNumSamples(), 96000);
        EXPECT_EQ (out.bits, keepFormat ? 24 : 32);
        EXPECT_EQ (out.floatingPoint, ! keepFormat);
        EXPECT_GT (out.samples.getRMSLevel (0, 0, 96000), 0.05f);
        EXPECT_TRUE (result.out.contains ("mono, 96000 Hz, 24-bit, 1.00 s")) << result.out;
        EXPECT_TRUE (result.out.contains ("mono-out.wav: mono, 96000 Hz, " +
                                          juce::String (keepFormat ? "24-bit," : "32-bit float,")))
            << result.out;
        file ("mono-out.wav").deleteFile();
    }
}

TEST_F (RenderTool, LinearModeImpulseLandsOnTheInputSample)
{
    for (const auto block : { 1, 64, 441, 512, 8192 })
    {
        SCOPED_TRACE (block);
        const auto result =
            renderOk ({ "impulse.wav", "--output", "linear.wav", "--block", juce::String (block), "--set",
                        "phaseMode=Linear", "--set", "b1_ratio=1", "--set", "b2_ratio=1", "--set",
                        "b3_ratio=1", "--set", "b4_ratio=1" });
        EXPECT_TRUE (result.out.contains ("Latency:  4608 samples")) << result.out;

        const auto out = readWav (file ("linear.wav"));
        ASSERT_EQ (out.samples.getNumSamples(), 24000);
        for (int c = 0; c < 2; ++c)
        {
            const auto* samples = out.samples.getReadPointer (c);
            const auto peak = std::max_element (
                samples, samples + 24000, [] (float a, float b) { return std::abs (a) < std::abs (b); });
            EXPECT_EQ (peak - samples, impulseAt);
            EXPECT_NEAR (*peak, 0.5f, 0.01f);
        }
    }
    file ("linear.wav").deleteFile();
}

TEST_F (RenderTool, MixFiftyPercentIsTheHalfSumOfDryAndWet)
{
    renderOk ({ "song.wav", "--output", "wet.wav", "--set", "mix=100", "--set", "b1_threshold=-40" });
    const auto result =
        renderOk ({ "song.wav", "--output", "half.wav", "--set", "mix=50", "--set", "b1_threshold=-40" });
    EXPECT_TRUE (result.out.contains ("mix = 50%")) << result.out;

    const auto dry = readWav (file ("song.wav")).samples;
    const auto wet = readWav (file ("wet.wav")).samples;
    const auto half = readWav (file ("half.wav")).samples;
    ASSERT_EQ (half.getNumSamples(), dry.getNumSamples());

    float largest = 0.0f, difference = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < dry.getNumSamples(); ++i)
        {
            largest = std::max (largest, std::abs (wet.getSample (c, i) - dry.getSample (c, i)));
            difference =
                std::max (difference, std::abs (half.getSample (c, i) -
                                                0.5f * (dry.getSample (c, i) + wet.getSample (c, i))));
        }
    EXPECT_GT (largest, 0.05f) << "the wet signal is compressed";
    EXPECT_LT (difference, 1.0e-5f);
    file ("wet.wav").deleteFile();
    file ("half.wav").deleteFile();
}

TEST_F (RenderTool, ReplacesAnExistingOutputWhenComplete)
{
    const auto before = FolderSnapshot::of (testFolder());
    renderOk ({ "song.wav", "--output", "keep.wav" });
    const auto after = FolderSnapshot::of (testFolder());

    EXPECT_NE (before.entries.at ("keep.wav"), after.entries.at ("keep.wav"));
    auto expected = before;
    expected.entries["keep.wav"] = after.entries.at ("keep.wav");
    EXPECT_TRUE (expected == after) << expected.differences (after);
    EXPECT_EQ (readWav (file ("keep.wav")).samples.getNumSamples(), 72000);

    ASSERT_TRUE (file ("mono96.wav").copyFileTo (file ("keep.wav")));
}

TEST_F (RenderTool, FloatOutputKeepsPeaksAboveFullScale)
{
    const auto result = renderOk ({ "hot.wav", "--output", "hot-out.wav", "--set", "b1_ratio=1", "--set",
                                    "b2_ratio=1", "--set", "b3_ratio=1", "--set", "b4_ratio=1" });
    const auto out = readWav (file ("hot-out.wav"));
    EXPECT_TRUE (out.floatingPoint);
    EXPECT_NEAR (out.samples.getMagnitude (0, out.samples.getNumSamples()), 2.0f, 0.05f);
    EXPECT_TRUE (result.out.contains ("output peak +6.0 dBFS")) << result.out;
    EXPECT_FALSE (result.out.contains ("Clipped")) << result.out;
    file ("hot-out.wav").deleteFile();
}

TEST_F (RenderTool, FixedPointOutputCountsClippedSamples)
{
    const auto clipped =
        renderOk ({ "song.wav", "--keep-format", "--output", "loud.wav", "--set", "output=+24" });
    EXPECT_EQ (readWav (file ("loud.wav")).bits, 24);
    EXPECT_TRUE (clipped.out.contains ("output peak 0.0 dBFS")) << clipped.out;
    EXPECT_TRUE (clipped.out.contains ("samples at full scale")) << clipped.out;

    const auto clean =
        renderOk ({ "song.wav", "--keep-format", "--output", "loud.wav", "--set", "output=-6" });
    EXPECT_TRUE (clean.out.contains ("Clipped:  none")) << clean.out;
    file ("loud.wav").deleteFile();
}

//==============================================================================
// The examples of the README's ./run section, run from a folder of the user's own.
TEST_F (RenderTool, ReadmeExamplesResolvePathsInTheCallersFolder)
{
    ToolProcess::Options inCaller;
    inCaller.folder = file ("caller");

    const auto signal = renderOk ({}, inCaller);
    EXPECT_TRUE (signal.out.contains ("Input:    generated test signal: stereo, 48000 Hz, 8.00 s"))
        << signal.out;
    EXPECT_TRUE (signal.out.contains ("Output:   " + file ("caller/out/render.wav").getFullPathName() +
                                      ": stereo, 48000 Hz, 32-bit float, 8.00 s"))
        << signal.out;
    EXPECT_TRUE (signal.out.contains ("x real time")) << signal.out;
    EXPECT_EQ (readWav (file ("caller/out/render.wav")).samples.getNumSamples(), 8 * 48000);

    const auto song = renderOk ({ "song.wav", "--output", "song-out.wav" }, inCaller);
    EXPECT_TRUE (song.out.contains ("Input:    " + file ("caller/song.wav").getFullPathName())) << song.out;
    EXPECT_EQ (readWav (file ("caller/song-out.wav")).samples.getNumSamples(), 72000);

    const auto settings = renderOk ({ "--set", "phaseMode=Linear", "--set", "b1_threshold=-30" }, inCaller);
    EXPECT_TRUE (settings.out.contains ("Settings: phaseMode = Linear\n          b1_threshold = -30.0 dB\n"))
        << settings.out;
    EXPECT_TRUE (settings.out.contains ("Latency:  4608 samples (compensated)")) << settings.out;

    const auto longer = renderOk ({ "--seconds", "30", "--rate", "44100" }, inCaller);
    const auto thirty = readWav (file ("caller/out/render.wav"));
    EXPECT_EQ (thirty.rate, 44100.0);
    EXPECT_EQ (thirty.samples.getNumSamples(), 30 * 44100);
    EXPECT_TRUE (longer.out.contains ("Rendered 30.00 s in ")) << longer.out;

    EXPECT_TRUE (renderOk ({ "--help" }, inCaller).out.startsWith ("Usage: "));
    EXPECT_TRUE (renderOk ({ "--parameters" }, inCaller).out.startsWith ("ID "));
}

TEST_F (RenderTool, HelpListsEveryOption)
{
    for (const auto* help : { "--help", "-h" })
    {
        const auto result = renderOk ({ help });
        EXPECT_TRUE (result.out.startsWith ("Usage: ./run [input] [options]")) << result.out;
        for (const auto* option :
             { "--output <file>", "--set <id>=<text>", "--block <samples>", "--rate <Hz>", "--seconds <s>",
               "--keep-format", "--parameters", "--help, -h", "--plugin <bundle>" })
            EXPECT_TRUE (result.out.contains (option)) << option;
    }
}

TEST_F (RenderTool, ParametersAreListedAsTheHostSeesThem)
{
    const auto result = renderOk ({ "--parameters" });
    auto lines = juce::StringArray::fromLines (result.out.trimEnd());
    ASSERT_EQ (lines.size(), 39) << result.out << "a heading and 38 parameters";

    // Columns stand two or more blanks apart.
    const auto columns = [] (const juce::String& line)
    {
        juce::StringArray parts { "" };
        for (int i = 0; i < line.length(); ++i)
        {
            if (line[i] == ' ' && line[i + 1] == ' ')
            {
                if (parts[parts.size() - 1].isNotEmpty())
                    parts.add ({});
                continue;
            }
            if (! (line[i] == ' ' && parts[parts.size() - 1].isEmpty()))
                parts.getReference (parts.size() - 1) << line[i];
        }
        return parts.joinIntoString (" | ");
    };
    EXPECT_EQ (columns (lines[0]), "ID | Name | Values | Unit | Default");
    EXPECT_EQ (columns (lines[1]), "b1_threshold | Low Threshold | -60.0 dB to 0.0 dB | dB | -20.0 dB");
    EXPECT_EQ (columns (lines[2]), "b1_ratio | Low Ratio | 1 : 1 to 20 : 1 | : 1 | 2.5 : 1");
    EXPECT_EQ (columns (lines[4]), "b1_release | Low Release | 10.0 ms to 2.00 s | ms, s | 200 ms");
    EXPECT_EQ (columns (lines[6]), "b1_solo | Low Solo | Off, On | Off");
    EXPECT_EQ (columns (lines[30]), "xover2 | Crossover 2 | 200 Hz to 5.00 kHz | Hz, kHz | 1.00 kHz");
    EXPECT_EQ (columns (lines[32]), "phaseMode | Phase Mode | Dynamic, Crossover, Linear | Dynamic");
    EXPECT_EQ (columns (lines[33]), "mix | Mix | 0% to 100% | % | 100%");
    EXPECT_EQ (columns (lines[38]), "bypass | Bypass | Off, On | Off");
}

TEST_F (RenderTool, AcceptedValuesArePrintedAsThePluginsOwnTexts)
{
    const auto result =
        renderOk ({ "song.wav", "--output", "values.wav", "--set", "phaseMode=linear", "--set",
                    "b1_threshold=-60", "--set", "b2_ratio=20", "--set", "xover3=16k", "--set",
                    "b3_release=1.5 s", "--set", "mix=33,4", "--set", "b4_solo=ON" });
    for (const auto* line : { "phaseMode = Linear", "b1_threshold = -60.0 dB", "b2_ratio = 20 : 1",
                              "xover3 = 16.0 kHz", "b3_release = 1.50 s", "mix = 33%", "b4_solo = On" })
        EXPECT_TRUE (result.out.contains (line)) << line << "\n" << result.out;
    file ("values.wav").deleteFile();
}

TEST_F (RenderTool, ProgressGoesToATerminalOnly)
{
    // renderOk checks that a pipe gets none; `script` gives the tool a terminal.
    const auto script = juce::File ("/usr/bin/script");
    if (! script.existsAsFile())
        GTEST_SKIP() << "no script(1) for a terminal";

    const auto quoted = [] (const juce::String& s) { return "'" + s.replace ("'", "'\\''") + "'"; };
    const auto command = quoted (tool.getFullPathName()) + " --plugin " + quoted (bundle.getFullPathName()) +
                         " --seconds 60 --output " + quoted (file ("tty.wav").getFullPathName());

    ToolProcess::Options options;
    options.folder = testFolder();
    const auto result =
        ToolProcess::run ({ script.getFullPathName(), "-qec", command, "/dev/null" }, options);
    EXPECT_EQ (result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE (result.out.contains ("\rRendering ")) << result.out;
    EXPECT_TRUE (result.out.contains ("x real time  ")) << result.out;
    file ("tty.wav").deleteFile();
}

TEST_F (RenderTool, MemoryStaysFlatWhateverTheLength)
{
    const auto peakMegabytes = [] (const ToolProcess::Result& r)
    { return (double) r.maxResidentKilobytes / 1024.0; };

    const auto brief = renderOk ({ "--seconds", "10", "--output", "brief.wav" });
    const auto generated = renderOk ({ "--seconds", "600", "--output", "long.wav" });
    const auto fromFile = renderOk ({ "long.wav", "--output", "long-out.wav" });
    EXPECT_GT (file ("long-out.wav").getSize(), 600LL * 48000 * 2 * 4);

    EXPECT_LT (peakMegabytes (generated), 150.0);
    EXPECT_LT (peakMegabytes (fromFile), 150.0);
    EXPECT_LT (peakMegabytes (generated) - peakMegabytes (brief), 16.0) << "60 times longer, same memory";
    EXPECT_LT (peakMegabytes (fromFile) - peakMegabytes (brief), 16.0);

    for (const auto* name : { "brief.wav", "long.wav", "long-out.wav" })
        file (name).deleteFile();
}
} // namespace
