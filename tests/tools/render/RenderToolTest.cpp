// The render tool run as a process, as ./run runs it, over a folder of real and damaged files:
// every refusal exits non-zero with its message and leaves every file under the folder as it was.

#include "FolderSnapshot.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamber::render::test;

namespace
{
// The tool, the installer and the bundle come from paths the build defines, read once at static
// initialisation.
const juce::File tool (RENDER_TOOL);
const juce::File installTool (INSTALL_TOOL);
const juce::File bundle (OSTREL_BUNDLE);

juce::File testFolder() { return juce::File (TAMBER_TEST_OUTPUT_DIR).getChildFile ("render-tool"); }

// Each channel's sine starts 0.7 radians later than the one before, so channels differ; channel 1
// begins at sin(0.7), about 0.64 times the amplitude.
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

// A 220 Hz tone of 0.3 plus noise that bursts every 12000 samples (a quarter second at 48 kHz) and
// decays by a factor e every 1500 samples; the fixed seed gives the same samples on every run, and
// peaks stay under 0.8.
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

// createOutputStream appends to an existing file, so it is deleted first; the writer owns the
// stream, and an ASSERT here ends only this helper, not the calling test.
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

// On a file it cannot open or parse, it records a test failure and returns an empty Wav with no
// channels, no samples and rate 0, so callers fail on their own checks.
Wav readWav (const juce::File& file)
{
    Wav wav;
    auto stream = file.createInputStream();
    std::unique_ptr<juce::AudioFormatReader> reader (
        stream != nullptr ? juce::WavAudioFormat().createReaderFor (stream.release(), true) : nullptr);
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
    // The RIFF size counts everything after its own 8 bytes: "WAVE" (4), the fmt chunk (8 + 16)
    // and the data chunk's header (8) make 36, plus the claimed data.
    out.writeInt ((int) (36 + claimedBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1); // PCM
    out.writeShort ((short) channels);
    out.writeInt (48000);
    // Byte rate and block align stay those of stereo 16-bit at 48 kHz whatever channel count is
    // passed, so only the count field differs in damaged.wav.
    out.writeInt (48000 * 4);
    out.writeShort (4);
    out.writeShort (16);
    out.write ("data", 4);
    // The claimed size is written as given, whatever bytes the caller appends afterwards;
    // lying.wav depends on this.
    out.writeInt ((int) claimedBytes);
    return out.getMemoryBlock();
}

void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

/** How another program lays out a WAV file. */
struct WavLayout
{
    const char* container = "RIFF"; // RIFF, or RF64 and BW64 with their sizes in a ds64 chunk
    juce::uint16 tag = 1;           // 1 PCM, 3 float, 6 A-law
    int bits = 16;
    bool extensible = false;   // the tag as the sub-format of WAVE_FORMAT_EXTENSIBLE
    bool sizesUnknown = false; // as written through a pipe: a placeholder, and a ds64 chunk of zeros
    juce::uint32 placeholder = 0xffffffff; // the data size then: "unknown", 0, or sox's 0x7ffff000
};

/** A WAV file of `samples` at 48 kHz laid out as `layout` says, with a LIST chunk before the
    audio as ffmpeg writes one. */
juce::MemoryBlock wavBytes (const juce::AudioBuffer<float>& samples, const WavLayout& layout)
{
    const auto channels = samples.getNumChannels();
    // Bytes per frame: stereo 16-bit gives 2 * 16 / 8 = 4.
    const auto blockAlign = channels * layout.bits / 8;

    juce::MemoryOutputStream data;
    for (int i = 0; i < samples.getNumSamples(); ++i)
        for (int c = 0; c < channels; ++c)
        {
            const auto sample = samples.getSample (c, i);
            // Integer samples are scaled to the largest positive code: at 16 bits 0.5 * 32767 =
            // 16383.5, rounded to 16384.
            const auto fixed = (int) std::lround (sample * ((1 << (layout.bits - 1)) - 1));
            if (layout.tag == 3 && layout.bits == 64)
                data.writeDouble (sample + 1.0e-12); // more than a float holds
            else if (layout.tag == 3)
                data.writeFloat (sample);
            else if (layout.bits == 24)
                data.write (&fixed, 3); // little-endian machine
            else if (layout.bits == 16)
                data.writeShort ((short) fixed);
            else
                data.writeByte ((char) 0xd5);
        }

    const auto ds64 = juce::String (layout.container) != "RIFF";
    const auto fmtSize = layout.extensible ? 40 : 16;
    // Example: a RIFF file of 24000 stereo 16-bit frames holds 96000 data bytes, so riffSize = 4 +
    // 8 + 16 + 8 + 26 + 8 + 96000 = 96070; RF64 and BW64 add the 36-byte ds64 chunk.
    const auto riffSize = (juce::int64) (4 + (ds64 ? 36 : 0) + 8 + fmtSize + 8 + 26 + 8 + data.getDataSize());
    const auto unknown = layout.sizesUnknown;

    juce::MemoryOutputStream out;
    out.write (layout.container, 4);
    // -1 is written as 0xffffffff, leaving the real size to the ds64 chunk or unknown.
    out.writeInt (ds64 || unknown ? -1 : (int) riffSize);
    out.write ("WAVE", 4);
    if (ds64)
    {
        out.write ("ds64", 4);
        out.writeInt (28);
        // Three 64-bit sizes (RIFF, data, frames) and a final 4-byte 0 make the 28 bytes written
        // above; with sizes unknown all three are zero.
        out.writeInt64 (unknown ? 0 : riffSize);
        out.writeInt64 (unknown ? 0 : (juce::int64) data.getDataSize());
        out.writeInt64 (unknown ? 0 : samples.getNumSamples());
        out.writeInt (0);
    }
    out.write ("fmt ", 4);
    out.writeInt (fmtSize);
    out.writeShort ((short) (layout.extensible ? 0xfffe : layout.tag));
    out.writeShort ((short) channels);
    out.writeInt (48000);
    out.writeInt (48000 * blockAlign);
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) layout.bits);
    if (layout.extensible)
    {
        const unsigned char guidTail[] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                           0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        // The extension is 2 + 4 + 4 + 12 = 22 bytes: the valid bits, a channel mask chosen by
        // whether there are two channels, and a sub-format made of the tag followed by a fixed
        // tail; 16 + 2 + 22 gives the fmt size of 40.
        out.writeShort (22);
        out.writeShort ((short) layout.bits);
        out.writeInt (channels == 2 ? 3 : 4);
        out.writeInt (layout.tag);
        out.write (guidTail, sizeof (guidTail));
    }
    out.write ("LIST", 4);
    // The LIST chunk holds "INFO" (4), the ISFT header (8) and 14 bytes of text: 26, as riffSize
    // assumes.
    out.writeInt (26);
    out.write ("INFOISFT", 8);
    out.writeInt (14);
    out.write ("Lavf60.16.100\0", 14);
    out.write ("data", 4);
    // The data size is 0xffffffff under ds64, the layout's placeholder when sizes are unknown, and
    // the real byte count otherwise.
    out.writeInt (ds64 ? -1 : unknown ? (int) layout.placeholder : (int) data.getDataSize());
    out << data.getMemoryBlock();
    return out.getMemoryBlock();
}

/** A WAV header of a compressed format, as ffmpeg and sox write one, over a little audio. */
juce::MemoryBlock compressedWavBytes (juce::uint16 tag, juce::uint16 channels, juce::uint16 blockAlign)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // 4 ("WAVE") + 8 + 20 (fmt) + 8 + 4096 (data).
    out.writeInt (4 + 8 + 20 + 8 + 4096);
    out.write ("WAVEfmt ", 8);
    // A 20-byte fmt: the 16 usual bytes, an extension size of 2 and two zero bytes of extension.
    out.writeInt (20);
    out.writeShort ((short) tag);
    out.writeShort ((short) channels);
    // The rate and byte rate are the same for every tag; only tag, channels and block align vary
    // from case to case.
    out.writeInt (44100);
    out.writeInt (16000);
    out.writeShort ((short) blockAlign);
    out.writeShort (0); // bits per sample: none for a compressed format
    out.writeShort (2);
    out.writeShort (0);
    out.write ("data", 4);
    out.writeInt (4096);
    for (int i = 0; i < 4096; ++i)
        out.writeByte ((char) (i * 37));
    return out.getMemoryBlock();
}

/** How another program lays out an AIFF or AIFF-C file. */
struct AiffLayout
{
    const char* compression =
        nullptr; // AIFF-C's type ("NONE", "sowt", "fl32", "fl64", "alaw"), or plain AIFF
    int bits = 16;
};

/** An AIFF file of `samples` at 48 kHz laid out as `layout` says. */
juce::MemoryBlock aiffBytes (const juce::AudioBuffer<float>& samples, const AiffLayout& layout)
{
    const auto channels = samples.getNumChannels();
    const auto frames = samples.getNumSamples();
    // Plain AIFF is handled as "NONE" when choosing how samples are written, while aifc below
    // still tells the two headers apart.
    const juce::String type (layout.compression != nullptr ? layout.compression : "NONE");
    // sowt is the only little-endian type here; every other type is written big-endian.
    const auto littleEndian = type == "sowt";

    juce::MemoryOutputStream data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const auto sample = samples.getSample (c, i);
            if (type == "fl64")
                data.writeDoubleBigEndian (sample + 1.0e-12); // more than a float holds
            else if (type == "fl32")
                data.writeFloatBigEndian (sample);
            else if (type == "alaw")
                data.writeByte ((char) 0xd5);
            else
            {
                // Computed in 64 bits and written a byte at a time, most significant first unless
                // little-endian: 16384 at 16 bits becomes 0x40, 0x00, or 0x00, 0x40 for sowt; an
                // 8-bit sample is the low byte of the signed value.
                const auto fixed = (juce::int64) std::lround (sample * ((1 << (layout.bits - 1)) - 1));
                const auto bytes = layout.bits / 8;
                for (int b = 0; b < bytes; ++b)
                    data.writeByte ((char) (fixed >> (8 * (littleEndian ? b : bytes - 1 - b))));
            }
        }

    // The rate as an 80-bit extended number: 48000 = 1.46484375 * 2^15.
    const unsigned char rate[10] = { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 };
    // Any compression given, "NONE" included, makes the file AIFF-C.
    const auto aifc = layout.compression != nullptr;
    const auto commonSize = aifc ? 18 + 4 + 2 : 18; // the compression's name: an empty string, padded

    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // The FORM size counts everything after its 8 bytes: the form type (4), FVER for AIFF-C (12),
    // COMM with its header, the SSND header with offset and block size (16), and the samples.
    out.writeIntBigEndian ((int) (4 + (aifc ? 12 : 0) + 8 + commonSize + 16 + data.getDataSize()));
    out.write (aifc ? "AIFC" : "AIFF", 4);
    if (aifc)
    {
        out.write ("FVER", 4);
        out.writeIntBigEndian (4);
        out.writeIntBigEndian ((int) 0xa2805140);
    }
    out.write ("COMM", 4);
    out.writeIntBigEndian (commonSize);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian (frames);
    // The sample size field: 64 or 32 for the float types, 16 for A-law, else the layout's bits.
    out.writeShortBigEndian ((short) (type == "fl64"   ? 64
                                      : type == "fl32" ? 32
                                      : type == "alaw" ? 16
                                                       : layout.bits));
    out.write (rate, sizeof (rate));
    if (aifc)
    {
        // The four-letter type, then two zero bytes: an empty name and its pad, the 4 + 2 counted
        // in commonSize.
        out.write (type.toRawUTF8(), 4);
        out.writeShort (0);
    }
    out.write ("SSND", 4);
    // The SSND size adds the offset and block size fields, both 0, to the sample bytes.
    out.writeIntBigEndian ((int) (8 + data.getDataSize()));
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    out << data.getMemoryBlock();
    return out.getMemoryBlock();
}

