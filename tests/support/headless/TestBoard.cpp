/*
 * Builds level records, levels and seeded games from boards drawn as rows of characters, and draws
 * a grid back as rows. makeGame goes through makeLevel, which hands levelRecord's result to the
 * level's own reader, so a drawing meets the same checks as any record read there. Unknown
 * characters and records the reader refuses throw std::invalid_argument. Drawing back is lossy,
 * because several kinds of gem share one character.
 */
#include "support/headless/TestBoard.h"

#include <cstring>
#include <stdexcept>

#include "cobblewick/model/GameCB.h"
#include "lib/utils/MathPseudoRandom.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace headless {

using rt::Value;

namespace {

// Only a wholly empty drawing reads as '.', the plain cell. Otherwise a missing row throws from
// rows.at, and a short row reads as ' ' past its end: no gem in the gem drawing, but an unknown
// character to cellRecord, which throws.
char at(const std::vector<std::string>& rows, std::int32_t x, std::int32_t y) {
    if (rows.empty()) return '.';
    const std::string& row = rows.at(static_cast<std::size_t>(y));
    return static_cast<std::size_t>(x) < row.size() ? row[static_cast<std::size_t>(x)] : ' ';
}

Value gemRecord(char c, std::int32_t x, std::int32_t y) {
    static const char* colours = "rbgypk";
    static const char* names[] = {"red", "blue", "green", "yellow", "purple", "orange"};
    Value g = Value::object({{"gridX", x}, {"gridY", y}});
    // A null power leaves the member out, giving the plain red gem that the wrapped and ticking
    // kinds build on.
    auto red = [&](const char* power) {
        g.set("type", "red");
        if (power) g.set("power", power);
    };
    // The offset in colours picks the name: 'g' is at 2, so "green". strchr also finds the
    // terminating null, at offset 6 and past the end of names, so a null c has to be ruled out.
    if (const char* p = std::strchr(colours, c); p && c) {
        g.set("type", names[p - colours]);
        return g;
    }
    switch (c) {
        case '?': g.set("type", "any"); break;
        case '|': red("col"); break;
        case '-': red("row"); break;
        case 'z': red("zone"); break;
        case '*': g.set("type", "bomb"); break;
        case 'x': g.set("type", "box_3"); g.set("lives", 3); break;
        case 'X': g.set("type", "box_99"); g.set("lives", 99); break;
        case 'P': g.set("type", "plate"); break;
        case 'o': g.set("type", "oldshoes"); break;
        case 'w': red(nullptr); g.set("wrappers", 1); break;
        case 't': red(nullptr); g.set("ticks", 1); g.set("lives", 3); break;
        default: throw std::invalid_argument(std::string("unknown gem character ") + c);
    }
    return g;
}

Value cellRecord(char c) {
    Value cell = Value::object();
    switch (c) {
        case '.': break;
        case 'G': cell.set("generator", 1); break;
        case 'N': cell.set("generator", 1); cell.set("convey", 3); break;
        case '>': cell.set("convey", 1); break;
        case '<': cell.set("convey", 2); break;
        case '^': cell.set("convey", 3); break;
        case 'D': cell.set("drop", true); break;
        // The digit is the number of layers: '2' - '0' gives 2.
        case '1': case '2': case '3': cell.set("ice", c - '0'); break;
        default: throw std::invalid_argument(std::string("unknown cell character ") + c);
    }
    return cell;
}

}  // namespace

Value levelRecord(const TestBoard& board) {
    Value cells = Value::array();
    Value gems = Value::array();
    for (std::int32_t y = 0; y < 9; ++y)
        for (std::int32_t x = 0; x < 9; ++x) {
            const char g = at(board.gems, x, y), c = at(board.cells, x, y);
            // A '#' in either drawing makes the hole, and a gem or portal drawn there is dropped.
            // The null still has to be pushed, because cells are placed by position, row by row:
            // (3,4) is entry 4 * 9 + 3 = 39. Gems carry their own coordinates and need no filler.
            if (g == '#' || c == '#') {
                cells.push(Value::null());
                continue;
            }
            Value cell = cellRecord(c);
            for (const auto& p : board.portals)
                if (p.x == x && p.y == y) {
                    cell.set("pX", p.pX);
                    cell.set("pY", p.pY);
                }
            cells.push(cell);
            if (g != ' ') gems.push(gemRecord(g, x, y));
        }
    Value record = Value::object({{"gridCells", cells},
                                  {"gems", gems},
                                  {"gemsAvailable", Value::array({"red", "blue", "green", "yellow", "purple", "orange"})},
                                  {"scores", Value::array({1000, 2000, 3000})}});
    // Set last, so an extra member with the name of a default replaces it whole; an extra "gems"
    // discards the drawn ones.
    if (board.extra.isObject())
        for (const auto& [key, v] : board.extra.asObject()) record.set(key, v);
    return record;
}

std::shared_ptr<tesselgrove::Level> makeLevel(const TestBoard& board, std::uint32_t id) {
    auto level = std::make_shared<tesselgrove::Level>(id);
    if (auto err = level->levelData->read(levelRecord(board), id))
        throw std::invalid_argument("bad test board: " + err->toString());
    // This must follow the read, which takes its colours from the record, where six are listed by
    // default.
    if (!board.colours.empty()) level->levelData->gemsAvailable = board.colours;
    return level;
}

std::shared_ptr<cobblewick::GameCB> makeGame(const TestBoard& board, std::uint32_t seed,
                                             std::shared_ptr<tesselgrove::BoosterSet> boosters) {
    auto game = std::make_shared<cobblewick::GameCB>(makeLevel(board), std::move(boosters), nullptr,
                                                     std::make_shared<lib::MathPseudoRandom>(seed));
    game->ENABLE_4_SQUARE = true;
    return game;
}

// Cells with no gem keep the ' ' the rows are filled with, so only holes and gems are written.
std::vector<std::string> picture(const tesselgrove::Grid& grid) {
    std::vector<std::string> rows(9, std::string(9, ' '));
    for (std::int32_t y = 0; y < 9; ++y)
        for (std::int32_t x = 0; x < 9; ++x) {
            char& out = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (!grid.getCell(x, y)) {
                out = '#';
                continue;
            }
            auto g = grid.getGem(x, y);
            if (!g) continue;
            const std::string& t = g->type;
            // Power is tested before type, so it hides the colour: a blue gem with "col" draws as
            // '|', which gemRecord would read back as red. Orange needs its own case because its
            // first letter stands for a droppable, and any "box_" type draws as 'x', the
            // invincible one too.
            if (g->power)
                out = *g->power == "col" ? '|' : *g->power == "row" ? '-' : *g->power == "zone" ? 'z' : '+';
            else if (t == "red" || t == "blue" || t == "green" || t == "yellow" || t == "purple")
                out = t[0];
            else if (t == "orange")
                out = 'k';
            else if (t == "bomb")
                out = '*';
            else if (t.rfind("box_", 0) == 0)
                out = 'x';
            else if (t == "plate")
                out = 'P';
            else if (t == "oldshoes" || t == "oldsock1")
                out = 'o';
            else
                out = '?';
        }
    return rows;
}

std::string pictureText(const tesselgrove::Grid& grid) {
    // The leading newline puts the first row on a line of its own, under whatever text comes
    // before it. The result is 1 + 9 * 10 = 91 characters.
    std::string out = "\n";
    for (const auto& r : picture(grid)) out += r + "\n";
    return out;
}

}  // namespace headless
