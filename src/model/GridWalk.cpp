#include "model/GridWalk.h"

#include "core/CConfig.h"

GridWalk::Grid GridWalk::fromSettings()
{
    return {CConfig::ms_zhi_x, CConfig::ms_zhi_y, CConfig::ms_zhi_w, CConfig::ms_zhi_h};
}

QPoint GridWalk::cellPoint(int cell, const Grid &grid)
{
    return {grid.x + (cell % 2) * grid.w, grid.y + (cell / 2) * grid.h};
}

int GridWalk::nextCell(int from, quint8 cells)
{
    for (int cell = std::max(from, 0); cell < kItemsPerPage; ++cell) {
        if (cells & (1 << cell))
            return cell;
    }
    return -1;
}
