#pragma once

namespace tamber
{
/** The editor's look: decides the panel and the screen palette. Stored as an int. */
enum class Skin
{
    instrument = 0, // light panel, green-grey liquid-crystal-style screen
    studio = 1,     // dark panel and dark screen
    black = 2       // near-black panel and screen with lavender accents (only through forcedSkin)
};
} // namespace tamber
