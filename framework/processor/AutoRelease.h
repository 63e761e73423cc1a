#pragma once

#include <juce_core/juce_core.h>

// Products with a "release" and an "autoRelease" parameter: release at its minimum means automatic
// release. Saved states and snapshots store "autoRelease" from "release", and a stored
// "autoRelease" that is on brings "release" to its minimum.

namespace tamber::AutoRelease
{
inline const juce::String releaseId { "release" };
inline const juce::String autoReleaseId { "autoRelease" };

/** The stored "autoRelease" (1 or 0) for a normalised "release". */
inline double storedFor (float releaseNormalised) noexcept
{
    return releaseNormalised <= 1.0e-4f ? 1.0 : 0.0;
}

/** Whether a stored "autoRelease" brings a normalised "release" to its minimum. */
inline bool movesReleaseToMinimum (double autoRelease, float releaseNormalised) noexcept
{
    return autoRelease >= 0.5 && storedFor (releaseNormalised) == 0.0;
}
} // namespace tamber::AutoRelease
