/*
 * Registers the cell's fields with the runtime by name and clones a cell by copying it.
 */
#include "tesselgrove/model/GridCell.h"

namespace tesselgrove {

RT_DEFINE_CLASS(GridCell, rt::Instance) {
    // gridX and gridY are left out; Grid sets them from the cell's index.
    c.annotate("ToJSON", {{"attributes", "drop,generator,convey,ice,bubbles,pX,pY"}});
    RT_VARIABLE(gridX);
    RT_VARIABLE(gridY);
    RT_VARIABLE(drop);
    RT_VARIABLE(generator);
    RT_VARIABLE(convey);
    RT_VARIABLE(bubbles);
    RT_VARIABLE(ice);
    RT_VARIABLE(pX);
    RT_VARIABLE(pY);
}

std::shared_ptr<GridCell> GridCell::clone() const { return std::make_shared<GridCell>(*this); }

}  // namespace tesselgrove