/** The first bytes of a file, read as a WAV header's little-endian fields. */
struct FileStart
{
    juce::MemoryBlock bytes;

    explicit FileStart (const juce::File& file)
    {
        // 256 zeroed bytes, so a short file reads as zeros past its end instead of failing.
        bytes.setSize (256, true);
        juce::FileInputStream (file).read (bytes.getData(), (int) bytes.getSize());
    }

    juce::String id (size_t at) const
    {
        return juce::String (static_cast<const char*> (bytes.getData()) + at, 4);
    }
    // Little-endian: the loop starts at the highest byte, so the bytes 10 00 00 00 give 16.
    juce::uint64 field (size_t at, int numBytes) const
    {
        juce::uint64 value = 0;
        for (int i = numBytes; --i >= 0;)
            value = (value << 8) | (unsigned char) bytes[at + (size_t) i];
        return value;
    }
    juce::uint64 u16 (size_t at) const { return field (at, 2); }
    juce::uint64 u32 (size_t at) const { return field (at, 4); }
    juce::uint64 u64 (size_t at) const { return field (at, 8); }

    /** Where the chunk `name` starts (its ID), looking from the first chunk after "WAVE"; 0 when
        it is not among the first bytes. */
    size_t chunk (const char* name) const
    {
        // Starts after "RIFF", its size and "WAVE" (12 bytes) and steps over each chunk's 8-byte
        // header plus its stated size; a chunk whose header would run past the 256 bytes is not
        // found, and 0 cannot be a real chunk here, so it means not found.
        for (size_t at = 12; at + 8 <= bytes.getSize(); at += 8 + (size_t) u32 (at + 4))
            if (id (at) == name)
                return at;
        return 0;
    }
};

/** The render tool as ./run runs it: with the bundle in front of the user's arguments. */
ToolProcess::Result runRenderTool (const juce::StringArray& arguments, const ToolProcess::Options& options)
{
    // --plugin and the bundle go first, then the caller's arguments, as ./run passes them.
    juce::StringArray command { tool.getFullPathName(), "--plugin", bundle.getFullPathName() };
    command.addArray (arguments);
    return ToolProcess::run (command, options);
}

/** The folder of the user's files every case runs in. Made once for all the tests. */
class RenderTool : public testing::Test
{
protected:
    // Builds the folder once for the whole suite; tests that change a file put it back or delete
    // it, so later tests find the same set.
    static void SetUpTestSuite()
    {
        const auto root = testFolder();
        // The read-only folder of an earlier run is made writable first, or deleteRecursively
        // could not remove it.
        root.getChildFile ("ro").setReadOnly (false);
        root.deleteRecursively();
        ASSERT_TRUE (root.createDirectory());

        // 72000 frames, 1.5 s at 48 kHz, 24-bit: the input of most renders.
        writeWav (root.getChildFile ("song.wav"), music (72000), 48000.0, 24);
        writeWav (root.getChildFile ("mono96.wav"), sine (1, 96000, 96000.0, 1000.0, 0.5f), 96000.0, 24);
        // Amplitude 2.0 written at 32 bits, stored as floats, so peaks above full scale survive
        // into the file.
        writeWav (root.getChildFile ("hot.wav"), sine (2, 24000, 48000.0, 100.0, 2.0f), 48000.0, 32);
        writeWav (root.getChildFile ("quad.wav"), sine (4, 4800, 48000.0, 440.0, 0.5f), 48000.0, 16);
        // 4000 Hz, below the tool's lowest rate of 8000 Hz.
        writeWav (root.getChildFile ("slow.wav"), sine (1, 4000, 4000.0, 100.0, 0.5f), 4000.0, 16);

        juce::AudioBuffer<float> impulse (2, 24000);
        impulse.clear();
        // One sample of 0.5 at impulseAt on both channels, in otherwise silence, so a test can see
        // where the output lines up.
        impulse.setSample (0, impulseAt, 0.5f);
        impulse.setSample (1, impulseAt, 0.5f);
        writeWav (root.getChildFile ("impulse.wav"), impulse, 48000.0, 32);

        root.getChildFile ("empty.wav").create();
        root.getChildFile ("notes.wav").replaceWithText ("These are notes, not audio.\n");

        juce::MemoryBlock song;
        root.getChildFile ("song.wav").loadFileAsData (song);
        // Only the first 30 bytes of song.wav, a header cut short.
        writeBytes (root.getChildFile ("cut.wav"), juce::MemoryBlock (song.getData(), 30));

        // 244 bytes whose header claims 59 minutes of stereo 16-bit audio.
        auto lying = wavHeader (48000u * 3540u * 4u);
        // 200 bytes of song.wav after its first 44 bytes: 50 stereo 16-bit frames, against the
        // 48000 * 3540 = 169920000 frames the header claims.
        lying.append (song.begin() + 44, 200);
        writeBytes (root.getChildFile ("lying.wav"), lying);

        // A header that says 0 channels, over 4000 bytes of audio.
        auto noChannels = wavHeader (4000, 0);
        noChannels.append (song.begin() + 44, 4000);
        writeBytes (root.getChildFile ("damaged.wav"), noChannels);

        root.getChildFile ("folder.wav").createDirectory();
        root.getChildFile ("sub").createDirectory();
        // link.wav points at song.wav, for refusals that reach the input through a link.
        ASSERT_TRUE (
            root.getChildFile ("song.wav").createSymbolicLink (root.getChildFile ("link.wav"), false));
        // keep.wav starts as a copy of mono96.wav; tests that replace it put that copy back or
        // leave it unchanged.
        ASSERT_TRUE (root.getChildFile ("mono96.wav").copyFileTo (root.getChildFile ("keep.wav")));
        ASSERT_TRUE (root.getChildFile ("ro").createDirectory());
        // ro is empty and read-only, for an output the folder does not accept.
        ASSERT_TRUE (root.getChildFile ("ro").setReadOnly (true));
        ASSERT_TRUE (root.getChildFile ("caller").createDirectory());
        // caller/song.wav lets the README test check that relative paths resolve in the caller's
        // folder, not the test folder.
        ASSERT_TRUE (root.getChildFile ("song.wav").copyFileTo (root.getChildFile ("caller/song.wav")));

        // An A-law WAV (tag 6, 8 bits) for a refusal that names the format.
        WavLayout alaw;
        alaw.tag = 6;
        alaw.bits = 8;
        writeBytes (root.getChildFile ("alaw.wav"), wavBytes (sine (1, 4800, 48000.0, 440.0, 0.5f), alaw));
        // The tags and block aligns of the two compressed files the refusals expect to be named
        // MP3 and GSM 6.10.
        writeBytes (root.getChildFile ("mp3.wav"), compressedWavBytes (0x0055, 2, 1152));
        writeBytes (root.getChildFile ("gsm.wav"), compressedWavBytes (0x0031, 1, 65));
        writeBytes (root.getChildFile ("alaw.aifc"),
                    aiffBytes (sine (1, 4800, 48000.0, 440.0, 0.5f), { "alaw" }));
        // 44100 Hz stereo, for side-chains at another rate than the input.
        writeWav (root.getChildFile ("key44.wav"), sine (2, 44100, 44100.0, 60.0, 0.5f), 44100.0, 16);
        // dangling.wav points to a path that does not exist.
        ASSERT_TRUE (root.getChildFile ("nowhere/missing.wav")
                         .createSymbolicLink (root.getChildFile ("dangling.wav"), false));
    }

    static constexpr int impulseAt = 12345;

    /** Runs the tool as ./run does, in the test folder unless the options name another. */
    static ToolProcess::Result render (const juce::StringArray& arguments, ToolProcess::Options options = {})
    {
        // An empty folder in the options means the test folder; every other option passes through
        // unchanged.
        if (options.folder == juce::File())
            options.folder = testFolder();
        return runRenderTool (arguments, options);
    }

    /** Renders and expects success with nothing on stderr (progress only goes to a terminal). */
    static ToolProcess::Result renderOk (const juce::StringArray& arguments,
                                         ToolProcess::Options options = {})
    {
        // The exit code and stderr are both checked, with the command and all output in the
        // message when either fails.
        auto result = render (arguments, options);
        EXPECT_EQ (result.exitCode, 0) << arguments.joinIntoString (" ") << "\n" << result.out << result.err;
        EXPECT_EQ (result.err, "") << "stderr is not a terminal: no progress";
        return result;
    }

    static juce::File file (const juce::String& path) { return testFolder().getChildFile (path); }

    /** Renders the file `name`, holding `source` as the report describes it after its rate, through
        the bypassed plug-in, and expects the output to be `source` to within `tolerance`. */
    static ToolProcess::Result renderBypassed (const juce::String& name,
                                               const juce::AudioBuffer<float>& source,
                                               const juce::String& described, float tolerance)
    {
        // bypass=On makes the plug-in pass the audio through, so the output can be compared with
        // the source sample by sample.
        auto result = renderOk ({ name, "--output", "bypassed.wav", "--set", "bypass=On" });
        // The report's input line: the full path, stereo at 48 kHz, then described, which carries
        // what follows up to a newline or a note.
        const auto input = "Input:    " + file (name).getFullPathName() + ": stereo, 48000 Hz, " + described;
        EXPECT_TRUE (result.out.contains (input)) << result.out;

        const auto out = readWav (file ("bypassed.wav")).samples;
        // Deleted at once so the next case cannot read a stale output.
        file ("bypassed.wav").deleteFile();
        EXPECT_EQ (out.getNumSamples(), source.getNumSamples());
        float largest = 0.0f;
        // The comparison runs only when the lengths match, so a length failure does not read past
        // the shorter buffer; only the first two channels are compared.
        for (int c = 0; c < 2 && out.getNumSamples() == source.getNumSamples(); ++c)
            for (int i = 0; i < source.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (out.getSample (c, i) - source.getSample (c, i)));
        EXPECT_LE (largest, tolerance);
        return result;
    }
};

//==============================================================================
struct Refusal
{
    // what names the case in traces; message needs only to appear somewhere in stderr, not to be
    // all of it.
    const char* what;
    std::vector<const char*> arguments;
    const char* message;
    bool withUsage = false; // a command-line mistake: exit code 2 and the usage, else exit code 1
};

// One byte more than the longest file name a Linux file system takes.
const std::string tooLongName = std::string (252, 'n') + ".wav";

