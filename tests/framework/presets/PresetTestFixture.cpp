/*
 * Lists every entry found recursively under a folder, with the bytes loaded from each.
 */
#include "PresetTestFixture.h"

namespace tamber::test
{
std::map<juce::String, juce::MemoryBlock> filesUnder (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> files;

    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        juce::MemoryBlock content;
        entry.getFile().loadFileAsData (content);
        // Keyed by full path, so two equal maps mean the same entries with the same content.
        files[entry.getFile().getFullPathName()] = content;
    }

    return files;
}
} // namespace tamber::test
