#include "support/bot/Bot.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "cobblewick/model/GameCB.h"
#include "cobblewick/model/TimeSetCB.h"
#include "lib/utils/MathPseudoRandom.h"
#include "runtime/Loop.h"
#include "runtime/Random.h"
#include "runtime/amf/Amf3Reader.h"
#include "support/headless/HeadlessGameRunner.h"
#include "support/headless/SignalRecorder.h"
#include "support/headless/TestBoard.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/LevelFiles.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace bot {

using tesselgrove::Booster;
using tesselgrove::Gem;
using tesselgrove::Grid;
using tesselgrove::PotentialMove;

namespace {

constexpr std::int32_t sign(std::int32_t v) {
    return (v > 0) - (v < 0);
}

// The cells next to a line's first gem, in the order they are tried.
constexpr std::int32_t steps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // north, east, south, west
static_assert(steps[0][1] == -1 && steps[1][0] == 1 && steps[2][1] == 1 && steps[3][0] == -1);
// Whether a gem of the line at (ex, ey) from the cell the first gem moves into by `step` runs
// straight away from that cell: one or two cells along a row or a column, not back towards the
// first gem.
constexpr bool runsAway(std::int32_t ex, std::int32_t ey, const std::int32_t (&step)[2]) {
    const std::int32_t ax = ex < 0 ? -ex : ex, ay = ey < 0 ? -ey : ey;
    return ((ex == 0) != (ey == 0)) && ax + ay <= 2 && !(sign(ex) == -step[0] && sign(ey) == -step[1]);
}
// Gems of the line stand at most this far from the first along either axis.
constexpr std::int32_t REACH = 3;
// By a gem's place (dx, dy) from the first gem, offset by REACH: bit s when it runs away from the
// cell of steps[s].
constexpr auto stepsFor = [] {
    std::array<std::array<std::uint32_t, 2 * REACH + 1>, 2 * REACH + 1> bits{};
    for (std::int32_t dx = -REACH; dx <= REACH; ++dx)
        for (std::int32_t dy = -REACH; dy <= REACH; ++dy)
            for (std::uint32_t s = 0; s < 4; ++s)
                if (runsAway(dx - steps[s][0], dy - steps[s][1], steps[s])) bits[dx + REACH][dy + REACH] |= 1u << s;
    return bits;
}();
static_assert([] {
    for (std::int32_t dx = -2 * REACH; dx <= 2 * REACH; ++dx)
        for (std::int32_t dy = -2 * REACH; dy <= 2 * REACH; ++dy)
            for (const auto& step : steps)
                if ((dx < -REACH || dx > REACH || dy < -REACH || dy > REACH) && runsAway(dx - step[0], dy - step[1], step))
                    return false;
    return true;
}(), "no gem of a line stands past REACH");

// By a cell's index: bit s when the cell of steps[s] next to it is on the board.
constexpr auto fitsFrom = [] {
    std::array<std::uint8_t, Grid::CELL_COUNT> bits{};
    for (std::size_t i = 0; i < Grid::CELL_COUNT; ++i) {
        const auto x = static_cast<std::int32_t>(i % Grid::CELLS), y = static_cast<std::int32_t>(i / Grid::CELLS);
        for (std::uint32_t s = 0; s < 4; ++s)
            if (Grid::inBounds(x + steps[s][0], y + steps[s][1])) bits[i] |= static_cast<std::uint8_t>(1u << s);
    }
    return bits;
}();

// Of the record's text: every line, each ending with a newline.
std::uint64_t fnv1a(const std::vector<std::string>& lines) {
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    for (const auto& line : lines) {
        for (unsigned char c : line) add(c);
        add('\n');
    }
    return h;
}

// The headless runner as the bot's table.
class HeadlessTable : public Table {
public:
    explicit HeadlessTable(headless::HeadlessGameRunner& runner) : _runner(runner) {}
    bool hasTurn() const override { return _runner.hasTurn(); }
    std::shared_ptr<tesselgrove::Game> game() const override { return _runner.game(); }
    tesselgrove::KeptMoves potentialMoves() const override { return tesselgrove::KeptMoves(_runner.potentialMoves()); }
    bool slide(std::int32_t x, std::int32_t y, std::uint32_t axis, double distance) override {
        return _runner.slide(x, y, axis, distance);
    }
    bool tap(std::int32_t x, std::int32_t y) override { return _runner.tap(x, y); }
    void selectBooster(const std::shared_ptr<Booster>& booster) override { _runner.selectBooster(booster); }

private:
    headless::HeadlessGameRunner& _runner;
};

}  // namespace

