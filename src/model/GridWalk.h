#pragma once

// Where the random trial clicks next on a list page: a two-column, three-row grid walked row by row, with a
// fresh category page after the sixth item.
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
    struct Step
    {
        int clickNum = 0;
        int clickX = 0;
        int clickY = 0;
        bool newPage = false; // the page's items are done: load a newly picked category page
    };

    static constexpr int kItemsPerPage = 6;

    // The calibrated grid of the current desktop size (postion%1%2/zhi_x, zhi_y, zhi_w, zhi_h).
    static Grid fromSettings();

    // The step after clickNum clicks on the page, the last of them at (clickX, clickY).
    static Step next(int clickNum, int clickX, int clickY, const Grid &grid);
};
