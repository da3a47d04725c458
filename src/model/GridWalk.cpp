#include "model/GridWalk.h"

#include "core/CConfig.h"

GridWalk::Grid GridWalk::fromSettings()
{
    return {CConfig::ms_zhi_x, CConfig::ms_zhi_y, CConfig::ms_zhi_w, CConfig::ms_zhi_h};
}

GridWalk::Step GridWalk::next(int clickNum, int clickX, int clickY, const Grid &grid)
{
    Step step{clickNum, clickX, clickY, false};
    if (clickNum != 0) {
        if (clickNum % 2 == 0) {
            step.clickX = grid.x;
            step.clickY += grid.h;
        } else {
            step.clickX += grid.w;
        }
    }
    step.clickNum = clickNum + 1;
    if (step.clickNum > kItemsPerPage) {
        step.clickNum = 0;
        step.clickX = grid.x;
        step.clickY = grid.y;
        step.newPage = true;
    }
    return step;
}
