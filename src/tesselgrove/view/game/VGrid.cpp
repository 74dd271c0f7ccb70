#include "tesselgrove/view/game/VGrid.h"

namespace tesselgrove {

void VGrid::setup(std::shared_ptr<Grid> grid, std::shared_ptr<Game> game) {
    _grid = std::move(grid);
    _game = std::move(game);
}

void VGrid::clearup() {
    _grid.reset();
    _game.reset();
}

rt::DisplayObject* VGrid::hitTest(const rt::Point& local, bool forTouch) {
    if (forTouch && (!visible() || !touchable())) return nullptr;
    if (auto* child = rt::Sprite::hitTest(local, forTouch)) return child;
    return local.x >= 0 && local.y >= 0 && local.x < SIZE && local.y < SIZE ? this : nullptr;
}

}  // namespace tesselgrove
