#pragma once

namespace tamber::render::limits
{
/** Sample rates the tool renders at, generated or read from a file. */
inline constexpr double minRate = 8000.0, maxRate = 768000.0;

/** Host block sizes. */
inline constexpr int minBlock = 1, maxBlock = 65536;

/** Length of the generated signal in seconds. */
inline constexpr double maxSeconds = 3600.0;
} // namespace tamber::render::limits
