/*
 * Runs a level definition through a fixed series of checks and gathers each breach as a field path
 * with a reason, carrying on after a failure so that one call can report several. A checker object
 * made for the call holds the list and what later steps need from earlier ones. Names come first
 * because they collect the kinds that placed gems may use, and cells come before gems because gem
 * positions are looked up in the grid. The kind predicates at the end keep no such state and
 * decide from the fixed vocabulary alone.
 */
#include "tesselgrove/model/levels/LevelRules.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>

#include "runtime/Value.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace tesselgrove {

namespace {

using V = GameVocabulary;
using Problem = LevelRules::Problem;

constexpr std::int64_t INT32_MAX_N = 2147483647;

// Kinds come from the record, so they go through JSON, which escapes quotes and control characters
// inside the message.
std::string quoted(std::string_view s) { return rt::Value(std::string(s)).toJSON(); }
std::string indexed(std::string_view field, std::size_t i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
}
std::string at(std::int64_t x, std::int64_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The count of an objective entry, as the rule book reads it (a number or a numeric text);
// nullopt when it is neither a whole number nor such a text.
std::optional<std::int64_t> objectiveCount(const rt::Value& v) {
    // NaN stands for "no count": a value that is neither number nor text keeps it and is turned
    // away by the finite test below.
    double n = NAN;
    if (v.isNumber()) n = v.asNumber();
    // An empty text has to be kept out here: strtod would stop at its terminator at once and it
    // would pass as 0.
    if (v.isString() && !v.asString().empty()) {
        char* end = nullptr;
        n = std::strtod(v.asString().c_str(), &end);
        // The text must be used up to its end: "12" gives 12, while "12a" stops at the "a" and is
        // refused.
        if (*end != '\0') n = NAN;
    }
    // The finite test and the bound also keep the cast below in range. Negative whole numbers
    // pass, since the callers decide which of them they accept.
    if (!std::isfinite(n) || n != std::floor(n) || std::fabs(n) > INT32_MAX_N) return std::nullopt;
    return static_cast<std::int64_t>(n);
}

// The most lives a box or machine kind can have: a hit names the kind after the lives left, and
// there are five stages of each; -1 for other kinds.
std::int32_t topStageLives(std::string_view kind) {
    // Kinds without stages leave here, so the prefix test below only has to tell boxes from
    // machines. The top is 5 for a box and 6 for a machine, the machine without a number included.
    if (LevelRules::stageLives(kind) < 0) return -1;
    return kind.substr(0, 3) == "box" ? LevelRules::stageLives(V::GEM_TYPE_BOX_5)
                                      : LevelRules::stageLives(V::GEM_TYPE_MACHINE_5);
}

// Serves a single pass: problems_ and known_ only grow, so a second run() would repeat its
// findings. The definition is held by reference and must outlive the checker.
class DefinitionCheck {
public:
    explicit DefinitionCheck(const LevelData& data) : d_(data) {}

    std::vector<Problem> run() {
        checkNames();
        checkGoals();
        checkCells();
        checkGems();
        checkScores();
        checkNumbers();
        return problems_;
    }

private:
    const LevelData& d_;
    std::vector<Problem> problems_;
    // The transparent comparator lets isKnown() look up a string_view without building a string.
    std::set<std::string, std::less<>> known_;  // kinds the level names, besides the fixed ones
    // Set once the grid is known to have its full number of entries; until then checkGems() must
    // not index it.
    bool cellsRead_ = false;

    void fail(std::string field, std::string reason) { problems_.push_back({std::move(field), std::move(reason)}); }

    bool isKnown(std::string_view kind) const { return V::isFixedKind(kind) || known_.count(kind) > 0; }

    // Both ends are allowed. The result lets a caller skip further tests that make sense only for
    // a value in range.
    bool within(std::int64_t n, const std::string& field, std::int64_t lo, std::int64_t hi) {
        if (n >= lo && n <= hi) return true;
        fail(field, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " +
                        std::to_string(n));
        return false;
    }

    void fraction(double n, const char* field) {
        // Written as a negated range so that NaN, for which both comparisons are false, is
        // reported too.
        if (!(n >= 0 && n <= 1))
            fail(field, "must be a number from 0 to 1, not " + rt::numberToString(n));
    }

    // Checks a picks or drops map and returns its kinds. A value that is no object means the goal
    // is absent, which is no problem and gives an empty list. The tests on an entry are
    // independent: "any" with the count "x" under drops is reported three times, for its name, its
    // count and its kind.
    std::vector<std::string> objectiveKinds(const rt::Value& objective, const std::string& field) {
        std::vector<std::string> out;
        if (!objective.isObject()) return out;
        for (const auto& [kind, value] : objective.asObject()) {
            const std::string name = field + "." + kind;
            if (kind.empty() || kind == V::GEM_TYPE_ANY) fail(name, "must name a kind");
            const auto n = objectiveCount(value);
            // Only picks accept -1. Under drops the lowest count is 0.
            if (field == "picks") {
                if (!n || *n < -1)
                    fail(name, "must be a whole number, or -1 for every gem of the kind, not " + value.toJSON());
            } else {
                if (!n || *n < 0) fail(name, "must be a whole number, not " + value.toJSON());
                if (!LevelRules::isDroppableKind(kind))
                    fail(name, quoted(kind) + " is not a droppable kind (\"oldshoes\", \"oldsock1\")");
            }
            // A kind is returned even when its entry was reported, so a placed gem of that kind
            // does not add a second complaint about the same mistake.
            out.push_back(kind);
        }
        return out;
    }

    void checkNames() {
        // The first set holds the accepted entries and finds duplicates; the second holds those of
        // them that can form lines, which is what the minimum counts.
        std::set<std::string, std::less<>> colours, matchable;
        if (d_.gemsAvailable.empty())
            fail("gemsAvailable", "is empty; random gems need at least " + std::to_string(LevelRules::MIN_COLOURS) +
                                      " colours to draw from");
        for (std::size_t i = 0; i < d_.gemsAvailable.size(); ++i) {
            const std::string& kind = d_.gemsAvailable[i];
            const std::string name = indexed("gemsAvailable", i);
            // An entry gets at most one problem, from the first branch that applies. The duplicate
            // test also does the inserting, so it has to follow the tests that refuse a kind and
            // precede the one that counts it.
            if (kind.empty() || kind == V::GEM_TYPE_ANY)
                fail(name, "must name a kind (a non-empty text other than \"any\"), not " + quoted(kind));
            else if (LevelRules::isBoardPieceKind(kind))
                fail(name, quoted(kind) + " is a piece of the board, which cannot be matched, so it is no colour");
            else if (!colours.insert(kind).second)
                fail(name, quoted(kind) + " is listed twice");
            else if (LevelRules::isMatchableKind(kind))
                matchable.insert(kind);
        }
        // Counts matching kinds, not entries: two ordinary colours plus "oldshoes" make three
        // entries but only 2 that match, so the list fails. An empty list was already reported
        // above and is passed over.
        if (!d_.gemsAvailable.empty() && matchable.size() < LevelRules::MIN_COLOURS)
            fail("gemsAvailable", "has " + std::to_string(matchable.size()) + " colours that match; at least " +
                                      std::to_string(LevelRules::MIN_COLOURS) +
                                      " are needed, or the board's cascades never end");
        // Board pieces and repeated kinds are accepted here, unlike in gemsAvailable, as these
        // names are only collected for the gem check.
        for (std::size_t i = 0; i < d_.gemsGenerated.size(); ++i) {
            const std::string& kind = d_.gemsGenerated[i];
            if (kind.empty() || kind == V::GEM_TYPE_ANY)
                fail(indexed("gemsGenerated", i),
                     "must name a kind (a non-empty text other than \"any\"), not " + quoted(kind));
            else
                known_.insert(kind);
        }
        // These calls also report bad objective entries, so each map should go through exactly
        // once; another call would list its problems again.
        for (const auto& kind : objectiveKinds(d_.picks, "picks")) known_.insert(kind);
        for (const auto& kind : objectiveKinds(d_.drops, "drops")) known_.insert(kind);
        known_.insert(colours.begin(), colours.end());
    }

    // A picks or drops map that is present makes the level one of that goal (not a score level),
    // so an empty one with no other goal leaves the level nothing to show or reach.
    void checkGoals() {
        // Both tests ask for an object, so an absent goal is neither empty nor filled.
        const auto empty = [](const rt::Value& goal) { return goal.isObject() && goal.size() == 0; };
        const auto some = [](const rt::Value& goal) { return goal.isObject() && goal.size() > 0; };
        // Past this line at least one map is present but empty. Empty picks beside drops of one
        // "oldshoes" pass the next line, while empty picks with nothing else are reported; when
        // both maps are empty, picks is the field named.
        if (!empty(d_.picks) && !empty(d_.drops)) return;
        if (some(d_.picks) || some(d_.drops) || d_.ice() > 0 || d_.flames > 0 || d_.bubbles > 0) return;
        fail(empty(d_.picks) ? "picks" : "drops",
             "is empty and the level has no other goal, so it would have no objective");
    }

    void checkCells() {
        // A list of the wrong size is reported once and left unread, as positions in it could not
        // be relied on.
        if (d_.gridCells.size() != Grid::CELL_COUNT) {
            fail("gridCells", "has " + std::to_string(d_.gridCells.size()) + " entries instead of " +
                                  std::to_string(Grid::CELL_COUNT) + " (9 rows of 9)");
            return;
        }
        cellsRead_ = true;
        for (std::size_t i = 0; i < Grid::CELL_COUNT; ++i) {
            const auto& cell = d_.gridCells[i];
            if (!cell) continue;
            const std::string name = indexed("gridCells", i);
            within(cell->generator, name + ".generator", GridCell::GENERATOR_NONE, GridCell::GENERATOR_PLATES_ONLY);
            within(cell->convey, name + ".convey", GridCell::CONVEY_NONE, GridCell::CONVEY_N);
            // Half a portal is none; a source off the board would send gravity searching from there.
            if (!cell->hasPortal()) continue;
            const std::int32_t sx = cell->pX, sy = cell->pY;
            if (!Grid::inBounds(sx, sy)) {
                fail(name, "is a portal from " + at(sx, sy) + ", off the board (pX and pY run from 0 to 8)");
                continue;
            }
            // Safe to compute only after the bounds test. The layout is row by row, so a source at
            // x 3, y 2 is entry 9*2 + 3 = 21.
            const std::size_t source = static_cast<std::size_t>(Grid::CELLS * sy + sx);
            if (source == i)
                fail(name, "is a portal from itself");
            else if (!d_.gridCells[source])
                fail(name, "is a portal from the hole at " + at(sx, sy));
        }
    }

    void checkGems() {
        // For each cell, the index in gems of the first gem accepted there, or -1 while it is
        // free.
        std::vector<int> standing(Grid::CELL_COUNT, -1);
        for (std::size_t i = 0; i < d_.gems.size(); ++i) {
            const auto& gem = d_.gems[i];
            const std::string name = indexed("gems", i);
            if (!gem) {
                fail(name, "must be a gem record");
                continue;
            }
            const Gem& g = *gem;
            // "any" is let through as a placeholder for a colour. The flag is kept so that a kind
            // reported here does not also draw the complaint about carrying a power.
            bool kindOk = isKnown(g.type) || g.type == V::GEM_TYPE_ANY;
            if (!kindOk)
                fail(name + ".type", quoted(g.type) +
                                         " is no kind of the game and the level names it nowhere (gemsAvailable, "
                                         "gemsGenerated, picks, drops)");
            const bool matchable = LevelRules::isMatchableKind(g.type);
            // A null power means none and needs no check.
            if (g.power) {
                if (!V::isPower(*g.power))
                    fail(name + ".power",
                         "must be one of row, col, zone, zone_big, zone_row, zone_col or null, not " + quoted(*g.power));
                else if (kindOk && !matchable)
                    fail(name + ".power", "a " + quoted(g.type) + " cannot carry a power");
            }
            // The stage limit is tested only when the plain range holds, and kinds without stages
            // skip it because their top is -1. Lives need not match the stage in the name: a
            // "box_3" may have 5 lives but not 6, a "machine_2" 6 but not 7.
            if (within(g.lives, name + ".lives", 1, INT32_MAX_N))
                if (const std::int32_t top = topStageLives(g.type); top > 0 && g.lives > top)
                    fail(name + ".lives", "a " + quoted(g.type) + " has at most " + std::to_string(top) +
                                              " lives (its kind follows its lives after a hit), not " +
                                              std::to_string(g.lives));
            within(g.wrappers, name + ".wrappers", 0, INT32_MAX_N);
            within(g.flames, name + ".flames", 0, INT32_MAX_N);
            within(g.ticks, name + ".ticks", 0, INT32_MAX_N);
            within(g.gravity, name + ".gravity", -1, 0);
            // "any" is ruled out by name because it counts as matchable and could have entered
            // known_ through a reported objective entry.
            if (g.type == V::GEM_TYPE_BUSH) {
                if (!g.bushType || *g.bushType == V::GEM_TYPE_ANY || !isKnown(*g.bushType) ||
                    !LevelRules::isMatchableKind(*g.bushType))
                    fail(name + ".bushType", "a bush needs the colour it spreads, not " +
                                                 (g.bushType ? quoted(*g.bushType) : std::string("null")));
            } else if (g.bushType) {
                fail(name + ".bushType", "only a bush has a bushType");
            }

            // Both coordinates are tested before either result is used, so a gem that is off in x
            // and y gets both problems.
            const bool xOk = within(g.gridX, name + ".gridX", 0, Grid::CELLS - 1);
            const bool yOk = within(g.gridY, name + ".gridY", 0, Grid::CELLS - 1);
            // Without two valid coordinates and a full grid, the index below could fall outside
            // the list or on the wrong cell.
            if (!xOk || !yOk || !cellsRead_) continue;
            const std::size_t cell = static_cast<std::size_t>(Grid::CELLS * g.gridY + g.gridX);
            if (!d_.gridCells[cell]) {
                fail(name, "stands on the hole at " + at(g.gridX, g.gridY));
                continue;
            }
            // The first gem keeps the cell: if gems 2, 5 and 7 share one, both 5 and 7 are
            // reported as standing like gems[2].
            if (standing[cell] >= 0) {
                fail(name, "stands at " + at(g.gridX, g.gridY) + " like " +
                               indexed("gems", static_cast<std::size_t>(standing[cell])));
                continue;
            }
            standing[cell] = static_cast<int>(i);
        }
    }

    void checkScores() {
        // More thresholds than the minimum are allowed. With too few, the order is not looked at.
        if (d_.scores.size() < LevelRules::MIN_SCORES) {
            fail("scores", "has " + std::to_string(d_.scores.size()) + " thresholds; at least " +
                               std::to_string(LevelRules::MIN_SCORES) + " are needed (one per star)");
            return;
        }
        // Compares neighbours only, and equal values fail. 100, 50, 75 reports just scores[1],
        // since 75 is above the 50 before it.
        for (std::size_t i = 1; i < d_.scores.size(); ++i)
            if (d_.scores[i] <= d_.scores[i - 1])
                fail(indexed("scores", i), "must rise: " + std::to_string(d_.scores[i]) + " follows " +
                                               std::to_string(d_.scores[i - 1]));
    }

    void checkNumbers() {
        fraction(d_.gemsPlates, "gemsPlates");
        fraction(d_.flamesRate, "flamesRate");
        within(d_.dropsMinGems, "dropsMinGems", 0, INT32_MAX_N);
        within(d_.dropsSameGems, "dropsSameGems", 1, INT32_MAX_N);
        if (d_.moves != -1 && d_.moves <= 0)
            fail("moves", "must be -1 (no limit) or a whole number above 0, not " + std::to_string(d_.moves));
        // NaN differs from -1 and is not above 0, so it is reported; infinity needs the finite
        // test.
        if (d_.time != -1 && !(d_.time > 0 && std::isfinite(d_.time)))
            fail("time", "must be -1 (no limit) or a number above 0, not " + rt::numberToString(d_.time));
        // 0 is allowed, and -1 has no special meaning here as it has for moves and time.
        if (!(d_.difficulty >= 0 && std::isfinite(d_.difficulty)))
            fail("difficulty", "must be a number from 0, not " + rt::numberToString(d_.difficulty));
    }
};

}  // namespace

std::vector<LevelRules::Problem> LevelRules::check(const LevelData& data) { return DefinitionCheck(data).run(); }

bool LevelRules::isMatchableKind(std::string_view kind) {
    // Built on the first call and shared afterwards. A name not listed counts as matchable, even
    // an unknown or empty one, so a new piece that cannot be matched has to be added here.
    static const std::set<std::string_view> unmatchable = {
        V::GEM_TYPE_BOMB,      V::GEM_TYPE_BOX_1,     V::GEM_TYPE_BOX_2,     V::GEM_TYPE_BOX_3,
        V::GEM_TYPE_BOX_4,     V::GEM_TYPE_BOX_5,     V::GEM_TYPE_BOX_99,    V::GEM_TYPE_PLATE,
        V::GEM_TYPE_SOAP,      V::GEM_TYPE_BUSH,      V::GEM_TYPE_SPREADER,  V::GEM_TYPE_SPREADER_LOCK,
        V::GEM_OLDSHOE,        V::GEM_OLDSOCK,        V::GEM_SHOE_BLACK,     V::GEM_SHOE_RED,
        V::GEM_RING,           V::GEM_TYPE_MACHINE,   V::GEM_TYPE_MACHINE_1, V::GEM_TYPE_MACHINE_2,
        V::GEM_TYPE_MACHINE_3, V::GEM_TYPE_MACHINE_4, V::GEM_TYPE_MACHINE_5};
    return unmatchable.count(kind) == 0;
}

// Narrower than the unmatchable set: droppables, shoes and rings are missing, so they may be
// listed as available though they do not count towards the minimum. "box_99" is named because
// stageLives() gives -1 for it.
bool LevelRules::isBoardPieceKind(std::string_view kind) {
    return kind == V::GEM_TYPE_BOMB || kind == V::GEM_TYPE_PLATE || kind == V::GEM_TYPE_SOAP ||
           kind == V::GEM_TYPE_BUSH || kind == V::GEM_TYPE_SPREADER || kind == V::GEM_TYPE_SPREADER_LOCK ||
           kind == V::GEM_TYPE_BOX_99 || stageLives(kind) > 0;
}

bool LevelRules::isDroppableKind(std::string_view kind) { return kind == V::GEM_OLDSHOE || kind == V::GEM_OLDSOCK; }

// The tables are in rising order, so the position gives the lives. Machines are one ahead of boxes
// because the machine without a number takes 1: "machine_1" has 2 and "machine_5" has 6.
std::int32_t LevelRules::stageLives(std::string_view kind) {
    static constexpr std::string_view boxes[] = {V::GEM_TYPE_BOX_1, V::GEM_TYPE_BOX_2, V::GEM_TYPE_BOX_3,
                                                 V::GEM_TYPE_BOX_4, V::GEM_TYPE_BOX_5};
    static constexpr std::string_view machines[] = {V::GEM_TYPE_MACHINE_1, V::GEM_TYPE_MACHINE_2,
                                                    V::GEM_TYPE_MACHINE_3, V::GEM_TYPE_MACHINE_4,
                                                    V::GEM_TYPE_MACHINE_5};
    for (std::int32_t n = 0; n < 5; ++n) {
        if (kind == boxes[n]) return n + 1;
        if (kind == machines[n]) return n + 2;
    }
    return kind == V::GEM_TYPE_MACHINE ? 1 : -1;
}

}  // namespace tesselgrove
