// The board view: 9 x 9 cells of 70 px, 630 px square unscaled, the target of the board's
// touches. So far it holds the level it is bound to, its conversions and its touch area; it
// draws no cell or gem yet.
#pragma once

#include <memory>

#include "runtime/display/Sprite.h"

namespace tesselgrove {

class Game;
class Grid;

class VGrid : public rt::Sprite {
public:
    static constexpr double CELL_SIZE = 70;
    static constexpr double SIZE = 9 * CELL_SIZE;

    VGrid() = default;

    virtual void setup(std::shared_ptr<Grid> grid, std::shared_ptr<Game> game);
    virtual void clearup();

    // A board-pixel coordinate to a fractional cell (a cell's centre is whole), and back.
    static double toCells(double px) { return (px - CELL_SIZE / 2) / CELL_SIZE; }
    static double toPixels(double cells) { return cells * CELL_SIZE + CELL_SIZE / 2; }

    // The whole board square takes touches, drawn or not.
    rt::DisplayObject* hitTest(const rt::Point& local, bool forTouch = false) override;

    const std::shared_ptr<Game>& game() const { return _game; }

protected:
    std::shared_ptr<Grid> _grid;
    std::shared_ptr<Game> _game;
};

}  // namespace tesselgrove
