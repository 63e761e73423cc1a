/*
 * Moves a file into the user's trash. On Linux and BSD it finds the home trash from XDG_DATA_HOME
 * or the home folder and makes its folders. For each candidate name it first creates the
 * ".trashinfo" file exclusively, which reserves the name, and writes the original path and the
 * deletion date into it. It then renames the file into "files" without replacing anything and
 * removes the info file again when that step fails. Other platforms use juce::File::moveToTrash.
 */
#include "presets/Trash.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tamber
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    // Names tried for one file: "Name.ext", "Name 2.ext" ... before giving up.
    constexpr int maxNameAttempts = 1000;

    // lstat does not follow links, so a dangling symbolic link still counts as present and a link
    // is handled as itself.
    bool existsAsLink (const juce::String& path)
    {
        struct stat info;
        return lstat (path.toRawUTF8(), &info) == 0;
    }

    juce::File homeTrash()
    {
        // A relative XDG_DATA_HOME is invalid and ignored, as desktops ignore it.
        const auto* dataHome = std::getenv ("XDG_DATA_HOME");
        // An unset variable gives an empty string, which is not absolute and so falls back to the
        // home folder.
        const juce::String data = dataHome != nullptr ? juce::String (juce::CharPointer_UTF8 (dataHome)) : "";

        if (juce::File::isAbsolutePath (data))
            return juce::File (data).getChildFile ("Trash");

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile (".local/share/Trash");
    }

    /** A folder of the trash: made for this user only when missing. */
    bool makeTrashFolder (const juce::File& folder)
    {
        // An existing folder is used as it is, whatever its permissions.
        if (folder.isDirectory())
            return true;

        // The second test covers another process making the folder between the check and mkdir,
        // which then fails with EEXIST.
        return mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
    }

    /** The path as the trash info's "Path" key holds it: an absolute path, URL-escaped byte by byte. */
    juce::String escapedPath (const juce::String& path)
    {
        juce::String escaped;

        // Works on the UTF-8 bytes, so a two-byte character becomes two escapes.
        for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
        {
            const auto c = (unsigned char) *p;

            // The c < 0x80 test keeps every non-ASCII byte escaped.
            if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 0x80)
                escaped << (char) c;
            else if (c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
                escaped << (char) c;
            else
                escaped << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
        }

        return escaped;
    }

    juce::String trashInfo (const juce::File& file)
    {
        return "[Trash Info]\nPath=" + escapedPath (file.getFullPathName()) +
               "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    }

    bool writeAll (int fd, const juce::String& text)
    {
        const auto* data = text.toRawUTF8();
        auto left = text.getNumBytesAsUTF8();

        while (left > 0)
        {
            // write may take fewer bytes than asked, so the loop advances by what it took.
            const auto written = write (fd, data, left);

            // A call interrupted by a signal is retried. Writing zero bytes or any other error
            // ends with false.
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;

            data += written;
            left -= (size_t) written;
        }

        return true;
    }

    enum class Rename
    {
        done,
        nameTaken,
        failed
    };

    /** Renames without replacing what is at the target; a different file system is a failure. */
    Rename renameNoReplace (const juce::File& from, const juce::File& to)
    {
        const auto* source = from.getFullPathName().toRawUTF8();
        const auto* target = to.getFullPathName().toRawUTF8();

#ifdef RENAME_NOREPLACE
        // Fails with EEXIST rather than overwriting. EINVAL or ENOSYS mean the flag is not
        // supported, which sends control to the fallback below. Any other error, such as a
        // different file system, is a failure.
        if (renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
            return Rename::done;

        if (errno == EEXIST)
            return Rename::nameTaken;

        if (errno != EINVAL && errno != ENOSYS)
            return Rename::failed;
#endif

        // A file system without the flag: the name is reserved by its info file and was free.
        if (existsAsLink (to.getFullPathName()))
            return Rename::nameTaken;

        // rename(2) also refuses to cross file systems, so the file is never copied.
        return std::rename (source, target) == 0 ? Rename::done : Rename::failed;
    }

    bool moveToHomeTrash (const juce::File& file)
    {
        const auto trash = homeTrash();
        const auto files = trash.getChildFile ("files");
        const auto info = trash.getChildFile ("info");

        // createDirectory makes the parent and any missing ancestors. The trash folders themselves
        // go through makeTrashFolder so that they are private.
        if (! trash.getParentDirectory().createDirectory() || ! makeTrashFolder (trash) ||
            ! makeTrashFolder (files) || ! makeTrashFolder (info))
            return false;

        // Built once, so every attempt records the same deletion date.
        const auto contents = trashInfo (file);
        const auto stem = file.getFileNameWithoutExtension();
        const auto extension = file.getFileExtension();

        for (int attempt = 1; attempt <= maxNameAttempts; ++attempt)
        {
            // "notes.txt" is tried as "notes.txt", then "notes 2.txt", "notes 3.txt" and so on.
            const auto name =
                attempt == 1 ? file.getFileName() : stem + " " + juce::String (attempt) + extension;
            const auto infoFile = info.getChildFile (name + ".trashinfo");
            const auto target = files.getChildFile (name);

            // Creating the info file reserves the name.
            const auto fd =
                open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

            // EEXIST means an earlier trashing holds that name, so the next number is tried. Any
            // other error ends the move.
            if (fd < 0)
            {
                if (errno == EEXIST)
                    continue;
                return false;
            }

            const auto written = writeAll (fd, contents);
            const auto closed = close (fd) == 0;
            // The rename happens only when the info file was fully written and closed.
            const auto result = written && closed ? renameNoReplace (file, target) : Rename::failed;

            if (result == Rename::done)
                return true;

            // Removes the info file of a failed attempt. On nameTaken, a file already sits in
            // "files" under that name, so the next number is tried.
            unlink (infoFile.getFullPathName().toRawUTF8());

            if (result == Rename::failed)
                return false;
        }

        // After 1000 names the file stays where it is.
        return false;
    }
} // namespace

bool moveToTrash (const juce::File& file)
{
    // Nothing at the path, not even a link, means the file is already gone, which counts as
    // success.
    if (! existsAsLink (file.getFullPathName()))
        return true;

    return moveToHomeTrash (file);
}
#else
// Here a missing file is success, and otherwise the result is that of juce's moveToTrash.
bool moveToTrash (const juce::File& file) { return ! file.exists() || file.moveToTrash(); }
#endif
} // namespace tamber
