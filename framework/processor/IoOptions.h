#pragma once

namespace tamber
{
/** A product's bus options, given to the processor base at construction. */
struct IoOptions
{
    bool sidechain = false;    // declare the "Sidechain" input bus
    bool monoToStereo = false; // accept mono in with stereo out, duplicating channel 0
};
} // namespace tamber
