/*
 * Reads a text file from an outside source in two stages. First std::filesystem checks existence,
 * type and size without opening the file. Then at most maxBytes + 1 bytes are read and the result
 * is checked for zero bytes and valid UTF-8. Each refusal goes through refuse, which fills the
 * optional reason and returns nothing.
 */
#include "presets/UntrustedTextFile.h"

#include <cstring>
#include <filesystem>

namespace tamber
{
namespace
{
    juce::String tooLarge (size_t maxBytes)
    {
        // Whole kilobytes, rounded down: 65536 gives "64 KB" and 1500 gives "1 KB".
        return "is larger than " + juce::String (maxBytes / 1024) + " KB";
    }

    /** Why the file is not a regular file of at most maxBytes, or nothing when it is one. */
    std::optional<juce::String> whyNotRegularFileOfAtMost (const juce::File& file, size_t maxBytes)
    {
        std::error_code error;
        const auto path = std::filesystem::u8path (file.getFullPathName().toStdString());
        // status follows symbolic links, so a link to a regular file is accepted. A missing file
        // also sets the error code, which is why not_found is tested first.
        const auto status = std::filesystem::status (path, error);

        if (status.type() == std::filesystem::file_type::not_found)
            return juce::String ("does not exist");

        if (error)
            return "could not be read: " + juce::String (error.message());

        if (! std::filesystem::is_regular_file (status))
            return juce::String ("is not a regular file");

        // Measured before reading, so an oversized file is refused without being read.
        const auto size = std::filesystem::file_size (path, error);

        if (error)
            return "could not be read: " + juce::String (error.message());

        if (size > maxBytes)
            return tooLarge (maxBytes);

        return std::nullopt;
    }

    std::optional<juce::String> refuse (juce::String* whyNot, const juce::String& reason)
    {
        if (whyNot != nullptr)
            *whyNot = reason;

        return std::nullopt;
    }
} // namespace

std::optional<juce::String> readUntrustedTextFile (const juce::File& file, size_t maxBytes,
                                                   juce::String* whyNot)
{
    if (const auto reason = whyNotRegularFileOfAtMost (file, maxBytes))
        return refuse (whyNot, *reason);

    juce::FileInputStream input (file);

    if (! input.openedOk())
        return refuse (whyNot, "could not be opened: " + input.getStatus().getErrorMessage());

    // One byte more than allowed shows a file that grew since it was measured.
    juce::MemoryBlock data;
    input.readIntoMemoryBlock (data, (juce::pointer_sized_int) maxBytes + 1);

    if (data.getSize() > maxBytes)
        return refuse (whyNot, tooLarge (maxBytes));

    const auto* bytes = static_cast<const char*> (data.getData());
    auto size = data.getSize();

    // The three mark bytes are skipped, and the text starts after them.
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }

    // An empty file, or one holding only the mark, gives an empty string rather than nothing.
    if (size == 0)
        return juce::String();

    // A zero byte anywhere is refused, as is any invalid UTF-8.
    if (std::memchr (bytes, 0, size) != nullptr ||
        ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return refuse (whyNot, "is not UTF-8 text");

    return juce::String::fromUTF8 (bytes, (int) size);
}
} // namespace tamber
