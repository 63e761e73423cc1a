#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace tamber::render::test
{
/** Every entry under a folder, by relative path: a file's size and checksum, a folder, a link's
    destination. Two snapshots are equal when nothing under the folder was added, removed or
    changed by a single byte. */
struct FolderSnapshot
{
    std::map<juce::String, juce::String> entries;

    static FolderSnapshot of (const juce::File& folder);

    bool operator== (const FolderSnapshot& other) const { return entries == other.entries; }

    /** The paths that differ, one a line, for a failure message. */
    juce::String differences (const FolderSnapshot& after) const;
};
} // namespace tamber::render::test
