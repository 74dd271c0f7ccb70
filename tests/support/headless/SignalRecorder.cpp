/*
 * Turns what happens in a level into lines of text that a test can compare. The constructor
 * subscribes to signals of the game, its grid and the gems already there; a gem added later is
 * watched from its signalGemAdded on. Each slot formats its arguments at once and hands them to
 * record(), which puts the loop's time in front and appends the line; note() enters lines from
 * elsewhere the same way. Each subscription leaves a function in _unsubscribe that undoes it, and
 * the destructor runs them. A loop has to be current whenever a line is recorded.
 */
#include "support/headless/SignalRecorder.h"

#include <cmath>

#include "runtime/Loop.h"
#include "runtime/Value.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/moves/MoveSlide.h"

namespace headless {

using tesselgrove::Gem;
using tesselgrove::Grid;

namespace {

// Takes the 32-bit integers of the signals as well, since a double holds each of them exactly.
std::string num(double v) { return rt::numberToString(v); }

// Times to the microsecond, so that sums of timer delays read as the delays.
std::string ms(double t) { return rt::numberToString(std::round(t * 1000) / 1000); }

// Adds the slot and returns the function that removes it. That function refers to the signal
// itself, so the signal's owner must live until it has run; the empty functions in _unsubscribe
// that capture the game or a gem see to that.
template <class S, class F>
std::function<void()> subscribe(S& signal, F fn) {
    auto id = signal.add(std::move(fn));
    return [&signal, id] { signal.remove(id); };
}

}  // namespace

// A gem of type "b" at column 3, row 4 reads "b@3,4"; with the power "x" it reads "b+x@3,4".
std::string SignalRecorder::describe(const Gem& gem) {
    std::string out = gem.type;
    if (gem.power) {
        out += '+';
        out += *gem.power;
    }
    out += '@';
    out += std::to_string(gem.gridX);
    out += ',';
    out += std::to_string(gem.gridY);
    return out;
}

// Gems separated by spaces, as in "[b@0,0 g@1,0]"; an empty list reads "[]". Entries must not be
// null.
std::string SignalRecorder::describe(const Grid::GemList& gems) {
    std::string out = "[";
    for (std::size_t i = 0; i < gems.size(); ++i) {
        if (i) out += ' ';
        out += describe(*gems[i]);
    }
    out += ']';
    return out;
}

// Each cell is its position and its ice: "[2,5:1 3,5:0]".
std::string SignalRecorder::describe(const Grid::CellList& cells) {
    std::string out = "[";
    for (std::size_t i = 0; i < cells.size(); ++i)
        out += (i ? " " : "") + std::to_string(cells[i]->gridX) + "," + std::to_string(cells[i]->gridY) + ":" +
               std::to_string(cells[i]->ice);
    return out + "]";
}

SignalRecorder::SignalRecorder(const std::shared_ptr<tesselgrove::Game>& game) {
    tesselgrove::Game& g = *game;
    Grid& grid = *game->grid;
    // The recorder keeps the game alive while it is subscribed.
    _unsubscribe.push_back([game] {});
    _unsubscribe.push_back(subscribe(g.signalMessage, [this](const std::string& name, double s) {
        record("game.signalMessage", name + " " + num(s));
    }));
    _unsubscribe.push_back(
        subscribe(g.signalShuffle, [this](double s) { record("game.signalShuffle", num(s)); }));
    _unsubscribe.push_back(
        subscribe(g.signalScoreChanged, [this](std::int32_t s) { record("game.signalScoreChanged", num(s)); }));
    _unsubscribe.push_back(
        subscribe(g.signalMovesChanged, [this](std::int32_t m) { record("game.signalMovesChanged", num(m)); }));
    _unsubscribe.push_back(
        subscribe(g.signalObjectiveChanged, [this] { record("game.signalObjectiveChanged"); }));
    // A null booster and a booster without a type both read "null".
    auto boosterName = [](const std::shared_ptr<tesselgrove::Booster>& b) {
        return b && b->type ? *b->type : std::string("null");
    };
    // The slots take boosterName by copy, because the local is gone once the constructor returns.
    _unsubscribe.push_back(subscribe(g.signalBoosterSelect, [this, boosterName](std::shared_ptr<tesselgrove::Booster> b) {
        record("game.signalBoosterSelect", boosterName(b));
    }));
    _unsubscribe.push_back(subscribe(g.signalBoosterCancel, [this, boosterName](std::shared_ptr<tesselgrove::Booster> b) {
        record("game.signalBoosterCancel", boosterName(b));
    }));
    // The value that comes with the use is left out of the line.
    _unsubscribe.push_back(subscribe(g.signalBoosterUse, [this, boosterName](std::shared_ptr<tesselgrove::Booster> b,
                                                                            const rt::Value&) {
        record("game.signalBoosterUse", boosterName(b));
    }));

    _unsubscribe.push_back(subscribe(grid.signalGemAdded, [this](Grid::GemPtr gem) {
        record("grid.signalGemAdded", describe(*gem));
        // A gem that is added a second time gets another line here, but no second set of slots.
        watch(gem);
    }));
    // A removed gem stays watched, so signals it sends afterwards are still recorded.
    _unsubscribe.push_back(subscribe(
        grid.signalGemRemoved, [this](Grid::GemPtr gem) { record("grid.signalGemRemoved", describe(*gem)); }));
    _unsubscribe.push_back(subscribe(grid.signalSwapUpdated, [this](Grid::GemPtr a, Grid::GemPtr b,
                                                                   std::shared_ptr<tesselgrove::MoveSlide> slide) {
        // Either gem may be missing and reads "null" then; a missing slide reads as distance 0.
        record("grid.signalSwapUpdated", (a ? describe(*a) : "null") + " " + (b ? describe(*b) : "null") + " " +
                                             num(slide ? slide->distance : 0));
    }));
    _unsubscribe.push_back(
        subscribe(grid.signalSwapComplete, [this](Grid::GemPtr a, Grid::GemPtr b, std::int32_t dir, double s) {
            record("grid.signalSwapComplete",
                   (a ? describe(*a) : "null") + " " + (b ? describe(*b) : "null") + " " + num(dir) + " " + num(s));
        }));
    _unsubscribe.push_back(subscribe(grid.signalKillComplete, [this](const Grid::GemList& gems,
                                                                    const Grid::CellList& cells, double die,
                                                                    double points) {
        record("grid.signalKillComplete", describe(gems) + " " + describe(cells) + " " + num(die) + " " + num(points));
    }));
    _unsubscribe.push_back(subscribe(grid.signalObjectiveGems, [this](const Grid::GemList& gems, double s) {
        record("grid.signalObjectiveGems", describe(gems) + " " + num(s));
    }));
    _unsubscribe.push_back(subscribe(grid.signalObjectiveCells, [this](const Grid::CellList& cells, double s) {
        record("grid.signalObjectiveCells", describe(cells) + " " + num(s));
    }));
    _unsubscribe.push_back(
        subscribe(grid.signalDropComplete, [this](double s) { record("grid.signalDropComplete", num(s)); }));
    _unsubscribe.push_back(
        subscribe(grid.signalAllDropsComplete, [this](double s) { record("grid.signalAllDropsComplete", num(s)); }));
    _unsubscribe.push_back(subscribe(grid.signalBubblesAdded, [this](const Grid::GemList& gems, double s, double d) {
        record("grid.signalBubblesAdded", describe(gems) + " " + num(s) + " " + num(d));
    }));
    _unsubscribe.push_back(subscribe(grid.signalBubblesMoved,
                                     [this](const Grid::GemList& moved, const Grid::GemList& popped,
                                            const Grid::GemList& removed, double s, double d) {
                                         // The brackets keep the three lists apart, even when one
                                         // of them is empty.
                                         record("grid.signalBubblesMoved", describe(moved) + " " + describe(popped) +
                                                                               " " + describe(removed) + " " + num(s) +
                                                                               " " + num(d));
                                     }));
    _unsubscribe.push_back(
        subscribe(grid.signalShuffleComplete, [this](double s) { record("grid.signalShuffleComplete", num(s)); }));
    // Gems placed before the recorder existed do not reach the signalGemAdded slot above, so they
    // are watched from here.
    for (const auto& gem : grid.gems) watch(gem);
}

SignalRecorder::~SignalRecorder() {
    // Newest first. The functions are run but not erased, so those that hold the game and the gems
    // keep them alive until every slot has been removed.
    for (auto it = _unsubscribe.rbegin(); it != _unsubscribe.rend(); ++it) (*it)();
}

void SignalRecorder::watch(const std::shared_ptr<Gem>& gem) {
    // A gem is known by its address. The recorder owns each watched gem until its own end, so the
    // address cannot pass to a new gem that would then be skipped as already watched.
    if (!_watched.insert(gem.get()).second) return;
    // The slots capture a plain pointer: a shared one, stored in the gem's own signals, would make
    // the gem keep itself alive.
    Gem* g = gem.get();
    _unsubscribe.push_back([gem] {});  // keeps the gem alive while its slots below are subscribed
    _unsubscribe.push_back(
        subscribe(gem->signalTypeChanged, [this, g] { record("gem.signalTypeChanged", describe(*g)); }));
    _unsubscribe.push_back(subscribe(gem->signalTypeTransformed, [this, g](std::shared_ptr<Gem> source) {
        record("gem.signalTypeTransformed", describe(*g) + " " + (source ? describe(*source) : "null"));
    }));
    _unsubscribe.push_back(subscribe(gem->signalLivesChanged, [this, g] {
        record("gem.signalLivesChanged", describe(*g) + " " + std::to_string(g->lives));
    }));
    _unsubscribe.push_back(
        subscribe(gem->signalHighlightChanged, [this, g] { record("gem.signalHighlightChanged", describe(*g)); }));
}

// Keeps the text of the last time, since many lines can fall on the same moment. The reference
// holds that text only until a call at another time replaces it.
const std::string& SignalRecorder::now() {
    const double t = rt::Loop::current().now();
    // The test for an empty text forces the first conversion, whatever _now holds then.
    if (_nowText.empty() || t != _now) {
        _now = t;
        // Rounded in the text only: 16.6666667 reads "16.667", while _now keeps the exact value
        // for the comparison.
        _nowText = ms(t);
    }
    return _nowText;
}

// The whole note stands in the place of the name, so names() gives just its first word:
// "runner.useBooster x" is listed as "runner.useBooster".
void SignalRecorder::note(const std::string& what) { record(what, ""); }

void SignalRecorder::record(const std::string& name, const std::string& payload) {
    const std::string& time = now();
    std::string line;
    // The 2 is for the spaces after the time and after the name.
    line.reserve(time.size() + name.size() + payload.size() + 2);
    line += time;
    line += ' ';
    line += name;
    // Without a payload the line ends at the name, with no trailing space; names() relies on this
    // to find its end.
    if (!payload.empty()) {
        line += ' ';
        line += payload;
    }
    _lines.push_back(std::move(line));
}

std::string SignalRecorder::text() const {
    std::size_t size = 0;
    // One more for the newline, which the last line gets too.
    for (const auto& l : _lines) size += l.size() + 1;
    std::string out;
    out.reserve(size);
    for (const auto& l : _lines) {
        out += l;
        out += '\n';
    }
    return out;
}

std::vector<std::string> SignalRecorder::names() const {
    std::vector<std::string> out;
    for (const auto& l : _lines) {
        // The name lies between the first two spaces, so neither time nor name may contain one. In
        // "16.667 game.signalShuffle 0.5" the spaces are at 6 and 25, which gives 18 characters
        // from 7 on.
        auto a = l.find(' ');
        auto b = l.find(' ', a + 1);
        out.push_back(l.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
    }
    return out;
}

// Returns whole lines, time and payload included, whose name is equal to the one asked for; a part
// of a name finds nothing.
std::vector<std::string> SignalRecorder::linesOf(const std::string& name) const {
    std::vector<std::string> out;
    // names() gives one entry for each line in the same order, so an index fits both lists.
    auto all = names();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == name) out.push_back(_lines[i]);
    return out;
}

}  // namespace headless