// Every entry runs in the same folder, which each one must leave as it found it.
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
    { "a WAV format the tool does not read",
      { "alaw.wav" },
      "alaw.wav is a WAV file in a format the tool does not read (A-law); it reads PCM of 8 to 32 bits and "
      "float of 32 or 64 bits" },

    { "MP3 in a WAV",
      { "mp3.wav" },
      "mp3.wav is a WAV file in a format the tool does not read (MP3); it reads PCM of 8 to 32 bits and "
      "float "
      "of 32 or 64 bits" },
    { "GSM in a WAV", { "gsm.wav" }, "gsm.wav is a WAV file in a format the tool does not read (GSM 6.10)" },
    { "A-law AIFF-C",
      { "alaw.aifc" },
      "alaw.aifc is an AIFF file in a format the tool does not read (A-law); it reads PCM of 8 to 32 bits "
      "and "
      "float of 32 or 64 bits" },

    // Side-chain files: read as the input is, and at its rate.
    { "side-chain not found", { "song.wav", "--sidechain", "nokey.wav" }, "nokey.wav is not found" },
    { "side-chain of four channels",
      { "song.wav", "--sidechain", "quad.wav" },
      "quad.wav has 4 channels: the plug-in takes mono or stereo" },
    { "side-chain in a format the tool does not read",
      { "song.wav", "--sidechain", "mp3.wav" },
      "mp3.wav is a WAV file in a format the tool does not read (MP3)" },
    { "side-chain at another rate",
      { "song.wav", "--sidechain", "key44.wav" },
      "key44.wav is at 44100 Hz: the side-chain must be at the input's rate, 48000 Hz" },
    { "side-chain at another rate than the generated signal",
      { "--sidechain", "key44.wav" },
      "key44.wav is at 44100 Hz: the side-chain must be at the input's rate, 48000 Hz" },
    { "output is the side-chain file",
      { "impulse.wav", "--sidechain", "song.wav", "--output", "song.wav" },
      "song.wav is the side-chain file: writing there would destroy it" },
    { "external side-chain without a side-chain file",
      { "song.wav", "--set", "externalSc=on" },
      "externalSc is on: the plug-in then listens to its side-chain input, which would hear silence; give "
      "the "
      "key signal with --sidechain <file>" },
    { "side-chain without its value", { "--sidechain" }, "--sidechain is missing its value <file>", true },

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

    // A hair beyond an end is beyond it, whatever the parameter.
    { "threshold a hair below the range",
      { "--set", "b1_threshold=-60.0005" },
      "--set b1_threshold=-60.0005: \"-60.0005\" lies outside the range: Low Threshold takes -60.0 dB to 0.0 "
      "dB" },
    { "threshold a hair above the range",
      { "--set", "b1_threshold=0.0005" },
      "\"0.0005\" lies outside the range" },
    { "ratio a hair above the range", { "--set", "b1_ratio=20.0001" }, "\"20.0001\" lies outside the range" },
    { "mix a hair above the range", { "--set", "mix=100.0001" }, "\"100.0001\" lies outside the range" },
    { "output a hair above the range", { "--set", "output=24.0004" }, "\"24.0004\" lies outside the range" },
    { "attack a hair below the range", { "--set", "b1_attack=0.0999" }, "\"0.0999\" lies outside the range" },
    { "crossover a hair below the range",
      { "--set", "xover1=29.999 Hz" },
      "\"29.999 Hz\" lies outside the range" },
    { "release a hair above the range in seconds",
      { "--set", "b1_release=2.0001 s" },
      "\"2.0001 s\" lies outside the range" },
    { "crossover above the range",
      { "--set", "xover1=2k" },
      "\"2k\" lies outside the range: Crossover 1 takes 30.0 Hz to 500 Hz" },
    { "infinite ratio where the range ends before it",
      { "--set", "b1_ratio=inf" },
      "\"inf\" is not a value: Low Ratio has no \xe2\x88\x9e : 1; it takes 1 : 1 to 20 : 1 (a number N, N:1 "
      "or N : 1)" },
    { "infinite ratio as the sign",
      { "--set", "b1_ratio=\xe2\x88\x9e" },
      "Low Ratio has no \xe2\x88\x9e : 1" },

    // Text around the number that the plug-in's own conversion would drop.
    { "threshold with a second =",
      { "--set", "b1_threshold=-30=4" },
      "--set b1_threshold=-30=4: \"-30=4\" is not a value: \"=4\" after the number is not a unit of Low "
      "Threshold; it takes -60.0 dB to 0.0 dB (a number, optionally followed by dB)" },
    { "attack with a second =", { "--set", "b1_attack=5 ms=0" }, "\"ms=0\" after the number is not a unit" },
    { "crossover with a second =", { "--set", "xover1=100=2" }, "\"=2\" after the number is not a unit" },
    { "mix with a second =", { "--set", "mix=5=1" }, "\"=1\" after the number is not a unit" },
    { "threshold in Hz",
      { "--set", "b1_threshold=-30 Hz" },
      "\"-30 Hz\" is not a value: Low Threshold is not in Hz; it takes -60.0 dB to 0.0 dB" },
    { "threshold in ms", { "--set", "b1_threshold=-30 ms" }, "Low Threshold is not in ms" },
    { "threshold with letters",
      { "--set", "b1_threshold=-30abc" },
      "\"abc\" after the number is not a unit" },
    { "threshold with two points",
      { "--set", "b1_threshold=-3.5.1" },
      "\".1\" after the number is not a unit" },
    { "release in Hz",
      { "--set", "b1_release=200 Hz" },
      "Low Release is not in Hz; it takes 10.0 ms to 2.00 s (a number, optionally followed by ms or s)" },
    { "mix in dB",
      { "--set", "mix=50 dB" },
      "Mix is not in dB; it takes 0% to 100% (a number, optionally followed by %)" },
    { "mix as a ratio", { "--set", "mix=50:1" }, "Mix is not a ratio" },
    { "ratio of 4:2",
      { "--set", "b1_ratio=4:2" },
      "\"4:2\" is not a value: Low Ratio is a ratio written N:1; it takes 1 : 1 to 20 : 1" },
    { "ratio of 1:4", { "--set", "b1_ratio=1:4" }, "Low Ratio is a ratio written N:1" },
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
    { "output whose name starts with -",
      { "--output", "-x.wav" },
      "--output is missing its value <file>: \"-x.wav\" starts with \"-\", so it is read as an option; write "
      "--output=-x.wav to give it as the value",
      true },
    { "output name that is not UTF-8",
      { "--output", "o\xe9xyz.wav" },
      "\"o\\xe9xyz.wav\" is not valid UTF-8: the tool takes its arguments, file names among them, as UTF-8 "
      "text",
      true },
    { "input name that is not UTF-8", { "s\xf6ng.wav" }, "\"s\\xf6ng.wav\" is not valid UTF-8", true },
    { "parameters with a setting",
      { "--parameters", "--set", "foo=1" },
      "--parameters only lists the parameters and renders nothing: give it no input file and no option but "
      "--plugin (given: --set)",
      true },
    { "parameters with an input and an output",
      { "--parameters", "song.wav", "--output", "x.wav" },
      "(given: an input file, --output)",
      true },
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
    { "seconds in hexadecimal",
      { "--seconds", "0x10" },
      "--seconds 0x10: it takes more than 0 and up to 3600 s",
      true },
    { "rate in hexadecimal",
      { "--rate", "0x1F40" },
      "--rate 0x1F40: it takes a whole number of hertz from 8000 to 768000",
      true },
    { "block in hexadecimal", { "--block", "0x200" }, "--block 0x200: it takes a whole number", true },
    { "seconds with a unit", { "--seconds", "5 s" }, "--seconds 5 s: it takes", true },
    { "block of zero", { "--block", "0" }, "--block 0: it takes a whole number", true },
    { "block not whole", { "--block", "1.5" }, "--block 1.5: it takes a whole number", true },
    { "negative block, then the output",
      { "song.wav", "--block", "-1", "--output", "blk.wav" },
      "--block -1: it takes a whole number of samples from 1 to 65536",
      true },
    { "negative seconds",
      { "--seconds", "-1" },
      "--seconds -1: it takes more than 0 and up to 3600 s",
      true },
    { "negative rate", { "--rate", "-44100" }, "--rate -44100: it takes a whole number of hertz", true },
    { "set with an option for its value",
      { "--set", "-x=1" },
      "--set is missing its value <id>=<text>",
      true },
    { "stray -1", { "-1" }, "unknown option -1", true },
    { "stray -21", { "-21" }, "unknown option -21", true },
    { "stray -q1", { "-q1" }, "unknown option -q1", true },
    { "stray -h1", { "-h1" }, "unknown option -h1", true },
    { "stray -a=1", { "-a=1" }, "unknown option -a=1", true },
    { "help with a value", { "--help=1" }, "--help takes no value", true },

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
    { "output is a link that leads nowhere",
      { "--output", "dangling.wav" },
      "nowhere/missing.wav, which does not exist: give --output the file to write, not a link that leads "
      "nowhere" },
    { "output name longer than a name can be",
      { "--output", tooLongName.c_str() },
      "the file name is longer than the 255 bytes a name can have there" },
};

// For every refusal the whole folder is captured before and after, so a refusal that wrote,
// deleted or left a temporary file fails.
TEST_F (RenderTool, RefusesWithItsMessageAndLeavesEveryFileAsItWas)
{
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE (refusal.what);
        juce::StringArray arguments;
        // Each argument is read from its UTF-8 bytes into a JUCE string before the process gets
        // it.
        for (const auto* argument : refusal.arguments)
            arguments.add (juce::String::fromUTF8 (argument));

        const auto before = FolderSnapshot::of (testFolder());
        const auto result = render (arguments);
        const auto after = FolderSnapshot::of (testFolder());

        // Command-line mistakes exit 2, every other refusal 1.
        EXPECT_EQ (result.exitCode, refusal.withUsage ? 2 : 1);
        EXPECT_TRUE (result.err.startsWith ("tamber-render: ")) << result.err;
        EXPECT_TRUE (result.err.contains (juce::CharPointer_UTF8 (refusal.message))) << result.err;
        // The usage line appears exactly when withUsage is set.
        EXPECT_EQ (result.err.contains ("\nUsage: ./run [input] [options] (--help lists every option)"),
                   refusal.withUsage)
            << result.err;
        if (refusal.withUsage)
        {
            EXPECT_EQ (result.out, "") << "a usage error renders nothing and prints nothing on stdout";
        }
        // No refusal may report a finished render, usage error or not.
        EXPECT_FALSE (result.out.contains ("Rendered")) << result.out;
        EXPECT_TRUE (before == after) << before.differences (after);
    }
}

/** Options under which permissions hold: root passes them all, so under root the tool runs as
    "nobody"; nullopt when that user cannot reach the tool or the test folder. */
std::optional<ToolProcess::Options> asUnprivilegedUser()
{
    ToolProcess::Options options;
    // Only under root does anything change; other users run as themselves with default options.
    if (::geteuid() == 0)
    {
        // 65534 is the user id the comment above names; the folder is set so the probe below runs
        // there.
        options.runAsUser = 65534u;
        options.folder = testFolder();
        // The probe runs as that user in the test folder: the tool must be executable and song.wav
        // readable, or the case cannot run.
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
    // ro is read-only, so the write into it is refused for this user.
    const auto result = render ({ "song.wav", "--output", "ro/render.wav" }, options);

    EXPECT_NE (result.exitCode, 0);
    EXPECT_TRUE (result.err.contains ("tamber-render: cannot write in " + file ("ro").getFullPathName() +
                                      ": Permission denied"))
        << result.err;
    // The Latency line is printed only after the plug-in is loaded, so its absence shows the
    // refusal came first.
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
    // Mode 0 takes away the folder's search permission, so the file inside cannot be opened by the
    // user though it exists.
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

    // Replacing keep.wav, whose message must say the old file was kept, and writing into folders
    // that do not exist yet, where any message will do since contains("") is true.
    for (const auto& c : { Case { "over an existing file",
                                  { "song.wav", "--output", "keep.wav" },
                                  "(the existing file is kept as it was)" },
                           Case { "into a new folder", { "--output", "new/deeper/render.wav" }, "" } })
    {
        SCOPED_TRACE (c.what);
        ToolProcess::Options options;
        // A 64 KiB file size limit on the child makes writes past it fail with "File too large"
        // while the output is still being written.
        options.fileSizeLimitBytes = 64 * 1024;

        const auto before = FolderSnapshot::of (testFolder());
        const auto result = render (c.arguments, options);

        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.err.contains ("tamber-render: writing ")) << result.err;
        EXPECT_TRUE (result.err.contains (" failed: File too large")) << result.err;
        EXPECT_TRUE (result.err.contains (c.message)) << result.err;
        EXPECT_FALSE (result.out.contains ("Rendered"));
        // Nothing under the folder may differ: no part file, and no new/deeper folders left from
        // the second case.
        EXPECT_TRUE (before == FolderSnapshot::of (testFolder()))
            << before.differences (FolderSnapshot::of (testFolder()))
            << "\nno partial file, no temporary file, no new folder";
    }
}

