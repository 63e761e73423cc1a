#pragma once

#include "editor/paint/PlateRandom.h"

#include <vector>

namespace tamber
{
/** A grid of random values for smooth value noise over an image. */
struct NoiseGrid
{
    float cellSize = 1.0f; // pixels
    int columns = 0;
    std::vector<float> values; // row by row, in [0, 1)

    /** A grid covering width x height pixels with a border of two cells, its values drawn in order. */
    static NoiseGrid make (int width, int height, float cellSize, PlateRandom& random);

    /** Value noise at the grid position (pixel / cellSize): the four surrounding values blended with the
        smoothstep weights of the fractional parts, first along x, then along y.
    */
    float sample (float gridX, float gridY) const;
};
} // namespace tamber
