/*
 * Opens an audio file for rendering and reads it in order. The path is checked first, then the
 * first bytes choose the WAV or AIFF reader, over a CheckedInputStream whose short reads show
 * where a file stops holding data. The channels, sample rate and length are then checked, and the
 * frames actually present are found by binary search. readNext then reads forward from `position`
 * and fails on any short read.
 */
#include "InputFile.h"

#include "AiffReader.h"
#include "RenderLimits.h"
#include "WavReader.h"

#include <cstring>
#include <filesystem>

namespace tamber::render
{
namespace
{
    void registerFormats (juce::AudioFormatManager& formats) { formats.registerBasicFormats(); }

    // Two decimals: 66150 frames at 44100 Hz gives "1.50 s".
    juce::String secondsText (juce::int64 frames, double rate)
    {
        return juce::String ((double) frames / rate, 2) + " s";
    }

    /** Why the path is no file to open, or empty. */
    juce::String whyNotAFile (const juce::File& file)
    {
        const auto path = file.getFullPathName();

        std::error_code ec;
        // file_type::none comes from an error other than not-found. A missing path gives
        // file_type::not_found instead.
        const auto status = std::filesystem::status (path.toStdString(), ec);

        // Not "not found": the path could not be looked at, as in a folder the user cannot search.
        if (status.type() == std::filesystem::file_type::none)
            return path + " cannot be read: " + juce::String (ec.message());
        if (! std::filesystem::exists (status))
            return path + " is not found";
        if (std::filesystem::is_directory (status))
            return path + " is a folder, not an audio file";
        if (! std::filesystem::is_regular_file (status))
            return path + " is not a regular file";
        if (file.getSize() == 0)
            return path + " is empty";
        return {};
    }

    /** What a file's first bytes say it is. */
    enum class Kind
    {
        wav,
        aiff,
        other
    };

    Kind kindOf (const juce::File& file)
    {
        juce::FileInputStream in (file);
        char start[12] = {};
        const auto numBytes = in.openedOk() ? juce::jmax (0, in.read (start, 12)) : 0;

        // Checked before AIFF, since the WAV test and the AIFF test look for different first
        // bytes.
        if (WavReader::isWav (start, (size_t) numBytes))
            return Kind::wav;
        // A RIFF file cut inside its first 12 bytes may still have been a WAV file.
        if (numBytes >= 4 && numBytes < 12 && std::memcmp (start, "RIFF", 4) == 0)
            return Kind::wav;
        if (AiffReader::isAiff (start, (size_t) numBytes))
            return Kind::aiff;
        return Kind::other;
    }
} // namespace

juce::String InputFile::readableFormats()
{
    juce::AudioFormatManager formats;
    registerFormats (formats);

    juce::StringArray names;
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        const auto* format = formats.getKnownFormat (i);
        // The " file" suffix is cut from a format's name if present, case ignored, and its
        // extensions follow in brackets.
        names.add (format->getFormatName().upToFirstOccurrenceOf (" file", false, true) + " (" +
                   format->getFileExtensions().joinIntoString (", ") + ")");
    }
    return names.joinIntoString (", ");
}

std::unique_ptr<InputFile> InputFile::open (const juce::File& file, juce::String& error)
{
    const auto path = file.getFullPathName();

    // Each check returns at once with the first problem found.
    if (const auto problem = whyNotAFile (file); problem.isNotEmpty())
        return (error = problem), nullptr;

    auto fileStream = std::make_unique<juce::FileInputStream> (file);
    if (! fileStream->openedOk())
        return (error = path + " cannot be opened: " + fileStream->getStatus().getErrorMessage()), nullptr;

    auto checked = std::make_unique<CheckedInputStream> (std::move (fileStream));
    // The reference is taken before the stream is handed to the reader, so that short reads can
    // still be checked afterwards.
    auto& stream = *checked;
    bool lengthFromFileEnd = false;
    auto reader = createReader (file, std::move (checked), lengthFromFileEnd, error);
    if (reader == nullptr)
        return nullptr;

    // Header parsing may have read short, so the flag is cleared and only sample reads count from
    // here on.
    stream.clearShortRead();
    std::unique_ptr<InputFile> input (new InputFile (file, std::move (reader), stream, lengthFromFileEnd));

    if (const auto problem = input->whyNotRenderable(); problem.isNotEmpty())
        return (error = problem), nullptr;

    return input;
}