TEST_F (RenderTool, InterruptedRenderLeavesEveryFileAsItWas)
{
    // Each of the three signals is sent in turn to its own render.
    for (const auto signal : { SIGHUP, SIGINT, SIGTERM })
    {
        SCOPED_TRACE (::strsignal (signal));
        ToolProcess::Options options;
        options.folder = testFolder();

        // Half-way: once the unfinished file beside the output has grown.
        options.interrupt =
            ToolProcess::Interrupt { signal, [] (const juce::String&)
                                     {
                                         // Returns true once a part file beside keep.wav has
                                         // passed 4 MiB (4 << 20 = 4194304 bytes), so the signal
                                         // arrives in the middle of the write.
                                         for (const auto& part : testFolder().findChildFiles (
                                                  juce::File::findFiles, false, ".keep.wav.*.part"))
                                             if (part.getSize() > (4 << 20))
                                                 return true;
                                         return false;
                                     } };

        const auto before = FolderSnapshot::of (testFolder());
        // 600 s of generated signal keeps the render running long enough for the signal to arrive
        // mid-write.
        const auto result = render ({ "--seconds", "600", "--output", "keep.wav" }, options);
        const auto after = FolderSnapshot::of (testFolder());

        EXPECT_TRUE (result.interrupted);
        // Exit code 1, not death by the signal, shows the tool caught it and removed its
        // unfinished file.
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_TRUE (result.err.contains ("tamber-render: interrupted before " +
                                          file ("keep.wav").getFullPathName() + " was written"))
            << result.err;
        // keep.wav keeps its old contents and no part file remains.
        EXPECT_TRUE (before == after) << before.differences (after);
    }
}

/** The temporary files beside `name` in the test folder. */
juce::Array<juce::File> temporaryFilesOf (const juce::String& name)
{
    // Matches ".<name>.*.part", the name of an unfinished output in the same folder.
    return testFolder().findChildFiles (juce::File::findFiles, false, "." + name + ".*.part");
}

/** Sends `signal` (`count` times in a burst) once the unfinished file beside `name` has grown. */
ToolProcess::Interrupt midway (const juce::String& name, int signal, int count = 1)
{
    // With count above 1, the same signal is sent that many times in one burst.
    return { signal,
             [name] (const juce::String&)
             {
                 for (const auto& part : temporaryFilesOf (name))
                     if (part.getSize() > (4 << 20))
                         return true;
                 return false;
             },
             count };
}

TEST_F (RenderTool, SignalsDuringTheCleanUpDoNotCutItShort)
{
    for (const auto signal : { SIGINT, SIGTERM })
    {
        SCOPED_TRACE (::strsignal (signal));
        ToolProcess::Options options;
        // Twenty signals in a burst keep arriving while the tool is removing its unfinished file
        // after the first.
        options.interrupt = midway ("keep.wav", signal, 20);

        const auto before = FolderSnapshot::of (testFolder());
        const auto result = render ({ "--seconds", "600", "--output", "keep.wav" }, options);
        const auto after = FolderSnapshot::of (testFolder());

        EXPECT_TRUE (result.interrupted);
        // The later signals must not end the process before its own exit with code 1.
        EXPECT_EQ (result.exitCode, 1) << "ended by its clean-up, not by a signal";
        EXPECT_TRUE (result.err.contains ("tamber-render: interrupted before " +
                                          file ("keep.wav").getFullPathName() + " was written"))
            << result.err;
        EXPECT_TRUE (before == after) << before.differences (after);
    }
}

TEST_F (RenderTool, TheNextRenderRemovesATemporaryFileAKilledRenderLeft)
{
    ToolProcess::Options options;
    // SIGKILL cannot be caught, so the tool has no chance to remove its part file.
    options.interrupt = midway ("killed.wav", SIGKILL);
    const auto killed = render ({ "--seconds", "600", "--output", "killed.wav" }, options);
    EXPECT_TRUE (killed.interrupted);
    ASSERT_EQ (temporaryFilesOf ("killed.wav").size(), 1) << "a kill leaves its unfinished file";

    // 4800 frames is 0.1 s at 48 kHz; this short render must also remove the stale part file left
    // by the killed one.
    renderOk ({ "--seconds", "0.1", "--output", "killed.wav" });
    EXPECT_EQ (temporaryFilesOf ("killed.wav").size(), 0);
    EXPECT_EQ (readWav (file ("killed.wav")).samples.getNumSamples(), 4800);
    file ("killed.wav").deleteFile();
}

// Two renders of one output at once: the second leaves the first one's unfinished file alone.
TEST_F (RenderTool, ARenderInProgressKeepsItsTemporaryFile)
{
    // The second starts once the first has made its unfinished file.
    std::mutex mutex;
    // started is signalled once, under mutex, when a part file for shared-out.wav first appears;
    // begun lets the wait below ignore wakeups before that.
    std::condition_variable started;
    bool begun = false;
    ToolProcess::Options watched;
    // watch is called while the child runs, so it takes the lock before reading or setting begun.
    watched.watch = [&] (int, const juce::String&)
    {
        const std::lock_guard lock (mutex);
        if (! begun && ! temporaryFilesOf ("shared-out.wav").isEmpty())
        {
            begun = true;
            started.notify_all();
        }
    };

    ToolProcess::Result first;
    // The first render runs on its own thread because render blocks until the process ends.
    std::thread longer (
        [&] {
            first = render ({ "--seconds", "300", "--output", "shared-out.wav" }, watched);
        });
    {
        std::unique_lock lock (mutex);
        // Waits at most 60 s; if no part file appears the test goes on and the checks below report
        // the outcome.
        EXPECT_TRUE (started.wait_for (lock, std::chrono::seconds (60), [&] { return begun; }))
            << "the first render made no unfinished file";
    }
    // Started while the first is still writing; it must finish its own output without removing the
    // first one's part file.
    const auto second = render ({ "--seconds", "0.1", "--output", "shared-out.wav" });
    longer.join();

    EXPECT_EQ (second.exitCode, 0) << second.err;
    EXPECT_EQ (first.exitCode, 0) << first.err;
    // 300 s at 48 kHz is 14400000 frames: the first render replaced the output after the second
    // one did.
    EXPECT_EQ (readWav (file ("shared-out.wav")).samples.getNumSamples(), 300 * 48000)
        << "the longer one came last";
    EXPECT_EQ (temporaryFilesOf ("shared-out.wav").size(), 0);
    file ("shared-out.wav").deleteFile();
}

// The rename that replaces the output needs only the folder's permission; a file the user may
// not write is refused as cp refuses it, the system deciding for the user (root may write any).
TEST_F (RenderTool, ReadOnlyOutputIsReplacedOnlyWhereCpWouldOverwriteIt)
{
    const auto shared = file ("shared");
    ASSERT_TRUE (shared.createDirectory());
    // 0777 lets any user create and rename files in shared, so only each file's own mode decides.
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 0777), 0);

    // Makes shared/<name> a read-only copy of mono96.wav; the mode is made writable first so a
    // copy left by an earlier round can be overwritten, the error for a file not yet there being
    // ignored.
    const auto readOnlyCopy = [&] (const char* name)
    {
        const auto target = shared.getChildFile (name);
        ::chmod (target.getFullPathName().toRawUTF8(), 0644);
        EXPECT_TRUE (file ("mono96.wav").copyFileTo (target));
        EXPECT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0444), 0);
        return target;
    };
    // Permission bits with setuid, setgid and sticky, for comparing with 0444.
    const auto modeOf = [] (const juce::File& f)
    {
        struct stat s
        {
        };
        ::stat (f.getFullPathName().toRawUTF8(), &s);
        return s.st_mode & 07777;
    };

    struct Who
    {
        const char* what;
        std::optional<ToolProcess::Options> options;
        // True only for root, which may write any file whatever its mode.
        bool mayWriteAnyFile;
    };
    ToolProcess::Options thisUser;
    thisUser.folder = testFolder();

    // When not root, asUnprivilegedUser gives this user's own default options, so the second round
    // repeats the first; under root it runs as the unprivileged user.
    for (const auto& who : { Who { "this user", thisUser, ::geteuid() == 0 },
                             Who { "an unprivileged user", asUnprivilegedUser(), false } })
    {
        SCOPED_TRACE (who.what);
        // A user that cannot reach the tool or folder skips its round; the skip is reported at the
        // end.
        if (! who.options.has_value())
            continue; // skipped below

        readOnlyCopy ("by-cp.wav");
        const auto locked = readOnlyCopy ("locked.wav");
        // cp over a read-only copy is the reference: the tool must replace or refuse exactly where
        // cp does.
        const auto cp = ToolProcess::run ({ "/bin/cp", "song.wav", "shared/by-cp.wav" }, *who.options);
        EXPECT_EQ (cp.exitCode == 0, who.mayWriteAnyFile) << cp.err;

        const auto before = FolderSnapshot::of (testFolder());
        const auto result = render ({ "song.wav", "--output", "shared/locked.wav" }, *who.options);
        const auto after = FolderSnapshot::of (testFolder());

        // The tool's expectations follow cp's own result for this user.
        if (cp.exitCode == 0)
        {
            EXPECT_EQ (result.exitCode, 0) << result.err;
            // 72000 frames is song.wav's length, so the file now holds the render.
            EXPECT_EQ (readWav (locked).samples.getNumSamples(), 72000) << "replaced";
            // The replacement keeps the old file's 0444 mode.
            EXPECT_EQ (modeOf (locked), 0444u) << "and still read-only";
        }
        else
        {
            EXPECT_TRUE (cp.err.contains ("Permission denied")) << cp.err;
            EXPECT_EQ (result.exitCode, 1);
            EXPECT_TRUE (result.err.contains ("tamber-render: cannot replace " + locked.getFullPathName() +
                                              ": Permission denied"))
                << result.err;
            EXPECT_FALSE (result.out.contains ("Latency")) << "refused before the plug-in is loaded";
            EXPECT_TRUE (before == after) << before.differences (after);
        }
    }

    // Files are made writable again so the folder can be removed.
    for (const auto& f : shared.findChildFiles (juce::File::findFiles, false))
        ::chmod (f.getFullPathName().toRawUTF8(), 0644);
    shared.deleteRecursively();

    // The skip is reported only after this user's round has run and the folder is removed.
    if (! asUnprivilegedUser().has_value())
        GTEST_SKIP() << "user nobody cannot reach the tool or the test folder: only this user's case ran";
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
        // The expected snapshot is the earlier one with only mono-out.wav taken from after; if the
        // output is absent, operator[] adds an empty entry and the comparison fails.
        expected.entries["mono-out.wav"] = FolderSnapshot::of (testFolder()).entries["mono-out.wav"];
        EXPECT_TRUE (expected == FolderSnapshot::of (testFolder())) << "only the output is written";

        const auto out = readWav (file ("mono-out.wav"));
        EXPECT_EQ (out.samples.getNumChannels(), 1);
        EXPECT_EQ (out.rate, 96000.0);
        EXPECT_EQ (out.samples.getNumSamples(), 96000);
        // Without --keep-format the output is 32-bit float; with it, the input's 24-bit integers.
        EXPECT_EQ (out.bits, keepFormat ? 24 : 32);
        EXPECT_EQ (out.floatingPoint, ! keepFormat);
        // 0.05 is far below the input's RMS, about 0.35 for a 0.5 sine, so only a near-silent
        // output fails.
        EXPECT_GT (out.samples.getRMSLevel (0, 0, 96000), 0.05f);
        EXPECT_TRUE (result.out.contains ("mono, 96000 Hz, 24-bit, 1.00 s")) << result.out;
        EXPECT_TRUE (result.out.contains ("mono-out.wav: mono, 96000 Hz, " +
                                          juce::String (keepFormat ? "24-bit," : "32-bit float,")))
            << result.out;
        file ("mono-out.wav").deleteFile();
    }
}

