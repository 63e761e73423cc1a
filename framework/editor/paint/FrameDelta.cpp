/*
 * Turns display-refresh timestamps into steps; a timestamp going backwards gives 0, a half-second
 * gap 0.1.
 */
#include "editor/paint/FrameDelta.h"

#include <algorithm>

namespace tamber
{
double FrameDelta::next (double timestampSeconds) noexcept
{
    const auto dt = hasPrevious ? std::clamp (timestampSeconds - previous, 0.0, 0.1) : 1.0 / 60.0;
    previous = timestampSeconds;
    hasPrevious = true;
    return dt;
}
} // namespace tamber
