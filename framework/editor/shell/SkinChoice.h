#pragma once

#include "editor/paint/Skin.h"

namespace tamber
{
/** The skin stored in the settings file: only the exact value "dark" of key "skin" is the studio skin;
    anything else, or no value, is the instrument skin.
*/
Skin readStoredSkin();

/** The skin an editor applies: the forced skin when there is one, else the stored one. */
Skin skinToApply();

/** Stores the user's choice ("dark" for the studio skin, "instrument" otherwise) and saves the settings
    file at once. A file that cannot be written keeps the choice in memory.
*/
void storeSkinChoice (Skin skin);
} // namespace tamber