// Ratios of 1 in all four bands leave the impulse's level alone; block sizes that divide the 4608
// samples of latency (1, 64, 512) and ones that do not (441, 8192) must all put it on impulseAt.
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
        // The output has the input's length, 24000 frames, after the latency is removed.
        ASSERT_EQ (out.samples.getNumSamples(), 24000);
        for (int c = 0; c < 2; ++c)
        {
            const auto* samples = out.samples.getReadPointer (c);
            // The peak by absolute value must sit on the impulse's sample and be 0.5 within 0.01.
            const auto peak = std::max_element (
                samples, samples + 24000, [] (float a, float b) { return std::abs (a) < std::abs (b); });
            EXPECT_EQ (peak - samples, impulseAt);
            EXPECT_NEAR (*peak, 0.5f, 0.01f);
        }
    }
    file ("linear.wav").deleteFile();
}

/** A loaded machine for a child render, made to order: the child's threads are traced from threads
    of this test's (ptrace, which stops one thread and leaves the others running) until it prints
    `until`. JUCE announces each message it posts with a one-byte write to its queue's socket and
    takes the byte back before it takes the message: every thread but the main one is held a
    fifth of a second after it takes a byte and before it announces a message, and the main
    thread (the host's message thread) a little after it posts one, so that the plug-in's own
    message thread takes the plug-in's notices first. A notice then reaches the host only after
    the host has stopped waiting a short while for it. */
class LoadedMachine
{
public:
    // until is the text in the child's output after which no more threads are traced.
    explicit LoadedMachine (juce::String text)
        : until (std::move (text))
    {
    }

    // Setting done lets each tracer leave its loop at its thread's next stop and detach; the join
    // waits for that, so no child thread stays stopped after the object goes.
    ~LoadedMachine()
    {
        done = true;
        for (auto& tracer : tracers)
            tracer.join();
    }

    // Each call, made with the child's pid and its output so far, starts one tracer for every
    // child thread not seen before, found under /proc/<pid>/task; the thread whose id equals the
    // pid is the main one.
    void watch (int pid, const juce::String& out)
    {
        // Once until has appeared, no new tracer starts; running tracers end at their next stop.
        if (out.contains (until))
            done = true;
        if (done.load())
            return;

        // traced.insert succeeds only for an id not seen before, so each thread gets a single
        // tracer.
        for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task")
                                    .findChildFiles (juce::File::findDirectories, false))
            if (const auto tid = task.getFileName().getIntValue(); traced.insert (tid).second)
                tracers.emplace_back ([this, tid, main = tid == pid] { trace (tid, main); });
    }

    /** A thread was held after taking a byte. */
    bool held() const noexcept { return bytesHeld.load() > 0; }

    /** A thread could be traced (the system may not let a process trace another). */
    bool traces() const noexcept { return seized.load() > 0; }

private:
    /** Waits for the thread's next stop; false once done (the thread is then stopped, so that it
        can be let go) or gone. Running threads stop at every system call, so done is seen soon. */
    bool nextStop (int tid)
    {
        int status = 0;
        // __WALL lets waitpid wait on any traced thread, not only a process leader; only a stop
        // counts, and done turns even a stop into false.
        return ::waitpid (tid, &status, __WALL) == tid && WIFSTOPPED (status) && ! done.load();
    }

    void trace (int tid, bool main)
    {
        // Seizing fails when the system does not let this process trace another; the thread is
        // then left alone and seized stays unchanged.
        if (::ptrace (PTRACE_SEIZE, tid, nullptr, (void*) PTRACE_O_TRACESYSGOOD) != 0)
            return;
        ++seized;

        long long call = -1; // the one-byte read or write under way
        const auto hold = [] (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); };
        // PTRACE_INTERRUPT brings a first stop; after it each PTRACE_SYSCALL runs the thread to
        // its next system call entry or exit, where it stops again.
        if (::ptrace (PTRACE_INTERRUPT, tid, nullptr, nullptr) == 0 && nextStop (tid))
            while (::ptrace (PTRACE_SYSCALL, tid, nullptr, nullptr) == 0 && nextStop (tid))
            {
                __ptrace_syscall_info info {};
                // A stop without system call information is passed over and the thread resumed.
                if (::ptrace (PTRACE_GET_SYSCALL_INFO, tid, sizeof (info), &info) <= 0)
                    continue;
                if (info.op == PTRACE_SYSCALL_INFO_ENTRY)
                {
                    const auto nr = (long long) info.entry.nr;
                    // A one-byte read or write on a descriptor above 2, that is not stdin, stdout
                    // or stderr, is taken as a queue announcement.
                    const auto oneByte = info.entry.args[2] == 1 && info.entry.args[0] > 2;
                    call = oneByte && (nr == SYS_read || nr == SYS_write) ? nr : -1;
                    // Other threads are held 200 ms before their one-byte write runs, so their
                    // announcements arrive late.
                    if (call == SYS_write && ! main)
                        hold (200);
                }
                else if (info.op == PTRACE_SYSCALL_INFO_EXIT && info.exit.rval == 1)
                {
                    // At an exit that moved exactly one byte: a thread other than the main one
                    // that has just taken a byte is counted and held 200 ms, and the main thread
                    // is held 5 ms after writing one, giving the plug-in's message thread the
                    // first turn.
                    if (call == SYS_read && ! main)
                    {
                        ++bytesHeld;
                        hold (200);
                    }
                    else if (call == SYS_write && main)
                        hold (5);
                }
            }
        ::ptrace (PTRACE_DETACH, tid, nullptr, nullptr);
    }

    juce::String until;
    // Touched only from watch, which keeps each thread to one tracer.
    std::set<int> traced;
    std::vector<std::thread> tracers;
    // Set by watch and the destructor and read by every tracer thread.
    std::atomic<bool> done { false };
    // Raised by tracer threads and read by held() and traces().
    std::atomic<int> bytesHeld { 0 }, seized { 0 };
};

// The latency removed is the one the plug-in reports for the settings applied, asked of it as the
// render starts, not what its notices have told the host so far: the output lines up however late
// they come.
TEST_F (RenderTool, LinearModeImpulseLandsOnTheInputSampleOnALoadedMachine)
{
    // Tracing ends once the tool prints its latency line.
    LoadedMachine machine ("Latency:");
    ToolProcess::Options options;
    // Every watch call goes to the machine, which traces the child's threads as they appear.
    options.watch = [&machine] (int pid, const juce::String& out) { machine.watch (pid, out); };

    const auto result =
        renderOk ({ "impulse.wav", "--output", "loaded.wav", "--set", "phaseMode=Linear", "--set",
                    "b1_ratio=1", "--set", "b2_ratio=1", "--set", "b3_ratio=1", "--set", "b4_ratio=1" },
                  options);
    // Without tracing nothing was delayed, so the checks below would show nothing about a loaded
    // machine.
    if (! machine.traces())
        GTEST_SKIP() << "this system lets no process trace another";
    EXPECT_TRUE (machine.held()) << "no thread but the main one took a message";
    EXPECT_TRUE (result.out.contains ("Latency:  4608 samples (compensated)")) << result.out;

    const auto out = readWav (file ("loaded.wav"));
    ASSERT_EQ (out.samples.getNumSamples(), 24000);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_NEAR (out.samples.getSample (c, impulseAt), 0.5f, 0.01f);
        // Nothing above 0.01 before impulseAt: removing a smaller latency than the real one would
        // put the impulse early.
        EXPECT_LT (out.samples.getMagnitude (c, 0, impulseAt), 0.01f) << "nothing before the impulse";
    }
    file ("loaded.wav").deleteFile();
}

// A mix the display rounds (0.4 shows as 0%) is applied as typed, not as shown.
TEST_F (RenderTool, MixIsTheTypedShareOfWetAndDry)
{
    // Fully wet with a -40 dB low threshold, so the wet signal differs from the dry one.
    renderOk ({ "song.wav", "--output", "wet.wav", "--set", "mix=100", "--set", "b1_threshold=-40" });
    const auto dry = readWav (file ("song.wav")).samples;
    const auto wet = readWav (file ("wet.wav")).samples;

    for (const auto* mix : { "50", "0.4" })
    {
        SCOPED_TRACE (mix);
        const auto result = renderOk ({ "song.wav", "--output", "mixed.wav", "--set",
                                        "mix=" + juce::String (mix), "--set", "b1_threshold=-40" });
        EXPECT_TRUE (result.out.contains ("mix = " + juce::String (mix) + "%")) << result.out;

        // "50" gives a share of 0.5 and "0.4" one of 0.004.
        const auto share = juce::String (mix).getFloatValue() / 100.0f;
        const auto mixed = readWav (file ("mixed.wav")).samples;
        ASSERT_EQ (mixed.getNumSamples(), dry.getNumSamples());

        float largest = 0.0f, difference = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < dry.getNumSamples(); ++i)
            {
                const auto d = dry.getSample (c, i), w = wet.getSample (c, i);
                largest = std::max (largest, std::abs (w - d));
                // Each mixed sample must equal d + share * (w - d); dry 0.2, wet 0.1 and share 0.5
                // give 0.15.
                difference = std::max (difference, std::abs (mixed.getSample (c, i) - (d + share * (w - d))));
            }
        EXPECT_GT (largest, 0.05f) << "the wet signal is compressed";
        // With share 0.004 and a wet-dry gap above 0.05, a mix applied as the displayed 0% would
        // miss by more than 0.0002, far beyond 1e-5.
        EXPECT_LT (difference, 1.0e-5f);
    }
    file ("wet.wav").deleteFile();
    file ("mixed.wav").deleteFile();
}

TEST_F (RenderTool, ReplacesAnExistingOutputWhenComplete)
{
    const auto before = FolderSnapshot::of (testFolder());
    renderOk ({ "song.wav", "--output", "keep.wav" });
    const auto after = FolderSnapshot::of (testFolder());

    // keep.wav must have changed and, below, nothing else.
    EXPECT_NE (before.entries.at ("keep.wav"), after.entries.at ("keep.wav"));
    auto expected = before;
    expected.entries["keep.wav"] = after.entries.at ("keep.wav");
    EXPECT_TRUE (expected == after) << expected.differences (after);
    EXPECT_EQ (readWav (file ("keep.wav")).samples.getNumSamples(), 72000);

    // keep.wav goes back to a copy of mono96.wav, as the suite set it up.
    ASSERT_TRUE (file ("mono96.wav").copyFileTo (file ("keep.wav")));
}

TEST_F (RenderTool, FloatOutputKeepsPeaksAboveFullScale)
{
    // Ratios of 1 in every band leave the hot input's level unreduced.
    const auto result = renderOk ({ "hot.wav", "--output", "hot-out.wav", "--set", "b1_ratio=1", "--set",
                                    "b2_ratio=1", "--set", "b3_ratio=1", "--set", "b4_ratio=1" });
    const auto out = readWav (file ("hot-out.wav"));
    EXPECT_TRUE (out.floatingPoint);
    // About 2.0, the input's amplitude; 20 * log10(2) = 6.02, printed as +6.0 dBFS.
    EXPECT_NEAR (out.samples.getMagnitude (0, out.samples.getNumSamples()), 2.0f, 0.05f);
    EXPECT_TRUE (result.out.contains ("output peak +6.0 dBFS")) << result.out;
    EXPECT_FALSE (result.out.contains ("Clipped")) << result.out;
    file ("hot-out.wav").deleteFile();
}

TEST_F (RenderTool, FixedPointOutputCountsClippedSamples)
{
    // +24 dB of output gain drives the 24-bit output past full scale, so samples there are
    // reported at full scale.
    const auto clipped =
        renderOk ({ "song.wav", "--keep-format", "--output", "loud.wav", "--set", "output=+24" });
    EXPECT_EQ (readWav (file ("loud.wav")).bits, 24);
    EXPECT_TRUE (clipped.out.contains ("output peak 0.0 dBFS")) << clipped.out;
    EXPECT_TRUE (clipped.out.contains ("samples at full scale")) << clipped.out;

    // -6 dB keeps the music, which peaks under 0.8, below full scale.
    const auto clean =
        renderOk ({ "song.wav", "--keep-format", "--output", "loud.wav", "--set", "output=-6" });
    EXPECT_TRUE (clean.out.contains ("Clipped:  none")) << clean.out;
    file ("loud.wav").deleteFile();
}

