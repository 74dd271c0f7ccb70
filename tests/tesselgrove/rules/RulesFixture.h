// Boards drawn as text, rule books built over them, and pictures of what an effect marked.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cobblewick/model/GameCB.h"
#include "lib/utils/MathPseudoRandom.h"
#include "runtime/Value.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace rulestest {

using rt::Value;
using tesselgrove::Game;
using tesselgrove::Gem;
using Board = std::vector<std::string>;

// What a board character places: a kind and an optional power. '#' is a hole, ' ' an empty cell.
struct Piece {
    std::string type;
    std::string power;
};

inline const std::map<char, Piece>& legend() {
    static const std::map<char, Piece> pieces = {
        {'.', {"red", ""}},      {'b', {"blue", ""}},      {'g', {"green", ""}},     {'P', {"plate", ""}},
        {'B', {"bomb", ""}},     {'f', {"fly", ""}},       {'o', {"oldshoes", ""}},  {'x', {"box_2", ""}},
        {'C', {"red", "col"}},   {'R', {"red", "row"}},    {'Z', {"red", "zone"}},   {'G', {"red", "zone_big"}},
        {'V', {"red", "zone_col"}}, {'H', {"red", "zone_row"}}};
    return pieces;
}

// A full red board.
inline Board redBoard() { return Board(9, std::string(9, '.')); }

// A level record of the drawn board; `extra` members are set over the defaults.
inline Value levelRecord(const Board& board, const Value& extra = Value::object()) {
    Value cells = Value::array();
    Value gems = Value::array();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            char c = board[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            cells.push(c == '#' ? Value::null() : Value::object());
            if (c == '#' || c == ' ') continue;
            const Piece& p = legend().at(c);
            Value gem = Value::object({{"gridX", x}, {"gridY", y}, {"type", p.type}});
            if (!p.power.empty()) gem.set("power", p.power);
            gems.push(gem);
        }
    Value record = Value::object({{"gridCells", cells},
                                  {"gems", gems},
                                  {"gemsAvailable", Value::array({"red", "blue", "green", "yellow", "purple"})},
                                  {"scores", Value::array({1000, 2000, 3000})}});
    if (extra.isObject())
        for (const auto& [key, v] : extra.asObject()) record.set(key, v);
    return record;
}

inline std::shared_ptr<tesselgrove::Level> makeLevel(const Value& record, std::uint32_t id = 7) {
    auto level = std::make_shared<tesselgrove::Level>(id);
    auto err = level->levelData->read(record, id);
    EXPECT_EQ(err, nullptr) << (err ? err->toString() : "");
    return level;
}

// A rule book over the record, its gems linked and counted as the grid runner does at set-up.
template <class G = cobblewick::GameCB>
std::shared_ptr<G> makeGame(const Value& record, std::shared_ptr<lib::MathPseudoRandom> random = nullptr,
                            const Value& config = Value::null()) {
    if (!random) random = std::make_shared<lib::MathPseudoRandom>(0);
    auto game = std::make_shared<G>(makeLevel(record), nullptr, nullptr, random, config);
    for (const auto& g : game->grid->gems) {
        g->setGame(game);
        g->gridOriginalX = g->gridX;
        g->gridOriginalY = g->gridY;
        game->grid->addType(g->type);
    }
    return game;
}

// '*' the processed gem, 'x' a marked gem, '.' an untouched one, ' ' no gem.
inline Board marked(const Game& game) {
    Board rows(9, std::string(9, ' '));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (auto g = game.grid->getGem(x, y))
                rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                    g->effectProcessed ? '*' : (g->triggeredSpecial ? 'x' : '.');
    return rows;
}

inline std::string picture(const Board& rows) {
    std::string out = "\n";
    for (const auto& r : rows) out += r + "\n";
    return out;
}

}  // namespace rulestest