std::unique_ptr<juce::AudioFormatReader> InputFile::createReader (const juce::File& file,
                                                                  std::unique_ptr<CheckedInputStream> stream,
                                                                  bool& lengthFromFileEnd,
                                                                  juce::String& error)
{
    const auto path = file.getFullPathName();
    const auto kind = kindOf (file);

    // The tool's own readers: JUCE 7's refuse BW64 and 64-bit float, take the placeholder sizes
    // of a file written through a pipe for a length the file does not hold, and say no more of a
    // format they do not read than that the header is damaged.
    juce::String problem;
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (kind == Kind::wav)
    {
        auto wav = WavReader::open (std::move (stream), problem);
        // Whether the length was taken from the file's end is asked of the WAV reader only. AIFF
        // keeps it false.
        lengthFromFileEnd = wav != nullptr && wav->isLengthFromFileEnd();
        reader = std::move (wav);
    }
    else if (kind == Kind::aiff)
        reader = AiffReader::open (std::move (stream), problem);
    else
        problem = "is not an audio file the tool reads; it reads " + readableFormats();

    if (reader == nullptr)
        error = path + " " + problem;
    return reader;
}

juce::String InputFile::whyNotRenderable()
{
    const auto path = file.getFullPathName();
    const auto rate = getSampleRate();
    const auto length = getLengthInSamples();

    // This comes before the frame search, which needs a length of at least 1.
    if (length <= 0)
        return path + " holds no audio";
    if (getNumChannels() > 2)
        return path + " has " + juce::String (getNumChannels()) +
               " channels: the plug-in takes mono or stereo";
    // The negated form also refuses a rate that compares false with both limits, such as NaN.
    if (! (rate >= limits::minRate && rate <= limits::maxRate))
        return path + " is at " + juce::String (rate) + " Hz: the tool renders at " +
               juce::String (limits::minRate) + " to " + juce::String (limits::maxRate) + " Hz";

    if (const auto held = framesHeld(); held < length)
        return path + " is cut short: it holds " + juce::String (held) + " sample frames (" +
               secondsText (held, rate) + ") but its header claims " + juce::String (length) + " (" +
               secondsText (length, rate) + ")";

    return {};
}

InputFile::InputFile (juce::File f, std::unique_ptr<juce::AudioFormatReader> r, CheckedInputStream& s,
                      bool fromFileEnd)
    : file (std::move (f))
    , reader (std::move (r))
    , stream (s)
    , lengthFromFileEnd (fromFileEnd)
{
}

// The flag is cleared before the read so that only this probe counts, and again after it so that
// later reads start clean.
bool InputFile::frameIsHeld (juce::int64 frame)
{
    juce::AudioBuffer<float> probe (getNumChannels(), 1);
    stream.clearShortRead();
    const auto ok = reader->read (probe.getArrayOfWritePointers(), getNumChannels(), frame, 1);
    const auto held = ok && ! stream.hadShortRead();
    stream.clearShortRead();
    return held;
}

// The frames held are taken to be a prefix of the file. For a length of 100 with 60 frames held,
// frame 99 fails, and the search narrows low and high until low is 60.
juce::int64 InputFile::framesHeld()
{
    const auto length = getLengthInSamples();
    if (frameIsHeld (length - 1))
        return length;

    // Frames [0, low) are held and frame high - 1 is not.
    juce::int64 low = 0, high = length;
    // Each step probes frame middle − 1, keeping the invariant that [0, low) is held and high − 1
    // is not.
    while (high - low > 1)
    {
        const auto middle = low + (high - low) / 2;
        (frameIsHeld (middle - 1) ? low : high) = middle;
    }
    return low;
}

bool InputFile::readNext (juce::AudioBuffer<float>& destination, int numSamples, juce::String& error)
{
    // A short read counts as a failure even when the reader reports success, because the reader
    // filled the gap with silence.
    if (! reader->read (destination.getArrayOfWritePointers(), getNumChannels(), position, numSamples) ||
        stream.hadShortRead())
    {
        error = "reading " + file.getFullPathName() + " failed after " +
                secondsText (position, getSampleRate()) + ": the file changed or cannot be read";
        return false;
    }

    // `position` moves only after a full read, so the error text gives the time where the failed
    // read began.
    position += numSamples;
    return true;
}
} // namespace tamber::render