// WAV files as other programs write them, rendered through the bypassed plug-in: the samples
// come out as the file holds them.
TEST_F (RenderTool, ReadsTheWavLayoutsOtherProgramsWrite)
{
    struct Case
    {
        const char* what;
        WavLayout layout;
        const char* described;
        float tolerance;
    };

    // Expected exactly for the layouts whose sizes are unknown.
    const auto pipeNote =
        "(its header gives no length, as when written through a pipe: read to the end of the file)";
    // Tolerances allow about two steps of the integer format (2^-14 at 16 bits, 2^-22 at 24);
    // 32-bit float must be exact and 64-bit float differs only by its 1e-12 offset; described ends
    // in a newline, or a blank where the pipe note follows.
    const Case cases[] = {
        { "64-bit float", { "RIFF", 3, 64 }, "64-bit float, 0.50 s\n", 1.0e-7f },
        { "64-bit float, extensible", { "RIFF", 3, 64, true }, "64-bit float, 0.50 s\n", 1.0e-7f },
        { "BW64", { "BW64", 1, 24 }, "24-bit, 0.50 s\n", 1.0f / (1 << 22) },
        { "RF64, extensible float", { "RF64", 3, 32, true }, "32-bit float, 0.50 s\n", 0.0f },
        { "RIFF written through a pipe",
          { "RIFF", 1, 16, false, true },
          "16-bit, 0.50 s ",
          1.0f / (1 << 14) },
        { "RF64 written through a pipe",
          { "RF64", 1, 16, false, true },
          "16-bit, 0.50 s ",
          1.0f / (1 << 14) },
        { "RIFF written through a pipe with a size of 0",
          { "RIFF", 1, 16, false, true, 0 },
          "16-bit, 0.50 s ",
          1.0f / (1 << 14) },
        { "RIFF written through a pipe by sox",
          { "RIFF", 1, 16, false, true, 0x7ffff000 },
          "16-bit, 0.50 s ",
          1.0f / (1 << 14) },
    };

    // 24000 frames, 0.5 s at 48 kHz, as every described length says.
    const auto source = music (24000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case overwrites layout.wav with its own layout of the same samples.
        writeBytes (file ("layout.wav"), wavBytes (source, c.layout));
        const auto result = renderBypassed ("layout.wav", source, c.described, c.tolerance);
        EXPECT_EQ (result.out.contains (pipeNote), c.layout.sizesUnknown) << result.out;
    }
    file ("layout.wav").deleteFile();
}

// AIFF and AIFF-C files as other programs write them, rendered through the bypassed plug-in.
TEST_F (RenderTool, ReadsTheAiffLayoutsOtherProgramsWrite)
{
    struct Case
    {
        const char* what;
        AiffLayout layout;
        const char* described;
        float tolerance;
    };

    // The 8-bit case allows 2^-6; 32-bit float again must be exact.
    const Case cases[] = {
        { "AIFF, 16-bit", { nullptr, 16 }, "16-bit, 0.50 s\n", 1.0f / (1 << 14) },
        { "AIFF, 24-bit", { nullptr, 24 }, "24-bit, 0.50 s\n", 1.0f / (1 << 22) },
        { "AIFF, 8-bit", { nullptr, 8 }, "8-bit, 0.50 s\n", 1.0f / (1 << 6) },
        { "AIFF-C, uncompressed", { "NONE", 16 }, "16-bit, 0.50 s\n", 1.0f / (1 << 14) },
        { "AIFF-C, little-endian", { "sowt", 16 }, "16-bit, 0.50 s\n", 1.0f / (1 << 14) },
        { "AIFF-C, 32-bit float", { "fl32" }, "32-bit float, 0.50 s\n", 0.0f },
        { "AIFF-C, 64-bit float", { "fl64" }, "64-bit float, 0.50 s\n", 1.0e-7f },
    };

    const auto source = music (24000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeBytes (file ("layout.aiff"), aiffBytes (source, c.layout));
        renderBypassed ("layout.aiff", source, c.described, c.tolerance);
    }
    file ("layout.aiff").deleteFile();
}

// Float with what WAV readers expect of any format but PCM (the fmt chunk's extension size and a
// fact chunk), so that sox and ffmpeg read it without a warning; PCM padded to an even size.
TEST_F (RenderTool, OutputHeaderIsWhatWavReadersExpect)
{
    // 4801 mono 24-bit frames make 14403 data bytes, an odd size that needs a pad byte.
    writeWav (file ("odd.wav"), sine (1, 4801, 48000.0, 440.0, 0.5f), 48000.0, 24);

    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        int channels, bits;
        bool floatingPoint;
        juce::int64 frames;
    };

    for (const auto& c :
         { Case { "float", { "song.wav" }, 2, 32, true, 72000 },
           Case { "24-bit of an odd size", { "odd.wav", "--keep-format" }, 1, 24, false, 4801 } })
    {
        SCOPED_TRACE (c.what);
        auto arguments = c.arguments;
        arguments.addArray ({ "--output", "float.wav" });
        renderOk (arguments);

        const auto size = file ("float.wav").getSize();
        const FileStart head (file ("float.wav"));
        // 8 bytes per frame for stereo float, 3 for 24-bit mono.
        const auto blockAlign = (juce::uint64) (c.channels * c.bits / 8);
        const auto dataSize = blockAlign * (juce::uint64) c.frames;

        EXPECT_EQ (head.id (0), "RIFF");
        // The RIFF size is the file size less its first 8 bytes.
        EXPECT_EQ (head.u32 (4), (juce::uint64) size - 8);
        EXPECT_EQ (head.id (8), "WAVE");

        const auto fmt = head.chunk ("fmt ");
        // fmt must follow WAVE directly, at 12.
        ASSERT_EQ (fmt, 12u);
        // 18 for float: the 16 usual bytes and a 2-byte extension size, which must be 0.
        EXPECT_EQ (head.u32 (fmt + 4), c.floatingPoint ? 18u : 16u);
        EXPECT_EQ (head.u16 (fmt + 8), c.floatingPoint ? 3u : 1u);
        EXPECT_EQ (head.u16 (fmt + 10), (juce::uint64) c.channels);
        EXPECT_EQ (head.u32 (fmt + 12), 48000u);
        EXPECT_EQ (head.u32 (fmt + 16), 48000u * blockAlign);
        EXPECT_EQ (head.u16 (fmt + 20), blockAlign);
        EXPECT_EQ (head.u16 (fmt + 22), (juce::uint64) c.bits);
        if (c.floatingPoint)
        {
            EXPECT_EQ (head.u16 (fmt + 24), 0u) << "cbSize";
            // A fact chunk holding the frame count is expected for float and absent for PCM.
            const auto fact = head.chunk ("fact");
            ASSERT_NE (fact, 0u);
            EXPECT_EQ (head.u32 (fact + 4), 4u);
            EXPECT_EQ (head.u32 (fact + 8), (juce::uint64) c.frames);
        }
        else
            EXPECT_EQ (head.chunk ("fact"), 0u);

        const auto data = head.chunk ("data");
        ASSERT_NE (data, 0u);
        EXPECT_EQ (head.u32 (data + 4), dataSize);
        // The file ends right after the data and, for an odd size, one pad byte: 14403 + 1 in the
        // 24-bit case, none for 576000 bytes of float.
        EXPECT_EQ ((juce::uint64) size, data + 8 + dataSize + (dataSize & 1));
        EXPECT_EQ (readWav (file ("float.wav")).samples.getNumSamples(), c.frames);
    }
    file ("odd.wav").deleteFile();
    file ("float.wav").deleteFile();
}

// The temporary file beside the output is named after it, cut short where needed.
TEST_F (RenderTool, OutputNamedAsLongAsTheFolderTakesIsWritten)
{
    const auto e = juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"));
    // At these lengths the part file's name, which adds to the output's, cannot keep the whole
    // name.
    for (const auto& name : { juce::String::repeatedString ("n", 251) + ".wav", // 255 bytes
                              juce::String::repeatedString (e, 125) + ".wav" }) // 254 bytes in 129 letters
    {
        SCOPED_TRACE (name.length());
        const auto before = FolderSnapshot::of (testFolder());
        renderOk ({ "--seconds", "0.1", "--output", name });
        const auto after = FolderSnapshot::of (testFolder());

        auto expected = before;
        // If the output is absent, a "missing" entry is expected so that the differences name it.
        expected.entries[name] = after.entries.count (name) > 0 ? after.entries.at (name) : "missing";
        EXPECT_TRUE (expected == after) << expected.differences (after);
        EXPECT_EQ (readWav (file (name)).samples.getNumSamples(), 4800);
        file (name).deleteFile();
    }
}

TEST_F (RenderTool, NonFiniteInputSamplesAreCountedAndReportedAsThePluginReceivesThem)
{
    auto samples = sine (2, 4800, 48000.0, 100.0, 0.5f);
    // NaN, +inf and -inf in three different places.
    samples.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    samples.setSample (1, 20, std::numeric_limits<float>::infinity());
    samples.setSample (0, 30, -std::numeric_limits<float>::infinity());
    WavLayout floats;
    floats.tag = 3;
    floats.bits = 32;
    // Written as 32-bit float so the values reach the file unchanged.
    writeBytes (file ("nonfinite.wav"), wavBytes (samples, floats));

    const auto result = renderOk ({ "nonfinite.wav", "--output", "nonfinite-out.wav" });
    // The 0.5 sine peaks at -6.0 dBFS and has an RMS of 0.354, -9.0 dBFS; the three values count
    // as 0 in these levels.
    EXPECT_TRUE (result.out.contains (
        "Levels:   input peak -6.0 dBFS, RMS -9.0 dBFS (3 samples not finite, taken as 0); output peak "))
        << result.out;

    const auto out = readWav (file ("nonfinite-out.wav")).samples;
    // ASSERT stops at the first non-finite output sample instead of reporting every one.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << c << ", " << i;
    file ("nonfinite.wav").deleteFile();
    file ("nonfinite-out.wav").deleteFile();
}

