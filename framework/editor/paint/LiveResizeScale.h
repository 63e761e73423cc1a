#pragma once

namespace tamber
{
/** The part of an editor that painters of cached images consult (through stablePaintScale): whether a
    live resize is under way, and the paint scale frozen for it (0 until something has painted).
    The editor shell derives from it.
*/
struct LiveResizeScale
{
    virtual ~LiveResizeScale() = default;

    bool liveResize = false;
    float paintScale = 0.0f;
};
} // namespace tamber