Bot::Bot(std::uint32_t seed, double boosterRate) : _random(seed), _boosterRate(boosterRate) {}

std::uint32_t Bot::draw(std::uint32_t n) {
    return n == 0 ? 0 : static_cast<std::uint32_t>(_random() % n);
}

double Bot::drawUnit() {
    return static_cast<double>(_random()) / (static_cast<double>(Twister32::max()) + 1);
}

// slideOf, inline for the bot's pass over every possible move.
[[gnu::always_inline]] inline bool Bot::slideFor(const PotentialMove& move, Slide& slide) {
    const std::span<Gem* const> gems = move.gems();
    Gem* const* gem = gems.data();
    Gem* const* const end = gem + gems.size();
    if (end - gem < 2) return false;
    const Gem& a = **gem;
    const std::int32_t x = a.gridX, y = a.gridY;
    if (move.isSpecial) {
        const Gem& b = *gem[1];
        const std::int32_t dx = b.gridX - x, dy = b.gridY - y;
        slide = {x, y, dx != 0 ? Grid::AXIS_HORIZONTAL : Grid::AXIS_VERTICAL, double(dx != 0 ? dx : dy)};
        return true;
    }
    // A line: the first gem moves into the cell next to it from which the others run straight
    // away (one or two cells, never back towards the first gem); the first such cell of `steps`.
    // Bit s: the step s stays on the board.
    std::uint32_t fitting = 0;
    if (Grid::inBounds(x, y))
        fitting = fitsFrom[static_cast<std::size_t>(y * Grid::CELLS + x)];
    else
        for (std::uint32_t s = 0; s < 4; ++s)
            fitting |= std::uint32_t{Grid::inBounds(x + steps[s][0], y + steps[s][1])} << s;
    for (++gem; gem != end && fitting; ++gem) {
        // Within REACH along both axes: 0 to 2 * REACH once offset, as unsigned numbers.
        const auto dx = static_cast<std::uint32_t>((*gem)->gridX - x + REACH);
        const auto dy = static_cast<std::uint32_t>((*gem)->gridY - y + REACH);
        fitting &= dx <= 2 * REACH && dy <= 2 * REACH ? stepsFor[dx][dy] : 0;
    }
    if (!fitting) return false;
    const auto& step = steps[std::countr_zero(fitting)];
    slide = {x, y, step[0] != 0 ? Grid::AXIS_HORIZONTAL : Grid::AXIS_VERTICAL, double(step[0] != 0 ? step[0] : step[1])};
    return true;
}

bool Bot::slideOf(const PotentialMove& move, Slide& slide) { return slideFor(move, slide); }

bool Bot::useBooster(Table& table) {
    if (_boosterRate <= 0) return false;
    const auto set = table.game()->boosters;
    if (!set || drawUnit() >= _boosterRate) return false;
    std::vector<std::shared_ptr<Booster>> usable;
    for (const auto& b : {set->fork, set->knife, set->sieve, set->moves})
        if (b->available()) usable.push_back(b);
    if (usable.empty()) return false;
    const auto booster = usable[draw(static_cast<std::uint32_t>(usable.size()))];
    table.selectBooster(booster);
    if (booster->type != Booster::TYPE_FORK) return true;
    // The fork waits for a tap on a gem; the first cell with one, from a drawn start.
    const auto start = draw(Grid::CELL_COUNT);
    for (std::uint32_t i = 0; i < Grid::CELL_COUNT; ++i) {
        const auto cell = (start + i) % Grid::CELL_COUNT;
        if (table.tap(static_cast<std::int32_t>(cell % Grid::CELLS),
                      static_cast<std::int32_t>(cell / Grid::CELLS)))
            return true;
    }
    table.selectBooster(booster);  // cancels the choice
    return false;
}

bool Bot::play(headless::HeadlessGameRunner& runner) {
    HeadlessTable table(runner);
    if (!table.hasTurn()) return false;
    if (useBooster(table)) return true;
    return playSlide(table, runner.potentialMoves());  // the runner's own list, not a copy
}

bool Bot::play(Table& table) {
    if (!table.hasTurn()) return false;
    if (useBooster(table)) return true;
    const tesselgrove::KeptMoves moves = table.potentialMoves();
    return playSlide(table, moves);
}

