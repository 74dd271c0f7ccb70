#include "tesselgrove/model/GridCell.h"

namespace tesselgrove {

RT_DEFINE_CLASS(GridCell, rt::Instance) {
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

std::shared_ptr<GridCell> GridCell::clone() const {
    auto c = std::make_shared<GridCell>();
    copyFields(*c);
    return c;
}

std::shared_ptr<GridCell> GridCell::clone(std::pmr::memory_resource* memory) const {
    auto c = std::allocate_shared<GridCell>(std::pmr::polymorphic_allocator<GridCell>(memory));
    copyFields(*c);
    return c;
}

void GridCell::copyFields(GridCell& c) const {
    c.gridX = gridX;
    c.gridY = gridY;
    c.drop = drop;
    c.generator = generator;
    c.convey = convey;
    c.bubbles = bubbles;
    c.ice = ice;
    c.pX = pX;
    c.pY = pY;
}

}  // namespace tesselgrove
