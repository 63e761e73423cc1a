#include "presets/UntrustedTextFile.h"

#include <cstring>
#include <filesystem>

namespace tamber
{
namespace
{
    bool isRegularFileOfAtMost (const juce::File& file, size_t maxBytes)
    {
        std::error_code error;
        const auto path = std::filesystem::u8path (file.getFullPathName().toStdString());

        if (! std::filesystem::is_regular_file (path, error) || error)
            return false;

        const auto size = std::filesystem::file_size (path, error);
        return ! error && size <= maxBytes;
    }
} // namespace

std::optional<juce::String> readUntrustedTextFile (const juce::File& file, size_t maxBytes)
{
    if (! isRegularFileOfAtMost (file, maxBytes))
        return {};

    juce::FileInputStream input (file);

    if (! input.openedOk())
        return {};

    // One byte more than allowed shows a file that grew since it was measured.
    juce::MemoryBlock data;
    input.readIntoMemoryBlock (data, (juce::pointer_sized_int) maxBytes + 1);

    if (data.getSize() > maxBytes)
        return {};

    if (data.isEmpty())
        return juce::String();

    const auto* bytes = static_cast<const char*> (data.getData());
    const auto size = data.getSize();

    if (std::memchr (bytes, 0, size) != nullptr ||
        ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return {};

    return juce::String::fromUTF8 (bytes, (int) size);
}
} // namespace tamber
