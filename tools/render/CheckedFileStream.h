#pragma once

#include <juce_core/juce_core.h>

#include <optional>

#include <sys/types.h>

namespace tamber::render
{
/** A new file written through the system's own calls, keeping the reason of the first failure in
    a status that outlives the stream (an audio writer owns and deletes its stream). A partial
    write is continued, so that the system names the cause (no space left, file too large); closing
    syncs the file to disk. */
class CheckedFileStream final : public juce::OutputStream
{
public:
    /** Creates `file`, which must not exist yet, and holds a lock on it until it is closed; with
        `mode`, gives it those permission bits. Null with `error` set when the file cannot be
        created. */
    static std::unique_ptr<CheckedFileStream> createNew (const juce::File& file, std::optional<mode_t> mode,
                                                         juce::Result& status, juce::String& error);

    /** Syncs and closes the file; a failure goes to the status. */
    ~CheckedFileStream() override;

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t numBytes) override;

private:
    CheckedFileStream (int fileDescriptor, juce::Result& status);

    /** Keeps the first failure, with the system's reason for the last call. */
    void fail();

    int fd;
    juce::int64 position = 0;
    juce::Result& status;
};
} // namespace tamber::render
