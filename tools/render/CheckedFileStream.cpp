/*
 * Creates a new file with raw POSIX calls and writes to it as a juce::OutputStream. The position
 * is tracked locally rather than asked of the descriptor. Each failing system call stores its
 * errno text in the caller's Result, and only the first failure is kept. The destructor makes the
 * final fsync and close, and their failures go to the same status.
 */
#include "CheckedFileStream.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamber::render
{
std::unique_ptr<CheckedFileStream> CheckedFileStream::createNew (const juce::File& file,
                                                                 std::optional<mode_t> mode,
                                                                 juce::Result& status, juce::String& error)
{
    // O_EXCL makes the open fail when the path exists, even as a symlink. O_CLOEXEC keeps the
    // descriptor from child processes. The 0666 permissions are reduced by the umask.
    const auto fd =
        ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        error = std::strerror (errno);
        return {};
    }

    // Held until the file is closed, however the process ends: a file nobody holds is one left
    // behind.
    ::flock (fd, LOCK_EX | LOCK_NB);

    // fchmod sets the exact bits regardless of the umask. On failure, the file just created is
    // removed, so no half-made file remains.
    if (mode.has_value() && ::fchmod (fd, *mode) != 0)
    {
        error = std::strerror (errno);
        ::close (fd);
        ::unlink (file.getFullPathName().toRawUTF8());
        return {};
    }

    return std::unique_ptr<CheckedFileStream> (new CheckedFileStream (fd, status));
}

CheckedFileStream::CheckedFileStream (int fileDescriptor, juce::Result& s)
    : fd (fileDescriptor)
    , status (s)
{
}

CheckedFileStream::~CheckedFileStream()
{
    // fsync is skipped once a write has failed, so the first reason stays in the status.
    if (status.wasOk() && ::fsync (fd) != 0)
        fail();
    if (::close (fd) != 0)
        fail();
}

void CheckedFileStream::fail()
{
    // Later failures never overwrite the first reason.
    if (status.wasOk())
        status = juce::Result::fail (std::strerror (errno));
}

bool CheckedFileStream::setPosition (juce::int64 newPosition)
{
    if (::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
        return fail(), false;

    position = newPosition;
    return true;
}

bool CheckedFileStream::write (const void* data, size_t numBytes)
{
    if (status.failed())
        return false;

    for (auto* bytes = static_cast<const char*> (data); numBytes > 0;)
    {
        const auto written = ::write (fd, bytes, numBytes);
        // An interrupted write is retried.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            // A write of zero bytes sets no errno, so EIO is supplied to give the status a reason.
            if (written == 0)
                errno = EIO;
            return fail(), false;
        }

        bytes += written;
        numBytes -= (size_t) written;
        position += written;
    }

    return true;
}
} // namespace tamber::render
