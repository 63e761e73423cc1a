#pragma once

namespace ostrel
{
/** A handle of the band display: a crossover (index 0..2) or a band's threshold (index 0..3); no
    handle is {none, -1}. */
struct ScreenHandle
{
    enum class Kind
    {
        none = 0,
        crossover = 1,
        threshold = 2
    };

    Kind kind = Kind::none;
    int index = -1;

    bool operator== (const ScreenHandle& other) const { return kind == other.kind && index == other.index; }
    bool operator!= (const ScreenHandle& other) const { return ! operator== (other); }
};
} // namespace ostrel
