#pragma once

#include <juce_core/juce_core.h>

namespace tamber
{
/** Moves a file to the user's trash, from where the desktop can restore it. On Linux this is the
    freedesktop.org home trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash): its
    "files" and "info" folders are created when missing, a free name is reserved by creating the
    ".trashinfo" (original path and deletion date) first, and the file is renamed into "files"
    under that name, never across file systems. Elsewhere it is the system's recycle bin.

    True when the file is in the trash now, or did not exist; false when it could not be moved, and
    then it stays where it was. A file is never deleted outright. */
bool moveToTrash (const juce::File& file);
} // namespace tamber
