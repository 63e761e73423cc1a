/*
 * make fills a grid row by row from the random source in order, so the same random state gives the
 * same grid; sample reads it back as smooth value noise by blending four neighbours.
 */
#include "editor/paint/NoiseGrid.h"

#include <algorithm>
#include <cmath>

namespace tamber
{
NoiseGrid NoiseGrid::make (int width, int height, float cellSize, PlateRandom& random)
{
    NoiseGrid grid;
    grid.cellSize = cellSize;
    // Two extra cells per axis: width 100 with cell 30 gives ceil (3.33) + 2 = 6 columns.
    grid.columns = (int) std::ceil ((float) width / cellSize) + 2;
    const auto rows = (int) std::ceil ((float) height / cellSize) + 2;

    grid.values.resize ((size_t) (grid.columns * rows));
    for (auto& v : grid.values)
        v = random.next();
    return grid;
}

float NoiseGrid::sample (float gridX, float gridY) const
{
    const auto rows = (int) values.size() / columns;
    // Clamping to columns - 2 and rows - 2 keeps the ix + 1 and iy + 1 reads inside the grid;
    // sample needs a grid from make, whose two extra cells per axis give at least two of each.
    const auto ix = std::clamp ((int) std::floor (gridX), 0, columns - 2);
    const auto iy = std::clamp ((int) std::floor (gridY), 0, rows - 2);
    const auto fx = gridX - (float) ix;
    const auto fy = gridY - (float) iy;
    const auto sx = fx * fx * (3.0f - 2.0f * fx);
    const auto sy = fy * fy * (3.0f - 2.0f * fy);

    const auto at = [this] (int x, int y) { return values[(size_t) (y * columns + x)]; };
    const auto top = at (ix, iy) + (at (ix + 1, iy) - at (ix, iy)) * sx;
    const auto bottom = at (ix, iy + 1) + (at (ix + 1, iy + 1) - at (ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}
} // namespace tamber