bool Bot::playSlide(Table& table, tesselgrove::PotentialMoves moves) {
    if (const std::uint32_t played = table.game()->movesPlayed; played != _movesPlayed) {
        _movesPlayed = played;
        _tried.clear();
    }
    auto key = [](const Slide& s) {
        return std::array<std::int32_t, 4>{s.x, s.y, static_cast<std::int32_t>(s.axis),
                                           s.distance < 0 ? -1 : 1};
    };
    std::vector<Slide>& slides = _slides;  // kept from one turn to the next
    slides.clear();
    for (const auto& m : moves) {
        if (!slides.empty() && moves.front().isSpecial && !m.isSpecial) break;
        Slide s{};
        if (slideFor(m, s) && (_tried.empty() || std::find(_tried.begin(), _tried.end(), key(s)) == _tried.end()))
            slides.push_back(s);
    }
    // The list is not read past here: a slide may replace it.
    while (!slides.empty()) {
        const auto i = draw(static_cast<std::uint32_t>(slides.size()));
        const Slide s = slides[i];
        _tried.push_back(key(s));
        if (table.slide(s.x, s.y, s.axis, s.distance)) return true;
        slides.erase(slides.begin() + i);
    }
    return false;
}

namespace {

// Whether checkBoard finds nothing wrong, without its texts: the gems stand as it wants them, the
// board's count of every kind below `counts.size()` (the fixed kinds and those on the board among
// them) is what the gems make, and no listed kind off the board is counted. A false answer may be
// wrong, never a true one. `counts` is left with the count of each kind on the board.
template <class Dead>
bool standsWell(const Grid& grid, std::vector<std::uint32_t>& counts, const Dead& dead) {
    counts.assign(std::max(counts.size(), tesselgrove::GameVocabulary::FIXED_KINDS.size()), 0);
    // The counts and the cells through plain pointers, so that a gem costs its own reads alone.
    std::uint32_t* count = counts.data();
    std::size_t kinds = counts.size();
    const Grid::CellPtr* const cells = grid.cells.data();
    for (const auto& entry : grid.gems) {
        const Gem& gem = *entry;
        const std::uint32_t kind = gem.kind();
        if (kind >= kinds) [[unlikely]] {
            counts.resize(kind + std::size_t{1}, 0);
            count = counts.data();
            kinds = counts.size();
        }
        ++count[kind];
        const std::int32_t x = gem.gridX, y = gem.gridY;
        // The gem the index files alone at its cell (a cell with two is filed with neither).
        if (!Grid::inBounds(x, y) || grid.loneGemAt(x, y) != &gem) return false;
        if (!cells[static_cast<std::size_t>(y * Grid::CELLS + x)] || dead(gem)) return false;
    }
    // nbKind of each kind counted here: the grid's list in one piece as far as it goes, none past it.
    const std::vector<std::uint32_t>& counted = grid.kindCounts();
    const std::size_t both = std::min(counts.size(), counted.size());
    if (std::memcmp(counts.data(), counted.data(), both * sizeof(std::uint32_t)) != 0) return false;
    if (std::any_of(counts.begin() + static_cast<std::ptrdiff_t>(both), counts.end(), [](std::uint32_t n) { return n != 0; }))
        return false;
    if (!grid.level || !grid.level->levelData) return true;
    // The listed texts' numbers by their places, kept from one check to the next: a text keeps the
    // number it has been given. A text without one was never counted.
    const auto& listed = grid.level->levelData->gemsAvailable;
    thread_local std::vector<std::pair<std::string, std::optional<std::uint32_t>>> numbers;
    if (numbers.size() < listed.size()) numbers.resize(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        auto& [text, number] = numbers[i];
        if (!number || text != listed[i]) {
            text = listed[i];
            number = Gem::knownKind(listed[i]);
        }
        if (number && *number >= counts.size() && grid.nbKind(*number) != 0) return false;
    }
    return true;
}

// checkBoard's faults, looked for one by one.
std::vector<std::string> boardFaults(const Grid& grid) {
    std::vector<std::string> faults;
    auto at = [](const Gem& gem) {
        return gem.type + "@" + std::to_string(gem.gridX) + "," + std::to_string(gem.gridY);
    };
    std::array<const Gem*, Grid::CELL_COUNT> seen{};
    // The board's count of each kind by its number, and a gem of each kind in the order first met;
    // the buffers are kept from one check to the next.
    thread_local std::vector<std::uint32_t> counts;
    thread_local std::vector<const Gem*> firsts;
    // Sized for every kind on the board first, so that counting never grows them.
    std::size_t kinds = tesselgrove::GameVocabulary::FIXED_KINDS.size();
    for (const auto& gem : grid.gems) kinds = std::max<std::size_t>(kinds, gem->kind() + std::size_t{1});
    counts.assign(kinds, 0);
    firsts.clear();
    auto onBoard = [](std::string_view kind) {
        return std::any_of(firsts.begin(), firsts.end(), [kind](const Gem* g) { return g->type == kind; });
    };
    std::uint32_t* const count = counts.data();
    for (const auto& entry : grid.gems) {
        const Gem& gem = *entry;
        if (count[gem.kind()]++ == 0) firsts.push_back(&gem);
        const std::int32_t x = gem.gridX, y = gem.gridY;
        if (!Grid::inBounds(x, y)) {
            faults.push_back("off the board: " + at(gem));
            continue;
        }
        const std::size_t cell = static_cast<std::size_t>(y * Grid::CELLS + x);
        if (!grid.cells[cell]) faults.push_back("on a hole: " + at(gem));
        const Gem*& first = seen[cell];
        if (first)
            faults.push_back("two gems on a cell: " + at(gem));
        else
            first = &gem;
        if (gem.dead()) faults.push_back("dead gem on the board: " + at(gem));
        if (grid.gemAt(x, y) != first) faults.push_back("filed elsewhere: " + at(gem));
    }
    // Every kind the board counts, each once: on the board, then the fixed kinds, then those the level
    // lists; a kind not on the board counts none.
    auto check = [&](std::string_view type, std::uint32_t counted, std::uint32_t n) {
        if (counted != n)
            faults.push_back("count of " + std::string(type) + ": " + std::to_string(counted) + " for " +
                             std::to_string(n) + " on the board");
    };
    for (const Gem* gem : firsts) check(gem->type, grid.nbKind(gem->kind()), counts[gem->kind()]);
    using tesselgrove::GameVocabulary;
    static_assert([] {
        for (std::size_t i = 0; i < GameVocabulary::FIXED_KINDS.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (GameVocabulary::FIXED_KINDS[i] == GameVocabulary::FIXED_KINDS[j]) return false;
        return true;
    }(), "the fixed kinds are distinct");
    // A fixed kind's number is its place in the list.
    for (std::size_t i = 0; i < GameVocabulary::FIXED_KINDS.size(); ++i)
        if (counts[i] == 0) check(GameVocabulary::FIXED_KINDS[i], grid.nbKind(static_cast<std::uint32_t>(i)), 0);
    if (grid.level && grid.level->levelData) {
        const auto& listed = grid.level->levelData->gemsAvailable;
        for (auto kind = listed.begin(); kind != listed.end(); ++kind)
            if (!onBoard(*kind) && !GameVocabulary::isFixedKind(*kind) && std::find(listed.begin(), kind, *kind) == kind)
                check(*kind, grid.nbType(*kind), 0);
    }
    return faults;
}

}  // namespace

std::vector<std::string> checkBoard(const Grid& grid, const tesselgrove::Game& rules) {
    // Most boards stand well: their faults are looked for (and the texts built) only otherwise.
    thread_local std::vector<std::uint32_t> standing;
    // A gem last given this rule book is asked of it directly: while the rule book lives that is the
    // gem's own answer, and a gem whose earlier book at the same address is gone (no answer, never
    // dead) can only be found dead here, which the fault search then looks at again.
    auto dead = [&rules](const Gem& gem) { return gem.linkedTo(&rules) ? rules.isDeadGem(gem) : gem.dead(); };
    if (standsWell(grid, standing, dead)) return {};
    return boardFaults(grid);
}

std::vector<std::string> checkBoard(const Grid& grid) {
    thread_local std::vector<std::uint32_t> standing;
    if (standsWell(grid, standing, [](const Gem& gem) { return gem.dead(); })) return {};
    return boardFaults(grid);
}

rt::Value PlayResult::toValue() const {
    rt::Value faultList = rt::Value::array();
    for (const auto& f : faults) faultList.push(f);
    return rt::Value::object(
        {{"ended", ended},
         {"won", won},
         {"score", score},
         {"stars", stars},
         {"moves", moves},
         {"failureReason", failureReason.empty() ? rt::Value::null() : rt::Value(failureReason)},
         {"handBacks", handBacks},
         {"reshuffles", reshuffles},
         {"virtualMs", virtualMs},
         {"stopped", stopped.empty() ? rt::Value::null() : rt::Value(stopped)},
         {"faults", faultList}});
}

ReadLevel readLevel(const rt::Value& record, std::uint32_t levelId) {
    auto data = std::make_shared<tesselgrove::LevelData>();
    if (auto err = data->read(record, levelId)) return {nullptr, "invalid level: " + err->toString()};
    return {std::move(data), ""};
}

std::shared_ptr<tesselgrove::Level> attemptLevel(const ReadLevel& read, std::uint32_t levelId) {
    auto level = std::make_shared<tesselgrove::Level>(levelId);
    *level->levelData = *read.data;
    return level;
}

namespace {

std::string exact(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string listed(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : ",") + t;
    return out;
}

}  // namespace

std::vector<std::string> definitionFields(const tesselgrove::LevelData& data) {
    std::vector<std::string> out;
    auto add = [&out](std::string name, const std::string& value) { out.push_back(std::move(name) + "=" + value); };
    add("mission", data.mission);
    add("gemsAvailable", listed(data.gemsAvailable));
    add("gemsPlates", exact(data.gemsPlates));
    add("gemsGenerated", listed(data.gemsGenerated));
    std::string scores;
    for (const auto s : data.scores) scores += (scores.empty() ? "" : ",") + std::to_string(s);
    add("scores", scores);
    add("picks", data.picks.toJSON());
    add("drops", data.drops.toJSON());
    add("dropsMinGems", std::to_string(data.dropsMinGems));
    add("dropsSameGems", std::to_string(data.dropsSameGems));
    add("flames", std::to_string(data.flames));
    add("flamesRate", exact(data.flamesRate));
    add("bubbles", std::to_string(data.bubbles));
    add("iceCubes", std::to_string(data.iceCubes));
    add("moves", std::to_string(data.moves));
    add("time", exact(data.time));
    add("difficulty", exact(data.difficulty));
    add("ice", std::to_string(data.ice()));
    add("gridCells", std::to_string(data.gridCells.size()));
    for (std::size_t i = 0; i < data.gridCells.size(); ++i) {
        const auto& c = data.gridCells[i];
        add("cell " + std::to_string(i),
            !c ? "hole"
               : std::to_string(c->gridX) + " " + std::to_string(c->gridY) + " drop " + std::to_string(c->drop) +
                     " generator " + std::to_string(c->generator) + " convey " + std::to_string(c->convey) +
                     " bubbles " + std::to_string(c->bubbles) + " ice " + std::to_string(c->ice) + " portal " +
                     std::to_string(c->pX) + " " + std::to_string(c->pY));
    }
    add("gems", std::to_string(data.gems.size()));
    for (std::size_t i = 0; i < data.gems.size(); ++i) {
        const auto& g = data.gems[i];
        add("gem " + std::to_string(i),
            !g ? "none"
               : std::to_string(g->gridX) + " " + std::to_string(g->gridY) + " " + g->type + " kind " +
                     std::to_string(g->kind()) + " power " + g->power.value_or("-") + " " +
                     std::to_string(g->powerKind()) + " lives " + std::to_string(g->lives) + " wrappers " +
                     std::to_string(g->wrappers) + " flames " + std::to_string(g->flames) + " ticks " +
                     std::to_string(g->ticks) + " gravity " + std::to_string(g->gravity) + " bush " +
                     g->bushType.value_or("-"));
    }
    return out;
}

std::shared_ptr<tesselgrove::BoosterSet> boostersFor(const PlayOptions& options) {
    if (options.boosters == 0) return nullptr;
    auto boosters = std::make_shared<tesselgrove::BoosterSet>();
    for (const auto& b : boosters->all()) b->setQuantity(options.boosters);
    // The pre-level boosters on one attempt in three each.
    boosters->bomb->selected = options.seed % 3 == 0;
    boosters->duo->selected = options.seed % 3 == 1;
    return boosters;
}

std::shared_ptr<cobblewick::GameCB> makeGame(std::shared_ptr<tesselgrove::Level> level, const PlayOptions& options) {
    // The durations, which a game only reads, are one table for all the games a thread makes.
    thread_local const std::shared_ptr<tesselgrove::TimeSet> times = std::make_shared<cobblewick::TimeSetCB>(1);
    auto game = std::make_shared<cobblewick::GameCB>(std::move(level), boostersFor(options), nullptr,
                                                     std::make_shared<lib::MathPseudoRandom>(options.seed),
                                                     rt::Value::null(), times);
    game->ENABLE_4_SQUARE = true;
    game->ease(options.fails);
    return game;
}

PlayResult playLevel(const rt::Value& record, std::uint32_t levelId, const PlayOptions& options) {
    return playLevel(readLevel(record, levelId), levelId, options);
}

PlayResult playLevel(const ReadLevel& read, std::uint32_t levelId, const PlayOptions& options) {
    PlayResult result;
    if (!read.data) {
        result.stopped = read.error;
        return result;
    }
    rt::VirtualLoop loop;
    loop.setFrameInterval(1000 * headless::HeadlessGameRunner::FRAME_SECONDS);
    // One source per thread, seeded again for each attempt.
    thread_local const auto systemSource = std::make_shared<SeededSource>(0);
    systemSource->seed(options.seed);
    rt::setRandom(systemSource);

    auto level = attemptLevel(read, levelId);
#ifndef NDEBUG
    // The attempt plays on the read's gems and cells: it must leave the definition as it found it.
    const std::vector<std::string> definition = definitionFields(*read.data);
#endif
    Bot bot(options.seed, options.boosterRate);
    auto game = makeGame(level, options);
    auto runner = headless::HeadlessGameRunner::create(game);
    std::unique_ptr<headless::SignalRecorder> recorder;
    if (options.record) recorder = std::make_unique<headless::SignalRecorder>(game);
    // The runner builds its lines only for the recorder.
    if (recorder) runner->note = [&](const std::string& line) { recorder->note(line); };
    runner->handedBack = [&] {
        for (auto& fault : checkBoard(*game->grid, *game))
            result.faults.push_back("hand-back " + std::to_string(runner->handBacks()) + ": " + fault);
    };
    runner->continueAnswers.assign(options.continues, true);

    runner->begin();
    std::uint32_t turns = 0;
    while (!runner->ended()) {
        if (!loop.runAll(std::max(0.0, options.virtualTimeMaxMs - loop.now()))) {
            result.stopped = "time";
            break;
        }
        if (runner->ended()) break;
        if (!runner->hasTurn()) {
            result.stopped = "stalled";
            break;
        }
        if (++turns > options.turnsMax) {
            result.stopped = "turns";
            break;
        }
        if (!bot.play(*runner)) {
            // No move and no booster: the player leaves.
            runner->stop();
            break;
        }
    }
    if (!runner->ended() && runner->running()) runner->stop();

    result.ended = runner->ended() || game->failureReason.has_value();
    result.won = runner->ended() && game->levelComplete();
    result.score = game->score();
    result.stars = game->stars();
    result.moves = static_cast<std::uint32_t>(game->stats.get("moves").numberOr(game->movesPlayed));
    result.failureReason = game->failureReason.value_or("");
    result.handBacks = runner->handBacks();
    result.reshuffles = runner->reshuffles();
    result.virtualMs = loop.now();
    if (options.board) result.board = headless::pictureText(*game->grid);
    if (recorder) result.recordHash = fnv1a(recorder->lines());

    recorder.reset();
    runner->note = nullptr;
    runner->handedBack = nullptr;
    runner.reset();
    game.reset();
    rt::setRandom(nullptr);
    assert(definitionFields(*read.data) == definition && "an attempt changed the level it was read from");
    return result;
}

std::vector<PackLevel> loadPack(const std::string& folder) {
    std::vector<PackLevel> levels;
    for (const std::uint32_t first :
         {tesselgrove::LevelFiles::MAIN_FIRST_FILE, tesselgrove::LevelFiles::EVENT_FIRST_FILE}) {
        rt::Value files = rt::Value::object();
        for (std::uint32_t n = first;; ++n) {
            std::ifstream in(folder + "/" + tesselgrove::LevelFiles::fileName(n), std::ios::binary);
            if (!in) break;
            rt::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string error;
            auto decoded = rt::Amf3Reader::decode(bytes, &error);
            if (!decoded) throw std::runtime_error(tesselgrove::LevelFiles::fileName(n) + ": " + error);
            files.set(tesselgrove::LevelFiles::baseName(n), *decoded);
        }
        std::shared_ptr<lib::Err> error;
        const rt::Value records = tesselgrove::LevelFiles::joinDecoded(files, first, &error);
        if (records.isNull())
            throw std::runtime_error("level files from " + std::to_string(first) + " unreadable");
        for (std::size_t i = 0; i < records.size(); ++i)
            levels.push_back({first == tesselgrove::LevelFiles::MAIN_FIRST_FILE
                                  ? tesselgrove::LevelFiles::mainLevelId(i)
                                  : tesselgrove::LevelFiles::eventLevelId(i),
                              records[i]});
    }
    return levels;
}

}  // namespace bot