// The side-chain file is the key of the external side-chain: every band at -60 dB and 20 : 1,
// compressed as loud as the key is, and not at all where it is silent or has ended.
TEST_F (RenderTool, SidechainFileIsTheKeyOfTheExternalSidechain)
{
    // 2 s of music at 48 kHz.
    const auto input = music (96000);
    writeWav (file ("track.wav"), input, 48000.0, 24);
    // Uniform noise within plus or minus 0.9 from a fixed seed, loud against a -60 dB threshold.
    const auto loudNoise = [] (int channels, int length)
    {
        juce::AudioBuffer<float> key (channels, length);
        juce::Random random (3);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                key.setSample (c, i, 0.9f * (2.0f * random.nextFloat() - 1.0f));
        return key;
    };
    writeWav (file ("loud-key.wav"), loudNoise (2, 96000), 48000.0, 24);
    // Mono and half as long, so the tool must pad it with a second of silence.
    writeWav (file ("mono-half-key.wav"), loudNoise (1, 48000), 48000.0, 24);
    juce::AudioBuffer<float> silence (2, 96000);
    silence.clear();
    writeWav (file ("silent-key.wav"), silence, 48000.0, 16);

    struct Case
    {
        const char* what;
        const char* key;
        const char* reported;
        float firstHalfDb, secondHalfDb; // output against input RMS; 0 = unchanged
    };
    const Case cases[] = {
        { "a loud stereo key", "loud-key.wav", "stereo, 48000 Hz, 24-bit, 2.00 s\n", -30.0f, -30.0f },
        { "a silent key", "silent-key.wav", "stereo, 48000 Hz, 16-bit, 2.00 s\n", 0.0f, 0.0f },
        { "a loud mono key of half the length", "mono-half-key.wav",
          "mono, 48000 Hz, 24-bit, 1.00 s (shorter than the input: padded with 1.00 s of silence)\n", -30.0f,
          0.0f },
    };

    // Only channel 0 is measured.
    const auto rmsDb = [] (const juce::AudioBuffer<float>& x, int start, int end)
    { return juce::Decibels::gainToDecibels (x.getRMSLevel (0, start, end - start)); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray arguments { "track.wav", "--sidechain", c.key,          "--output",
                                      "keyed.wav", "--set",       "externalSc=on" };
        // Every band at -60 dB and 20 : 1, so a loud key brings strong gain reduction.
        for (const auto* band : { "b1", "b2", "b3", "b4" })
            arguments.addArray ({ "--set", juce::String (band) + "_threshold=-60", "--set",
                                  juce::String (band) + "_ratio=20" });
        const auto result = renderOk (arguments);
        EXPECT_TRUE (result.out.contains ("Sidechain: " + file (c.key).getFullPathName() + ": " + c.reported))
            << result.out;

        const auto out = readWav (file ("keyed.wav")).samples;
        ASSERT_EQ (out.getNumSamples(), input.getNumSamples());
        // Past the attack, and past the release once the key has ended.
        for (const auto& [start, end, expected] :
             { std::tuple { 12000, 48000, c.firstHalfDb }, std::tuple { 72000, 96000, c.secondHalfDb } })
        {
            // 12000 to 48000 skips the first quarter second of attack; 72000 to 96000 starts half
            // a second after the half-length key ends.
            const auto difference = rmsDb (out, start, end) - rmsDb (input, start, end);
            // A negative expectation is a ceiling, -30 requiring more than 30 dB of reduction; 0
            // requires staying within 1 dB of the input.
            if (expected < 0.0f)
                EXPECT_LT (difference, expected) << start;
            else
                EXPECT_GT (difference, -1.0f) << start << ": not compressed, or released";
        }
    }
    for (const auto* name :
         { "track.wav", "loud-key.wav", "mono-half-key.wav", "silent-key.wav", "keyed.wav" })
        file (name).deleteFile();
}

// --seconds, --rate and --block read numbers as --set does: a decimal comma, an exponent.
TEST_F (RenderTool, OptionNumbersAreReadAsValuesAre)
{
    // A decimal comma: "0,5" is 0.5 s, 24000 frames.
    renderOk ({ "--seconds", "0,5", "--output", "numbers.wav" });
    EXPECT_EQ (readWav (file ("numbers.wav")).samples.getNumSamples(), 24000);

    // 0.25 s at 22050 Hz is 5512.5 frames, written as 5513; the block is 1000 samples.
    renderOk ({ "--seconds", "2.5e-1", "--rate", "2.205e4", "--block", "1e3", "--output", "numbers.wav" });
    const auto wav = readWav (file ("numbers.wav"));
    EXPECT_EQ (wav.rate, 22050.0);
    EXPECT_EQ (wav.samples.getNumSamples(), 5513);
    file ("numbers.wav").deleteFile();
}

//==============================================================================
// The examples of the README's ./run section, run from a folder of the user's own.
TEST_F (RenderTool, ReadmeExamplesResolvePathsInTheCallersFolder)
{
    // The caller folder has its own song.wav, so a path resolved in the test folder would pick the
    // wrong file.
    ToolProcess::Options inCaller;
    inCaller.folder = file ("caller");

    // No arguments: 8 s of generated signal at 48 kHz into out/render.wav under the caller's
    // folder.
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

    // 30 s at 44100 Hz, 1323000 frames, overwriting out/render.wav.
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
        for (const auto* option : { "--output <file>", "--set <id>=<text>", "--sidechain <file>",
                                    "--block <samples>", "--rate <Hz>", "--seconds <s>", "--keep-format",
                                    "--parameters", "--help, -h", "--plugin <bundle>" })
            EXPECT_TRUE (result.out.contains (option)) << option;
    }
}

TEST_F (RenderTool, ParametersAreListedAsTheHostSeesThem)
{
    const auto result = renderOk ({ "--parameters" });
    auto lines = juce::StringArray::fromLines (result.out.trimEnd());
    // One heading line and one line per parameter.
    ASSERT_EQ (lines.size(), 39) << result.out << "a heading and 38 parameters";

    // Columns stand two or more blanks apart.
    const auto columns = [] (const juce::String& line)
    {
        // Splits at runs of two or more blanks and rejoins with " | "; single blanks stay inside a
        // column and a blank at a column's start is dropped, so "b1_solo  Low Solo  Off, On  Off"
        // gives "b1_solo | Low Solo | Off, On | Off".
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
    // Rows are checked by position, so the listing's order is part of what is tested.
    EXPECT_EQ (columns (lines[0]), "ID | Name | Values | Unit | Default");
    EXPECT_EQ (columns (lines[1]), "b1_threshold | Low Threshold | -60.0 dB to 0.0 dB | dB | -20.0 dB");
    EXPECT_EQ (columns (lines[2]), "b1_ratio | Low Ratio | 1 : 1 to 20 : 1 | : 1 | 2.5 : 1");
    EXPECT_EQ (columns (lines[4]), "b1_release | Low Release | 10.0 ms to 2.00 s | ms, s | 200 ms");
    // A switch has no unit column, so its row has four columns.
    EXPECT_EQ (columns (lines[6]), "b1_solo | Low Solo | Off, On | Off");
    EXPECT_EQ (columns (lines[30]), "xover2 | Crossover 2 | 200 Hz to 5.00 kHz | Hz, kHz | 1.00 kHz");
    EXPECT_EQ (columns (lines[32]), "phaseMode | Phase Mode | Dynamic, Crossover, Linear | Dynamic");
    EXPECT_EQ (columns (lines[33]), "mix | Mix | 0% to 100% | % | 100%");
    EXPECT_EQ (columns (lines[38]), "bypass | Bypass | Off, On | Off");
}

TEST_F (RenderTool, AcceptedValuesArePrintedAsThePluginHoldsThem)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> settings;
        const char* printed;
    };

    // Each case renders 0.1 s; in the crossover cases the plug-in raises the higher one to 1.26
    // times the one below: 400 gives 504, and 5000 gives 6300 for the third.
    const Case cases[] = {
        { "the plug-in's own texts",
          { "phaseMode=linear", "b1_threshold=-60", "b2_ratio=20", "xover3=16k", "b3_release=1.5 s",
            "b4_solo=ON" },
          "Settings: phaseMode = Linear\n          b1_threshold = -60.0 dB\n          b2_ratio = 20 : 1\n"
          "          xover3 = 16.0 kHz\n          b3_release = 1.50 s\n          b4_solo = On\n" },
        { "units in any case, either kind and with or without blanks",
          { "b1_threshold=-30DB", "xover2=1,5 kHz", "b2_release=1.5 S", "b2_attack=0.2s", "mix=50 %",
            "b1_ratio=4 : 1", "b2_ratio=4:1", "output=+6" },
          "Settings: b1_threshold = -30.0 dB\n          xover2 = 1.50 kHz\n          b2_release = 1.50 s\n"
          "          b2_attack = 200 ms\n          mix = 50%\n          b1_ratio = 4 : 1\n"
          "          b2_ratio = 4 : 1\n          output = +6.0 dB\n" },
        { "the typographic minus",
          { "b1_threshold=\xe2\x88\x92"
            "30" },
          "b1_threshold = -30.0 dB\n" },
        { "an exponent", { "xover2=2e3" }, "xover2 = 2.00 kHz\n" },
        { "a no-break space and a narrow one before the unit",
          { "b1_threshold=-30\xc2\xa0"
            "dB",
            "xover2=1.5\xe2\x80\xaf"
            "kHz" },
          "Settings: b1_threshold = -30.0 dB\n          xover2 = 1.50 kHz\n" },
        { "the low end of every range",
          { "b1_threshold=-60", "b1_ratio=1", "b1_attack=0.1", "b1_release=10", "b1_gain=-24", "xover1=30",
            "xover2=200", "xover3=1.5k", "mix=0", "output=-24" },
          "Settings: b1_threshold = -60.0 dB\n          b1_ratio = 1 : 1\n          b1_attack = 0.10 ms\n"
          "          b1_release = 10.0 ms\n          b1_gain = -24.0 dB\n          xover1 = 30.0 Hz\n"
          "          xover2 = 200 Hz\n          xover3 = 1.50 kHz\n          mix = 0%\n"
          "          output = -24.0 dB\n" },
        { "the high end of every range",
          { "b1_threshold=0", "b1_ratio=20", "b1_attack=200", "b1_release=2 s", "b1_gain=24", "xover1=500",
            "xover2=5 kHz", "xover3=16000 Hz", "mix=100", "output=24" },
          "Settings: b1_threshold = 0.0 dB\n          b1_ratio = 20 : 1\n          b1_attack = 200 ms\n"
          "          b1_release = 2.00 s\n          b1_gain = +24.0 dB\n          xover1 = 500 Hz\n"
          "          xover2 = 5.00 kHz\n          xover3 = 16.0 kHz\n          mix = 100%\n"
          "          output = +24.0 dB\n" },
        { "a value the display rounds up", { "mix=0.6" }, "mix = 0.6% (shown as 1%)\n" },
        { "a value the display rounds down",
          { "mix=0.4", "b2_threshold=-30.04", "xover1=120.4", "b3_ratio=2.96", "xover3=12345 Hz" },
          "Settings: mix = 0.4% (shown as 0%)\n          b2_threshold = -30.04 dB (shown as -30.0 dB)\n"
          "          xover1 = 120.4 Hz (shown as 120 Hz)\n          b3_ratio = 2.96 : 1 (shown as 3 : 1)\n"
          "          xover3 = 12.345 kHz (shown as 12.3 kHz)\n" },
        { "crossovers out of order",
          { "xover1=400", "xover2=300" },
          "Settings: xover1 = 400 Hz\n          xover2 = 504 Hz, not 300 Hz: the plug-in keeps each "
          "crossover "
          "at least 1.26 times the one below\n" },
        { "a crossover moved by one given",
          { "xover2=5000" },
          "Settings: xover2 = 5.00 kHz\n          xover3 = 6.30 kHz, not 6.00 kHz: the plug-in keeps each "
          "crossover at least 1.26 times the one below\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray arguments { "--seconds", "0.1", "--output", "values.wav" };
        // Each setting is read as UTF-8 so the typographic minus and the no-break spaces reach the
        // tool as characters.
        for (const auto* setting : c.settings)
            arguments.addArray ({ "--set", juce::String::fromUTF8 (setting) });
        const auto result = renderOk (arguments);
        EXPECT_TRUE (result.out.contains (juce::CharPointer_UTF8 (c.printed))) << result.out;
    }
    file ("values.wav").deleteFile();
}

