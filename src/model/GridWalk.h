#pragma once

#include <QPoint>

class Settings;

// Where the random trial clicks on a list page: a two-column, three-row grid walked row by row, cells without an
// item left out, and a fresh category page once the page's items are done.
class GridWalk
{
public:
    // The first item's screen position and the distances to the right column and to the next row.
    struct Grid
    {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };

    static constexpr int kItemsPerPage = 6;
    // Every cell of a page holds an item: the cells of a page not read (yet).
    static constexpr quint8 kAllCells = (1 << kItemsPerPage) - 1;

    // The calibrated grid of the current desktop size (postion%1%2/zhi_x, zhi_y, zhi_w, zhi_h).
    static Grid fromSettings(const Settings &settings);

    // The screen point of the cell (0 to 5, row by row, left column first).
    static QPoint cellPoint(int cell, const Grid &grid);
    // The first cell from `from` on whose bit is set in cells; -1 when none is left.
    static int nextCell(int from, quint8 cells);
};
