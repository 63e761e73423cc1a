// Installs a built VST3 bundle where hosts and the render tool load it, as ./run does: only when
// it differs from the installed one, copied whole into a temporary folder beside it and then
// swapped in by one rename, so that a plug-in loaded meanwhile is the old bundle or the new one,
// never a half-copied one.
//
//   tamber-install-bundle <built bundle> <installed bundle>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include <fcntl.h>

namespace
{
namespace fs = std::filesystem;

/** Every entry under a folder by relative path: its type, permissions and size or destination. */
std::map<fs::path, std::string> entriesOf (const fs::path& folder)
{
    std::map<fs::path, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator (folder))
    {
        const auto status = entry.symlink_status();
        auto& description = entries[fs::relative (entry.path(), folder)];
        description =
            std::to_string ((int) status.type()) + " " + std::to_string ((int) status.permissions());
        if (fs::is_symlink (status))
            description += " -> " + fs::read_symlink (entry.path()).string();
        else if (fs::is_regular_file (status))
            description += " " + std::to_string (entry.file_size());
    }
    return entries;
}

bool sameContents (const fs::path& a, const fs::path& b)
{
    std::ifstream first (a, std::ios::binary), second (b, std::ios::binary);
    char x[65536], y[65536];
    while (first && second)
    {
        first.read (x, sizeof (x));
        second.read (y, sizeof (y));
        if (first.gcount() != second.gcount() || std::memcmp (x, y, (size_t) first.gcount()) != 0)
            return false;
    }
    return first.eof() && second.eof();
}

/** True when both folders hold the same entries with the same bytes. */
bool sameBundle (const fs::path& built, const fs::path& installed)
{
    std::error_code ec;
    if (! fs::is_directory (fs::symlink_status (installed, ec)))
        return false;

    const auto entries = entriesOf (built);
    if (entries != entriesOf (installed))
        return false;
    for (const auto& [path, description] : entries)
        if (fs::is_regular_file (fs::symlink_status (built / path)) &&
            ! sameContents (built / path, installed / path))
            return false;
    return true;
}

/** A new empty folder beside `target`, hidden, named after it. */
fs::path temporaryFolderBeside (const fs::path& target)
{
    auto pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    if (::mkdtemp (pattern.data()) == nullptr)
        throw fs::filesystem_error ("cannot create a folder beside it", target,
                                    std::error_code (errno, std::generic_category()));
    return pattern;
}

void renameOrThrow (const fs::path& from, const fs::path& to, unsigned int flags)
{
    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) != 0)
        throw fs::filesystem_error ("cannot rename", from, to,
                                    std::error_code (errno, std::generic_category()));
}

/** Puts `fresh` where `target` is, in one step where the file system can swap two folders. */
void swapIn (const fs::path& fresh, const fs::path& target)
{
    if (::renameat2 (AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST)
    {
        if (::renameat2 (AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
            return fs::remove_all (fresh), void(); // `fresh` holds the old bundle now
        if (errno != EINVAL && errno != ENOSYS)
            throw fs::filesystem_error ("cannot swap in", fresh, target,
                                        std::error_code (errno, std::generic_category()));

        // No swap on this file system: two renames, with a moment without a bundle between them.
        const auto aside = temporaryFolderBeside (target);
        renameOrThrow (target, aside, 0); // over the empty folder
        renameOrThrow (fresh, target, 0);
        fs::remove_all (aside);
        return;
    }
    if (errno != EINVAL && errno != ENOSYS)
        throw fs::filesystem_error ("cannot rename", fresh, target,
                                    std::error_code (errno, std::generic_category()));
    renameOrThrow (fresh, target, 0);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "Usage: tamber-install-bundle <built bundle> <installed bundle>" << std::endl;
        return 2;
    }

    const fs::path built (argv[1]), installed (argv[2]);
    fs::path fresh;

    try
    {
        if (! fs::is_directory (built))
            throw fs::filesystem_error ("not a bundle folder", built,
                                        std::make_error_code (std::errc::not_a_directory));
        if (sameBundle (built, installed))
            return 0;

        fs::create_directories (installed.parent_path());
        fresh = temporaryFolderBeside (installed);
        fs::copy (built, fresh, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        fs::permissions (fresh, fs::status (built).permissions());
        swapIn (fresh, installed);
    }
    catch (const fs::filesystem_error& e)
    {
        std::error_code ec;
        if (! fresh.empty())
            fs::remove_all (fresh, ec);
        std::cerr << "tamber-install-bundle: " << e.what() << std::endl;
        return 1;
    }

    std::cout << "Installed " << installed.string() << std::endl;
    return 0;
}
