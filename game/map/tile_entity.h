#pragma once
// TileEntity: one tile of the farm's grid. Stand-in with the grid indexes that a placement or a
// move sends.

#include "engine/core/math.h"

namespace farm {

class TileEntity {
public:
    // The tile's grid indexes (x, y).
    engine::Vector2Int indexes;
};

}  // namespace farm
