// Boards drawn as text for the grid runner's tests: a level record of the drawing, the rule book
// over it, and the board drawn back as text.
//
// Gems: r b g y p k the colours red, blue, green, yellow, purple, orange; ? a placeholder; | - z a red gem
// with the power col, row, zone; * a colour bomb; x a box of three lives; X an invincible box;
// P a plate; o a droppable; w a wrapped red gem; t a ticking red gem (3 moves left); ' ' no gem;
// # a hole.
// Cells: . plain; # hole; G generator; N generator on a north belt; < > ^ west, east and north
// belts; D a drop exit; 1 2 3 ice layers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Value.h"

namespace cobblewick {
class GameCB;
}
namespace tesselgrove {
class Grid;
class Level;
class BoosterSet;
}  // namespace tesselgrove

namespace headless {

struct Portal {
    std::int32_t x, y;    // the cell gems come into
    std::int32_t pX, pY;  // the cell they come from
};

struct TestBoard {
    TestBoard() = default;
    TestBoard(std::vector<std::string> gems) : gems(std::move(gems)) {}

    std::vector<std::string> gems;   // 9 rows of 9
    std::vector<std::string> cells;  // 9 rows of 9, or none for plain cells
    std::vector<Portal> portals;
    rt::Value extra = rt::Value::object();  // level-record members set over the defaults
    // When set, the colours drawn instead of gemsAvailable, put past the reader: fewer colours than a
    // level may have, for the runner's own bounds.
    std::vector<std::string> colours;
};

rt::Value levelRecord(const TestBoard& board);
std::shared_ptr<tesselgrove::Level> makeLevel(const TestBoard& board, std::uint32_t id = 7);
// The rule book, seeded at `seed`, with this game's two-by-two squares on.
std::shared_ptr<cobblewick::GameCB> makeGame(const TestBoard& board, std::uint32_t seed = 0,
                                             std::shared_ptr<tesselgrove::BoosterSet> boosters = nullptr);
// The board in the characters of the gem legend (colours lowercase, '|' '-' 'z' '+' any gem with
// that power, '*' bomb, 'x' box, 'P' plate, 'o' droppable, '?' another kind).
std::vector<std::string> picture(const tesselgrove::Grid& grid);
std::string pictureText(const tesselgrove::Grid& grid);

}  // namespace headless
