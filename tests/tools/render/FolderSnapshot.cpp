/*
 * Turns a folder into a map from relative path to a description that changes when the entry does,
 * and lists how two such maps differ, so a test can show that nothing under a folder changed. A
 * file is described by its size and a 64-bit FNV-1a checksum of its bytes, read in 64 KiB pieces;
 * a link by its target without following it; a folder by the word "folder".
 */
#include "FolderSnapshot.h"

#include <filesystem>
#include <fstream>

namespace tamber::render::test
{
namespace
{
    /** FNV-1a, 64 bits. */
    juce::String checksum (const std::filesystem::path& file)
    {
        std::ifstream in (file, std::ios::binary);
        std::uint64_t hash = 14695981039346656037ull;
        char buffer[65536];
        // The last piece is short, so read() reports failure while gcount() still holds its bytes;
        // the loop hashes them before ending.
        while (in.read (buffer, sizeof (buffer)) || in.gcount() > 0)
            for (std::streamsize i = 0; i < in.gcount(); ++i)
                hash = (hash ^ (unsigned char) buffer[i]) * 1099511628211ull;
        return juce::String::toHexString ((juce::int64) hash);
    }
} // namespace

FolderSnapshot FolderSnapshot::of (const juce::File& folder)
{
    namespace fs = std::filesystem;
    FolderSnapshot snapshot;
    const fs::path root (folder.getFullPathName().toStdString());

    for (const auto& entry : fs::recursive_directory_iterator (root))
    {
        const auto path = juce::String (fs::relative (entry.path(), root).string());
        // Links are tested first because is_directory follows them, so a link to a folder would
        // otherwise read as a folder.
        if (entry.is_symlink())
            snapshot.entries[path] = "link to " + juce::String (fs::read_symlink (entry.path()).string());
        else if (entry.is_directory())
            snapshot.entries[path] = "folder";
        else
            snapshot.entries[path] =
                juce::String ((juce::int64) entry.file_size()) + " bytes, " + checksum (entry.path());
    }
    return snapshot;
}

juce::String FolderSnapshot::differences (const FolderSnapshot& after) const
{
    juce::StringArray lines;
    // Map order lists removed and changed paths sorted by path, then the added ones.
    for (const auto& [path, before] : entries)
    {
        const auto found = after.entries.find (path);
        if (found == after.entries.end())
            lines.add (path + ": removed");
        else if (found->second != before)
            lines.add (path + ": " + before + " -> " + found->second);
    }
    for (const auto& [path, now] : after.entries)
        if (entries.count (path) == 0)
            lines.add (path + ": added (" + now + ")");
    return lines.joinIntoString ("\n");
}
} // namespace tamber::render::test