TEST_F (RenderTool, ProgressGoesToATerminalOnly)
{
    // renderOk checks that a pipe gets none; `script` gives the tool a terminal.
    const auto script = juce::File ("/usr/bin/script");
    if (! script.existsAsFile())
        GTEST_SKIP() << "no script(1) for a terminal";

    // Single-quotes a string for the shell, each inner ' becoming '\'': it's becomes 'it'\''s'.
    const auto quoted = [] (const juce::String& s) { return "'" + s.replace ("'", "'\\''") + "'"; };
    const auto command = quoted (tool.getFullPathName()) + " --plugin " + quoted (bundle.getFullPathName()) +
                         " --seconds 60 --output " + quoted (file ("tty.wav").getFullPathName());

    ToolProcess::Options options;
    options.folder = testFolder();
    // script runs the command on a pseudo-terminal: -q keeps its own messages out, -e returns the
    // command's exit code, -c gives the command, and the typescript goes to /dev/null, so out
    // holds what the terminal showed.
    const auto result =
        ToolProcess::run ({ script.getFullPathName(), "-qec", command, "/dev/null" }, options);
    EXPECT_EQ (result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE (result.out.contains ("\rRendering ")) << result.out;
    EXPECT_TRUE (result.out.contains ("x real time  ")) << result.out;

    // The real-time factor with one decimal, as the final line has it.
    for (const auto& line : juce::StringArray::fromTokens (result.out, "\r", ""))
        if (line.startsWith ("Rendering ") && line.contains ("x real time"))
        {
            // Progress lines overwrite each other with carriage returns; the factor sits between
            // the percentage and "x", so "12.5" passes while "12.50" and "12" do not.
            const auto factor = line.fromFirstOccurrenceOf ("%", false, false)
                                    .upToFirstOccurrenceOf ("x", false, false)
                                    .trim();
            EXPECT_TRUE (factor.containsOnly ("0123456789.") &&
                         factor.indexOfChar ('.') == factor.length() - 2)
                << line;
        }
    file ("tty.wav").deleteFile();
}

TEST_F (RenderTool, MemoryStaysFlatWhateverTheLength)
{
    // Peak resident memory of the child, in megabytes.
    const auto peakMegabytes = [] (const ToolProcess::Result& r)
    { return (double) r.maxResidentKilobytes / 1024.0; };

    const auto brief = renderOk ({ "--seconds", "10", "--output", "brief.wav" });
    // 600 s is 60 times the 10 s render.
    const auto generated = renderOk ({ "--seconds", "600", "--output", "long.wav" });
    const auto fromFile = renderOk ({ "long.wav", "--output", "long-out.wav" });
    // 600 s of stereo 32-bit float is 230400000 bytes of samples; the file must hold more with its
    // header.
    EXPECT_GT (file ("long-out.wav").getSize(), 600LL * 48000 * 2 * 4);

    EXPECT_LT (peakMegabytes (generated), 150.0);
    EXPECT_LT (peakMegabytes (fromFile), 150.0);
    // Memory may grow by less than 16 MB from 10 s to 600 s.
    EXPECT_LT (peakMegabytes (generated) - peakMegabytes (brief), 16.0) << "60 times longer, same memory";
    EXPECT_LT (peakMegabytes (fromFile) - peakMegabytes (brief), 16.0);

    for (const auto* name : { "brief.wav", "long.wav", "long-out.wav" })
        file (name).deleteFile();
}
//==============================================================================
// ./run's install of the built bundle: two ./run at once never load a half-copied bundle.
TEST_F (RenderTool, InstallSwapsInAChangedBundleWholeAndOnlyThen)
{
    const auto folder = file ("vst3");
    // The bundle installed under its own name inside the vst3 folder.
    const auto installed = folder.getChildFile (bundle.getFileName());
    const auto changed = file ("changed.vst3");
    ASSERT_TRUE (bundle.copyDirectoryTo (changed));
    // changed.vst3 differs from the bundle by one added file, so the installer sees a change.
    ASSERT_TRUE (changed.getChildFile ("Contents/notes.txt").replaceWithText ("a change"));

    const auto install = [&] (const juce::File& built)
    {
        ToolProcess::Options options;
        options.folder = testFolder();
        return ToolProcess::run (
            { installTool.getFullPathName(), built.getFullPathName(), installed.getFullPathName() }, options);
    };
    // The inode shows whether the installed folder was swapped for a new one or left in place.
    const auto inode = [] (const juce::File& f)
    {
        struct stat s
        {
        };
        ::stat (f.getFullPathName().toRawUTF8(), &s);
        return s.st_ino;
    };
    // The installed bundle and nothing else: no temporary folder is left beside it.
    const auto holdsOnly = [&] (const juce::File& built)
    {
        // The built bundle's own paths put under the installed name, plus that folder itself.
        auto expected = FolderSnapshot::of (built);
        FolderSnapshot inFolder;
        for (const auto& [path, entry] : expected.entries)
            inFolder.entries[installed.getFileName() + "/" + path] = entry;
        inFolder.entries[installed.getFileName()] = "folder";
        const auto actual = FolderSnapshot::of (folder);
        EXPECT_TRUE (inFolder == actual) << inFolder.differences (actual);
    };

    const auto first = install (bundle);
    EXPECT_EQ (first.exitCode, 0) << first.err;
    EXPECT_EQ (first.out, "Installed " + installed.getFullPathName() + "\n");
    holdsOnly (bundle);

    const auto before = inode (installed);
    // Installing the same bundle again must print nothing and keep the same inode.
    const auto again = install (bundle);
    EXPECT_EQ (again.exitCode, 0) << again.err;
    EXPECT_EQ (again.out, "") << "an unchanged bundle is left alone";
    EXPECT_EQ (inode (installed), before);

    const auto replaced = install (changed);
    EXPECT_EQ (replaced.exitCode, 0) << replaced.err;
    // A changed bundle arrives as a new folder.
    EXPECT_NE (inode (installed), before);
    holdsOnly (changed);

    // Installs of alternating bundles, one after another, while renders load the installed one.
    std::atomic<bool> rendering { true };
    std::atomic<int> installs { 0 }, failedInstalls { 0 };
    std::thread installer (
        [&]
        {
            // An odd count installs changed, an even one the bundle, so every install swaps.
            while (rendering)
                if (install (++installs % 2 == 0 ? bundle : changed).exitCode != 0)
                    ++failedInstalls;
        });

    // At least 8 renders, and on until the installer has swapped bundles under them more often than
    // that: a loaded machine may run the installer slower than the renders.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 120000.0;
    // At least 8 listings, then more until the installer has passed 8 installs or 120 s have gone
    // by.
    for (int i = 0; i < 8 || (installs.load() <= 8 && juce::Time::getMillisecondCounterHiRes() < deadline);
         ++i)
    {
        ToolProcess::Options options;
        options.folder = testFolder();
        // --parameters loads the installed bundle, so a half-copied one would show as a failed or
        // wrong listing.
        const auto listed = ToolProcess::run (
            { tool.getFullPathName(), "--plugin", installed.getFullPathName(), "--parameters" }, options);
        EXPECT_EQ (listed.exitCode, 0) << listed.err;
        EXPECT_TRUE (listed.out.startsWith ("ID ")) << listed.out;
    }
    rendering = false;
    installer.join();
    EXPECT_GT (installs.load(), 8);
    EXPECT_EQ (failedInstalls.load(), 0);
    // One more install of changed leaves a known bundle, with nothing to do if it was the last,
    // for the final check.
    install (changed);
    holdsOnly (changed);

    folder.deleteRecursively();
    changed.deleteRecursively();
}

//==============================================================================
// Outputs that end a few bytes either side of 4 GiB: valid RIFF below, valid RF64 from there on
// (a RIFF header's sizes end there), and read back by the tool. The input is sparse: a 16-bit
// header over a hole, so that the float output has twice its size.
TEST (RenderToolAtFourGibibytes, OutputJustBelowAndAtTheLimitIsAValidWavTheToolReadsBack)
{
    const auto folder = juce::File (TAMBER_TEST_OUTPUT_DIR).getChildFile ("render-tool-4gib");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    // 5 << 30 bytes, 5 GiB, checked before anything large is written.
    constexpr juce::uint64 needed = 5ull << 30;
    const auto available = std::filesystem::space (folder.getFullPathName().toStdString()).available;
    if (available < needed)
    {
        folder.deleteRecursively();
        GTEST_SKIP() << "a 4 GiB output needs 5 GiB free in " << folder.getFullPathName() << ", "
                     << (available >> 20) << " MiB are";
    }

    struct Case
    {
        const char* what;
        juce::uint32 inputDataBytes;
        bool rf64;
        juce::int64 fileSize;
    };

    constexpr auto fourGiB = juce::int64 (1) << 32;
    // RIFF: (2^31 - 44) / 4 = 536870901 frames of 8 bytes, 2^32 - 88 data bytes at 50 (12 + 26 fmt
    // + 12 fact), 2^32 - 30 in all; RF64: 536870906 frames, 2^32 - 48 bytes at 86 after a 36-byte
    // ds64, 2^32 + 46 in all.
    const Case cases[] = {
        { "RIFF, 30 bytes below 4 GiB", (1u << 31) - 44, false, fourGiB - 30 },
        { "RF64, where RIFF would end 2 bytes past 4 GiB", (1u << 31) - 24, true, fourGiB + 46 },
    };

    ToolProcess::Options options;
    options.folder = folder;
    const auto input = folder.getChildFile ("sparse.wav"), output = folder.getChildFile ("big.wav");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only the 44-byte header is written; truncate then extends the file to its claimed length
        // with a hole that reads as zeros.
        writeBytes (input, wavHeader (c.inputDataBytes));
        ASSERT_EQ (::truncate (input.getFullPathName().toRawUTF8(), 44 + (off_t) c.inputDataBytes), 0);

        // Bypass passes the zeros through; 65536 is the largest block the tool takes.
        const auto rendered = runRenderTool (
            { "sparse.wav", "--output", "big.wav", "--set", "bypass=On", "--block", "65536" }, options);
        ASSERT_EQ (rendered.exitCode, 0) << rendered.out << rendered.err;
        EXPECT_EQ (output.getSize(), c.fileSize);

        const FileStart head (output);
        // The input is 16-bit stereo, 4 bytes a frame; the float output takes 8.
        const auto frames = (juce::uint64) c.inputDataBytes / 4, dataSize = frames * 8;
        EXPECT_EQ (head.id (0), c.rf64 ? "RF64" : "RIFF");
        EXPECT_EQ (head.u32 (4), c.rf64 ? 0xffffffffu : (juce::uint64) c.fileSize - 8);
        const auto ds64 = head.chunk ("ds64");
        EXPECT_EQ (ds64 != 0, c.rf64);
        if (c.rf64)
        {
            EXPECT_EQ (ds64, 12u);
            EXPECT_EQ (head.u64 (ds64 + 8), (juce::uint64) c.fileSize - 8);
            EXPECT_EQ (head.u64 (ds64 + 16), dataSize);
            EXPECT_EQ (head.u64 (ds64 + 24), frames);
        }
        EXPECT_EQ (head.u32 (head.chunk ("fact") + 8), frames);
        const auto data = head.chunk ("data");
        ASSERT_NE (data, 0u);
        EXPECT_EQ (head.u32 (data + 4), c.rf64 ? 0xffffffffu : dataSize);
        EXPECT_EQ ((juce::uint64) c.fileSize, data + 8 + dataSize);

        // Read back: the tool takes the file whole; the render it starts is cut short.
        auto readBack = options;
        // SIGINT once "Latency:" appears: the tool has read the whole header and started, without
        // rendering 4 GiB again.
        readBack.interrupt = ToolProcess::Interrupt { SIGINT, [] (const juce::String& out)
                                                      { return out.contains ("Latency:"); } };
        const auto back = runRenderTool ({ "big.wav", "--output", "back.wav" }, readBack);
        // The length to two decimals: 536870901 / 48000 = 11184.81 s in the RIFF case.
        EXPECT_TRUE (back.out.contains ("Input:    " + output.getFullPathName() +
                                        ": stereo, 48000 Hz, 32-bit float, " +
                                        juce::String ((double) frames / 48000.0, 2) + " s\n"))
            << back.out << back.err;
        EXPECT_TRUE (back.interrupted);
        EXPECT_TRUE (back.err.contains ("interrupted before")) << back.err;

        output.deleteFile();
        input.deleteFile();
        // Only back.wav or a part file could remain, and neither may.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
            << "no back.wav, no temporary file";
    }
    folder.deleteRecursively();
}
} // namespace
