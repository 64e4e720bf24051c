/*
 * Turns the running count of landed resources into a grid cell, filling columns, then rows, then
 * layers.
 */
#include "resources/CubicHeap.h"

#include "resources/Resource.h"

#include <algorithm>

glm::vec3 CubicHeap::GetNewResourceRotation(Resource& /*resource*/) { return _resourceRotation; }

glm::vec3 CubicHeap::GetNewResourcePosition(Resource& resource) {
    // The count already includes this resource, hence the minus one. With 3 columns and 2 rows,
    // the eighth has i = 7: column 1, row 0, layer 1, so x = 0, y = 1, z = -0.5 cells.
    const int i = std::max(0, RealCount() - 1);
    const int columns = std::max(1, _colsCount);
    const int rows = std::max(1, _rowsCount);
    const int layer = rows * columns;
    const glm::vec3 cell = resource.Bounds() + _padding;
    const float x = static_cast<float>(i % columns) - static_cast<float>(columns - 1) / 2.0f;
    const float y = static_cast<float>(i / layer);
    const float z = static_cast<float>((i % layer) / columns) - static_cast<float>(rows - 1) / 2.0f;
    return {cell.x * x, cell.y * y, cell.z * z};
}

CANDY_COMPONENT(CubicHeap)
