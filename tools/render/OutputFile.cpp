#include "OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamber::render
{
namespace
{
    namespace fs = std::filesystem;

    juce::String systemError() { return std::strerror (errno); }

    fs::path pathOf (const juce::File& file) { return fs::path (file.getFullPathName().toStdString()); }

    /** The file a target names: an existing link's destination, so that the link stays a link. */
    juce::File resolved (const juce::File& target)
    {
        std::error_code ec;
        const auto canonical = fs::canonical (pathOf (target), ec);
        return ec ? target : juce::File (juce::String (canonical.string()));
    }

    /** The nearest folder on the way to `file` that exists, or the first thing in the way. */
    juce::File firstExisting (juce::File folder)
    {
        while (! folder.exists() && folder.getParentDirectory() != folder)
            folder = folder.getParentDirectory();
        return folder;
    }

    /** The longest file name, in bytes, that the file system of `folder` takes. */
    int longestName (const juce::File& folder)
    {
        const auto longest = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
        return longest > 0 ? (int) longest : 255;
    }

    // The file being written is hidden beside the target: ".NAME.XXXXXXXX.part", eight hex
    // digits chosen at random, NAME the target's name cut short where the whole would not fit in
    // the longest name the folder takes.
    constexpr int hexDigits = 8;
    const std::string partSuffix = ".part";

    /** ".NAME." for the target's name. */
    std::string temporaryPrefix (const juce::String& targetName, int longest)
    {
        auto name = targetName;
        while (name.isNotEmpty() &&
               2 + (int) name.getNumBytesAsUTF8() + hexDigits + (int) partSuffix.size() > longest)
            name = name.dropLastCharacters (1);
        return "." + name.toStdString() + ".";
    }

    std::string temporaryName (const std::string& prefix)
    {
        return prefix +
               juce::String::toHexString (juce::Random().nextInt())
                   .paddedLeft ('0', hexDigits)
                   .toStdString() +
               partSuffix;
    }

    bool isTemporaryName (const std::string& name, const std::string& prefix)
    {
        if (name.size() != prefix.size() + hexDigits + partSuffix.size() ||
            name.compare (0, prefix.size(), prefix) != 0 ||
            name.compare (name.size() - partSuffix.size(), partSuffix.size(), partSuffix) != 0)
            return false;
        return std::all_of (name.begin() + (long) prefix.size(), name.end() - (long) partSuffix.size(),
                            [] (char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    }

    /** The folder locked against other renders while a temporary file is made or removed there, so
        that a render never takes another's new file, not yet locked, for one left behind. */
    class FolderLock
    {
    public:
        explicit FolderLock (const juce::File& folder)
            : fd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        {
            locked = fd >= 0 && ::flock (fd, LOCK_EX) == 0;
        }

        ~FolderLock()
        {
            if (fd >= 0)
                ::close (fd);
        }

        bool isLocked() const noexcept { return locked; }
        int descriptor() const noexcept { return fd; }

    private:
        int fd;
        bool locked = false;
    };

    /** Removes the temporary files of this target that renders killed outright left behind: a
        render holds a lock on its file while it writes, which the system releases however the
        render ends. */
    void removeLeftTemporaries (const FolderLock& folder, const std::string& prefix)
    {
        const auto dirFd = ::dup (folder.descriptor());
        auto* dir = dirFd >= 0 ? ::fdopendir (dirFd) : nullptr;
        if (dir == nullptr)
        {
            if (dirFd >= 0)
                ::close (dirFd);
            return;
        }

        while (const auto* entry = ::readdir (dir))
        {
            const std::string name (entry->d_name);
            if (! isTemporaryName (name, prefix))
                continue;

            const auto fd =
                ::openat (folder.descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat opened, named;
            if (::fstat (fd, &opened) == 0 && S_ISREG (opened.st_mode) &&
                ::flock (fd, LOCK_EX | LOCK_NB) == 0 &&
                ::fstatat (folder.descriptor(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
                ::unlinkat (folder.descriptor(), name.c_str(), 0);
            ::close (fd);
        }
        ::closedir (dir);
    }
} // namespace

juce::String OutputFile::check (const juce::File& requested, const juce::File& input,
                                const juce::File& sidechain)
{
    const auto target = resolved (requested);
    const auto path = requested.getFullPathName();
    std::error_code ec;
    const auto status = fs::status (pathOf (target), ec);

    // A link leads the output elsewhere only when its destination exists; cp will not write
    // through one that leads nowhere either.
    if (fs::is_symlink (fs::symlink_status (pathOf (requested), ec)) && ! fs::exists (status))
        return path + " is a symbolic link to " +
               juce::String (fs::read_symlink (pathOf (requested), ec).string()) +
               ", which does not exist: give --output the file to write, not a link that leads nowhere";

    if (fs::is_directory (status))
        return path + " is a folder: --output takes a file name";
    if (fs::exists (status) && ! fs::is_regular_file (status))
        return path + " is not a regular file";
    if (! target.hasFileExtension ("wav"))
        return path + ": the output is a WAV file, so its name must end in .wav";
    for (const auto& [source, what] : { std::pair { input, "input" }, std::pair { sidechain, "side-chain" } })
        if (source != juce::File() && fs::exists (status) &&
            fs::equivalent (pathOf (source), pathOf (target), ec))
            return path + " is the " + what +
                   " file: writing there would destroy it; give --output another name";

    const auto folder = firstExisting (target.getParentDirectory());
    if (! folder.isDirectory())
        return path + " cannot be created: " + folder.getFullPathName() + " is not a folder";
    if (const auto longest = longestName (folder); (int) target.getFileName().getNumBytesAsUTF8() > longest)
        return path + ": the file name is longer than the " + juce::String (longest) +
               " bytes a name can have there";
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        return "cannot write in " + folder.getFullPathName() + ": " + systemError();

    // The rename needs only the folder's permission: refuse what cp would not overwrite, as the
    // system answers for this user (root included) rather than by the mode bits alone.
    if (fs::exists (status) &&
        ::faccessat (AT_FDCWD, target.getFullPathName().toRawUTF8(), W_OK, AT_EACCESS) != 0)
        return "cannot replace " + path + ": " + systemError();

    return {};
}

std::unique_ptr<OutputFile> OutputFile::create (const juce::File& requested, double sampleRate,
                                                int numChannels, SampleFormat format, juce::int64 numFrames,
                                                juce::String& error)
{
    const auto target = resolved (requested);

    juce::Array<juce::File> missing;
    for (auto folder = target.getParentDirectory(); ! folder.exists(); folder = folder.getParentDirectory())
        missing.insert (0, folder);

    std::unique_ptr<OutputFile> output (new OutputFile (target, sampleRate, numChannels, format));

    for (const auto& folder : missing)
    {
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) != 0)
            return (error = "cannot create the folder " + folder.getFullPathName() + ": " + systemError()),
                   nullptr;
        output->createdFolders.add (folder);
    }

    // The existing file's permissions carry over to the file that replaces it.
    std::optional<mode_t> mode;
    struct stat existing;
    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0)
    {
        mode = existing.st_mode & 07777;
        output->targetExisted = true;
    }

    const auto longest = longestName (target.getParentDirectory());
    const auto prefix = temporaryPrefix (target.getFileName(), longest);
    const FolderLock folderLock (target.getParentDirectory());
    if (folderLock.isLocked())
        removeLeftTemporaries (folderLock, prefix);

    juce::String reason;
    for (int attempt = 0; output->stream == nullptr && attempt < 100; ++attempt)
    {
        output->temporary = target.getSiblingFile (juce::String (temporaryName (prefix)));
        output->stream = CheckedFileStream::createNew (output->temporary, mode, output->status, reason);
        if (output->stream == nullptr &&
            ! output->temporary.exists()) // another name only when this one is taken
            break;
    }

    if (output->stream == nullptr)
    {
        output->temporary = juce::File();
        return (error = "cannot write in " + target.getParentDirectory().getFullPathName() + ": " + reason),
               nullptr;
    }

    output->writer =
        std::make_unique<WavWriter> (*output->stream, sampleRate, numChannels, format, numFrames);
    if (! output->writer->writeHeader())
        return (error = output->failure (output->status.getErrorMessage())), nullptr;

    return output;
}

OutputFile::OutputFile (juce::File t, double rate, int channels, SampleFormat f)
    : target (std::move (t))
    , sampleRate (rate)
    , numChannels (channels)
    , format (f)
{
}

OutputFile::~OutputFile()
{
    if (! committed)
        discard();
}

void OutputFile::discard()
{
    writer.reset();
    stream.reset();
    if (temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());

    for (int i = createdFolders.size(); --i >= 0;)
        ::rmdir (createdFolders.getReference (i).getFullPathName().toRawUTF8());
}

juce::String OutputFile::failure (const juce::String& reason) const
{
    return "writing " + target.getFullPathName() + " failed: " + reason +
           (targetExisted ? " (the existing file is kept as it was)" : "");
}

bool OutputFile::write (const juce::AudioBuffer<float>& buffer, juce::String& error)
{
    const auto numSamples = buffer.getNumSamples();

    if (format.floatingPoint)
        levels.add (buffer, numSamples);
    else
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < numSamples; ++i)
            {
                // Fixed point ends at full scale: the writer clips there.
                const auto sample = buffer.getSample (c, i);
                if (std::abs (sample) > 1.0f)
                    ++clipped;
                levels.add (juce::jlimit (-1.0f, 1.0f, sample));
            }

    if (! writer->write (buffer, numSamples))
        return (error = failure (status.getErrorMessage())), false;
    return true;
}

bool OutputFile::commit (juce::String& error)
{
    const auto complete = writer->finish();
    writer.reset();
    stream.reset(); // syncs and closes the file
    if (status.failed())
        return (error = failure (status.getErrorMessage())), false;
    if (! complete)
        return (error = failure ("the render ended before the length its header gives")), false;

    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return (error = failure (systemError())), false;

    committed = true;
    return true;
}
} // namespace tamber::render
