#include "model/GridWalk.h"

#include "core/Settings.h"

GridWalk::Grid GridWalk::fromSettings(const Settings &settings)
{
    const QPoint start = settings.randomStart();
    const QSize area = settings.randomArea();
    return {start.x(), start.y(), area.width(), area.height()};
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
