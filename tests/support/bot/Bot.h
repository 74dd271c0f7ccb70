// Headless play at scale: a bot that turns the board's possible moves into slides (and now and then
// uses a booster), the board invariants checked at every hand-back, and whole levels played to
// their end on a virtual loop of their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Value.h"
#include "support/bot/Twister.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace cobblewick {
class GameCB;
}
namespace tesselgrove {
class Booster;
class BoosterSet;
class Game;
class Grid;
class Level;
class LevelData;
}  // namespace tesselgrove

namespace headless {
class HeadlessGameRunner;
}

namespace bot {

// Where the bot plays: the headless runner, or a game screen played through its touches.
class Table {
public:
    virtual ~Table() = default;
    virtual bool hasTurn() const = 0;
    virtual std::shared_ptr<tesselgrove::Game> game() const = 0;
    // The possible moves handed back with the turn.
    virtual tesselgrove::KeptMoves potentialMoves() const = 0;
    // False when the slide or the tap was not taken (the player keeps the turn).
    virtual bool slide(std::int32_t x, std::int32_t y, std::uint32_t axis, double distance) = 0;
    virtual bool tap(std::int32_t x, std::int32_t y) = 0;
    // Selects the booster, or cancels it when it is the selected one.
    virtual void selectBooster(const std::shared_ptr<tesselgrove::Booster>& booster) = 0;
};

class Bot {
public:
    // `boosterRate`: the share of turns on which an available in-play booster is used.
    explicit Bot(std::uint32_t seed, double boosterRate = 0);

    // Plays the player's turn: a booster, else a slide for one of the board's possible moves
    // (a special one first when the list starts with one). A slide that was given back without
    // costing a move is not tried again until a move is played. False when no slide is left.
    bool play(Table& table);
    bool play(headless::HeadlessGameRunner& runner);

    // The slide (start cell, axis, signed distance) that plays a possible move; false for an entry
    // without gems.
    struct Slide {
        std::int32_t x, y;
        std::uint32_t axis;
        double distance;
    };
    static bool slideOf(const tesselgrove::PotentialMove& move, Slide& slide);

private:
    static bool slideFor(const tesselgrove::PotentialMove& move, Slide& slide);
    bool useBooster(Table& table);
    // A slide for one of `moves`, the table's possible moves.
    bool playSlide(Table& table, tesselgrove::PotentialMoves moves);
    std::uint32_t draw(std::uint32_t n);
    double drawUnit();

    Twister32 _random;  // draws as std::mt19937 at the seed
    double _boosterRate;
    // Slides tried since the last move played, as x, y, axis, sign.
    std::vector<std::array<std::int32_t, 4>> _tried;
    std::vector<Slide> _slides;  // the buffer of play()
    std::uint32_t _movesPlayed = 0;
};

// What is wrong with the board, one line per fault: two gems on a cell, a gem off the board or on
// a hole, a dead gem still on the board, a gem the board's index of positions does not find where
// it stands, a type count of the grid that differs from a scan.
std::vector<std::string> checkBoard(const tesselgrove::Grid& grid);
// The same, asking `rules` itself what it answers for the gems it rules.
std::vector<std::string> checkBoard(const tesselgrove::Grid& grid, const tesselgrove::Game& rules);

struct PlayOptions {
    std::uint32_t seed = 0;
    // Boosters of each type the player owns (0: none, no booster set).
    std::uint32_t boosters = 0;
    double boosterRate = 0;
    // Continue offers taken before they are declined.
    std::uint32_t continues = 0;
    // The player's consecutive failures, which ease the level (with the game's default start, rate
    // and floor).
    std::uint32_t fails = 0;
    // Record every signal and hash the record.
    bool record = false;
    // Draw the board at the end into PlayResult::board.
    bool board = true;
    // Bounds of one attempt: virtual time and the player's turns.
    double virtualTimeMaxMs = 4 * 3600 * 1000.0;
    std::uint32_t turnsMax = 1000;
};

struct PlayResult {
    bool ended = false;
    bool won = false;
    std::int32_t score = 0;
    std::uint32_t stars = 0;
    // Moves the player played, not those the end bonus spent.
    std::uint32_t moves = 0;
    std::string failureReason;
    std::uint32_t handBacks = 0;
    // Hand-backs on which the board was reshuffled.
    std::uint32_t reshuffles = 0;
    double virtualMs = 0;
    // FNV-1a of the signal record (with PlayOptions::record), else 0.
    std::uint64_t recordHash = 0;
    // Board faults found at hand-backs, and why play stopped early ("", "turns", "time", "stalled").
    std::vector<std::string> faults;
    std::string stopped;
    // The board at the end, in the legend of the headless runner's drawn boards (with
    // PlayOptions::board, else empty).
    std::string board;

    rt::Value toValue() const;
};

// A level record read and checked once, for many attempts: its data, or why it cannot be played.
struct ReadLevel {
    std::shared_ptr<const tesselgrove::LevelData> data;
    std::string error;
};
ReadLevel readLevel(const rt::Value& record, std::uint32_t levelId);
// The level an attempt on a read plays: a definition of its own, copied from the read one, whose
// lists are its own and whose gems and cells are the read's (play only reads them: the board is
// built from clones of them).
std::shared_ptr<tesselgrove::Level> attemptLevel(const ReadLevel& level, std::uint32_t levelId);
// Every field of a level definition, its cells' and gems' included, one text each: equal lists for
// equal definitions.
std::vector<std::string> definitionFields(const tesselgrove::LevelData& data);

// The player's boosters for a play: none without `options.boosters`, else that many of each type,
// with one of the two pre-level boosters chosen on two attempts in three, by the seed.
std::shared_ptr<tesselgrove::BoosterSet> boostersFor(const PlayOptions& options);

// The rule book of a play as the game controller makes it: this game's, with squares matching, the
// boosters of `boostersFor`, the seeded source at `options.seed`, and eased by the player's failures
// (the eased kind is drawn from the system's source even without failures).
std::shared_ptr<cobblewick::GameCB> makeGame(std::shared_ptr<tesselgrove::Level> level, const PlayOptions& options);

// Plays one level record to its end with the bot, on a virtual loop of its own that runs frames at
// 60 per second (the level clock), with the seeded gameplay source and the system's random source
// both seeded at `options.seed`.
PlayResult playLevel(const rt::Value& record, std::uint32_t levelId, const PlayOptions& options);
// The same on a level read before; each attempt starts from its own copy of the data.
PlayResult playLevel(const ReadLevel& level, std::uint32_t levelId, const PlayOptions& options);

struct PackLevel {
    std::uint32_t id;
    rt::Value record;
};
// The levels of the packaged level files in a folder: levels_0, levels_1... and levels_10000...
// each joined up to the first missing file. Throws std::runtime_error on an unreadable file.
std::vector<PackLevel> loadPack(const std::string& folder);

}  // namespace bot
