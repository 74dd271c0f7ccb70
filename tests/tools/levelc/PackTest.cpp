// The compiled level pack as the game reads it: the packaged level files, joined into the main and
// event lists, every record read through LevelData, and together using every rule of the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "levelc/LevelChecker.h"
#include "runtime/Value.h"
#include "runtime/amf/Amf3Reader.h"
#include "tesselgrove/model/LevelFiles.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace {

namespace fs = std::filesystem;
using levelc::LevelChecker;
using tesselgrove::LevelRules;
using rt::Value;
using tesselgrove::Gem;
using tesselgrove::LevelData;
using tesselgrove::LevelFiles;

// The folder is set by the build through a macro.
const fs::path PACKAGE = LEVELS_PACKAGE_DIR;

// A file that cannot be decoded is recorded as a failure and replaced by null. ADD_FAILURE does
// not end the run, so the other files are still decoded and their errors shown too.
Value decodeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    rt::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto value = rt::Amf3Reader::decode(bytes, &error);
    if (!value) ADD_FAILURE() << path << ": " << error;
    return value ? *value : Value::null();
}

// The files under their base names, as the configuration service hands them to the boot.
Value packageFiles() {
    // Keys are file names without the extension: levels_0.amf is stored as "levels_0". The order
    // in which a directory is listed is unspecified, so nothing below may rely on the order of the
    // keys.
    Value files = Value::object();
    for (const auto& entry : fs::directory_iterator(PACKAGE))
        if (entry.path().extension() == ".amf")
            files.set(entry.path().stem().string(), decodeFile(entry.path()));
    return files;
}

// A level with the id it has in its list. Copies share the same Level object.
struct PackLevel {
    std::uint32_t id;
    std::shared_ptr<tesselgrove::Level> level;
    // Needs levelData to be set, which readList does before it stores an entry, even when reading
    // the record fails.
    const LevelData& data() const { return *level->levelData; }
};

// Ids run on without a break from firstId: the third record gets 3 in the main list, which starts
// at 1, and 10002 in the event list, which starts at 10000.
std::vector<PackLevel> readList(const Value& records, std::uint32_t firstId) {
    std::vector<PackLevel> out;
    for (std::size_t k = 0; k < records.size(); ++k) {
        std::uint32_t id = firstId + static_cast<std::uint32_t>(k);
        auto level = std::make_shared<tesselgrove::Level>(id);
        // The data object must be in place before the next line reads the record into it.
        level->levelData = std::make_shared<LevelData>();
        auto err = level->levelData->read(records[k], id);
        // A null error means success. The check does not stop the loop, so each faulty record is
        // reported by its id and the list stays as long as the records.
        EXPECT_EQ(err, nullptr) << "level " << id << ": " << (err ? err->data.toJSON() : "");
        out.push_back({id, level});
    }
    return out;
}

// Decodes and reads the pack once for all tests of the suite. The tests share the results through
// static pointers, so they must treat them as read-only, or one test would influence the next.
class PackTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        files_ = new Value(packageFiles());
        std::shared_ptr<lib::Err> error;
        Value main = LevelFiles::joinDecoded(*files_, LevelFiles::MAIN_FIRST_FILE, &error);
        Value event = LevelFiles::joinDecoded(*files_, LevelFiles::EVENT_FIRST_FILE, &error);
        // Comes before the lists are built, because a failed join leaves nothing worth reading.
        // Leaving early keeps both list pointers null, and deleting a null pointer in the teardown
        // does nothing.
        ASSERT_EQ(error, nullptr);
        main_ = new std::vector<PackLevel>(readList(main, LevelFiles::MAIN_FIRST_LEVEL));
        event_ = new std::vector<PackLevel>(readList(event, LevelFiles::EVENT_FIRST_LEVEL));
    }
    static void TearDownTestSuite() {
        delete files_;
        delete main_;
        delete event_;
    }

    // Main levels first, then event levels. The copy duplicates ids and shared pointers, not the
    // levels themselves.
    static std::vector<PackLevel> all() {
        std::vector<PackLevel> out(main_->begin(), main_->end());
        out.insert(out.end(), event_->begin(), event_->end());
        return out;
    }
    // Returns the first match, main list before event list, or null if the mission is in neither.
    // The pointer leads into the shared vectors and is valid until the teardown.
    static const PackLevel* byMission(const std::string& mission) {
        for (const auto& l : *main_)
            if (l.data().mission == mission) return &l;
        for (const auto& l : *event_)
            if (l.data().mission == mission) return &l;
        return nullptr;
    }

    static Value* files_;
    static std::vector<PackLevel>* main_;
    static std::vector<PackLevel>* event_;
};

// Static members that are not inline need a definition outside the class. They start as null, and
// the suite's set-up fills them.
Value* PackTest::files_ = nullptr;
std::vector<PackLevel>* PackTest::main_ = nullptr;
std::vector<PackLevel>* PackTest::event_ = nullptr;

// There is no levels_2, and this is the gap the next test depends on. Adding such a file changes
// what the main list contains.
TEST_F(PackTest, FilesWithAGapAndAnEventFile) {
    std::vector<std::string> names = files_->asObject().keys();
    // Compared as sets, since the keys come in directory order.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"levels_0", "levels_1", "levels_3", "levels_10000"}));
    for (const auto& name : names) EXPECT_TRUE(files_->get(name).isArray()) << name;
}

// The main list is levels_0 followed by levels_1 and ends there, although levels_3 exists. The
// event list starts from its own first file and is not affected by the gap.
TEST_F(PackTest, MainListStopsAtTheGap) {
    ASSERT_EQ(main_->size(), files_->get("levels_0").size() + files_->get("levels_1").size());
    ASSERT_EQ(event_->size(), files_->get("levels_10000").size());
    EXPECT_EQ(main_->front().id, 1u);
    EXPECT_EQ(event_->front().id, 10000u);
    // The level behind the gap is in no list.
    std::string hidden = files_->get("levels_3")[0].get("mission").asString();
    // Holds as long as no reachable level uses the same mission name, because the search goes by
    // name through both lists.
    EXPECT_EQ(byMission(hidden), nullptr);
}

// Pins the objective type that each level works out from its data. The comparison goes both ways:
// a level not in the table fails at the lookup, and a table entry without a level fails at the
// final count.
TEST_F(PackTest, ObjectiveTypes) {
    const std::map<std::string, std::string> expected = {
        {"muffin", "score"},  {"cake", "score"},      {"pie", "pick"},     {"bagel", "score"},
        {"cookie", "cells"},  {"donut", "mixed"},     {"pretzel", "pick"}, {"waffle", "flames"},
        {"scone", "bubbles"}, {"brioche", "bubbles"}, {"tart", "pick"},    {"crumble", "score"},
        {"strudel", "score"}, {"pie-2", "score"},   {"cake-2", "pick"},  {"muffin-2", "score"},
        {"tart-2", "score"},  {"pie-3", "cells"},   {"cake-3", "score"}};
    std::set<std::string> seen;
    for (const auto& l : all()) {
        seen.insert(l.data().mission);
        auto it = expected.find(l.data().mission);
        // Must end the test on a miss, since the next line reads through the iterator.
        ASSERT_NE(it, expected.end()) << "unexpected level " << l.data().mission;
        EXPECT_EQ(l.level->type(), it->second) << l.data().mission;
    }
    // Every mission seen is a key of the table by now, so equal sizes mean that none is missing.
    EXPECT_EQ(seen.size(), expected.size());
}

// ---- What the levels use ----------------------------------------------------------------------

bool anyGem(const LevelData& d, const std::function<bool(const Gem&)>& f) {
    // Stops at the first gem that fits and gives false for a level without gems. The pointers are
    // used without a test, so the list may hold no null, unlike the list of cells.
    for (const auto& g : d.gems)
        if (f(*g)) return true;
    return false;
}

bool anyCell(const LevelData& d, const std::function<bool(const tesselgrove::GridCell&)>& f) {
    // Holes are null entries and are skipped, so a condition on a cell can use its argument
    // freely. Looking for the holes themselves takes a loop of its own.
    for (const auto& c : d.gridCells)
        if (c && f(*c)) return true;
    return false;
}

std::size_t countGems(const LevelData& d, const std::function<bool(const Gem&)>& f) {
    std::size_t n = 0;
    for (const auto& g : d.gems) n += f(*g) ? 1 : 0;
    return n;
}

// These are the pieces that can go off in a swap without making a line.
bool isSpecial(const Gem& g) {
    return g.power.has_value() || g.type == "bomb";
}

// The kind of piece a gem is in a swap of two: "bomb", its power, or "plain" for a matchable gem.
std::string swapClass(const Gem& g) {
    // The bomb is tested first, so a bomb that also had a power would still count as a bomb.
    if (g.type == "bomb") return "bomb";
    // Powers beyond the three basic ones fall together as "other"; zone_big is one of them.
    if (g.power) return *g.power == "row" || *g.power == "col" || *g.power == "zone" ? *g.power : "other";
    // An empty class marks a piece that takes no part in such a swap, a box without a power for
    // instance.
    return LevelRules::isMatchableKind(g.type) ? "plain" : "";
}

// The kinds of pairs of neighbouring placed gems that a swap sets off together.
std::set<std::string> specialPairs(const LevelData& d) {
    // Every pair is met twice, as (a, b) and as (b, a). The set and the sorted name bring both
    // down to one entry.
    std::set<std::string> out;
    for (const auto& a : d.gems)
        for (const auto& b : d.gems) {
            // The distances must add up to exactly 1. That leaves out diagonal neighbours, with a
            // sum of 2, and the gem paired with itself, with 0.
            if (std::abs(a->gridX - b->gridX) + std::abs(a->gridY - b->gridY) != 1) continue;
            std::string ca = swapClass(*a), cb = swapClass(*b);
            // Needs a class on both sides and at least one special piece, so two plain gems do not
            // count.
            if (ca.empty() || cb.empty() || (!isSpecial(*a) && !isSpecial(*b))) continue;
            // A plain gem is set off by a bomb but not by a row, column or zone piece, so "plain"
            // counts next to a bomb alone. The line below is the same test with the sides
            // exchanged.
            if (ca == "plain" && cb != "bomb") continue;
            if (cb == "plain" && ca != "bomb") continue;
            // The smaller name goes first, so a zone beside a bomb is "bomb+zone" whichever gem
            // came first.
            out.insert(ca < cb ? ca + "+" + cb : cb + "+" + ca);
        }
    return out;
}

// Tells which pieces lineMoves must not move. Wrappers lock a gem of any kind; the prefix tests
// cover box_1 to box_99, the bare machine and the numbered ones.
bool isLockedKind(const Gem& g) {
    return g.wrappers > 0 || g.type.rfind("box_", 0) == 0 || g.type.rfind("machine", 0) == 0 ||
           g.type == "soap" || g.type == "bush" || g.type == "spreader" || g.type == "spreader_lock";
}

// Swaps of two neighbouring unlocked placed gems that make a line of three of a placed kind.
std::vector<std::pair<const Gem*, const Gem*>> lineMoves(const LevelData& d) {
    // Maps a cell's column and row to its gem. The pointers are borrowed from the level data, and
    // so are those returned, so the data must outlive the result.
    std::map<std::pair<int, int>, const Gem*> at;
    for (const auto& g : d.gems) at[{g->gridX, g->gridY}] = g.get();
    // Takes the place from the map's key and not from the gem, whose gridX and gridY still tell
    // the old cell after a trial swap. An empty cell, an "any" gem and a kind that cannot be
    // matched all give "", which counts as no kind.
    auto kindAt = [&](int x, int y, const std::map<std::pair<int, int>, const Gem*>& board) -> std::string {
        auto it = board.find({x, y});
        if (it == board.end() || it->second->type == "any" ||
            !LevelRules::isMatchableKind(it->second->type))
            return "";
        return it->second->type;
    };
    // Tests for a line of three or more through one cell. The runs to both sides are added without
    // the cell itself: with red at columns 1, 2 and 3, column 2 gets 1 + 1 = 2 and has a line.
    auto lineThrough = [&](int x, int y, const std::map<std::pair<int, int>, const Gem*>& board) {
        std::string k = kindAt(x, y, board);
        if (k.empty()) return false;
        // Counts equal neighbours in one direction. Two are enough for a line, so it looks no
        // further.
        auto run = [&](int dx, int dy) {
            int n = 0;
            while (n < 2 && kindAt(x + dx * (n + 1), y + dy * (n + 1), board) == k) ++n;
            return n;
        };
        return run(1, 0) + run(-1, 0) >= 2 || run(0, 1) + run(0, -1) >= 2;
    };
    std::vector<std::pair<const Gem*, const Gem*>> out;
    // Looks to the right and downwards from each gem, so every pair of neighbours is tried once.
    for (const auto& [pos, a] : at)
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
            auto it = at.find({pos.first + dx, pos.second + dy});
            if (it == at.end() || isLockedKind(*a) || isLockedKind(*it->second)) continue;
            // Swaps in a copy, because the loop is still walking over the original map.
            auto swapped = at;
            // Both keys are known to exist, so the index operator adds no empty entries here.
            std::swap(swapped[pos], swapped[it->first]);
            // The swap may complete a line at either end, so both cells are tested.
            if (lineThrough(pos.first, pos.second, swapped) ||
                lineThrough(it->first.first, it->first.second, swapped))
                out.push_back({a, it->second});
        }
    return out;
}

// True for a goal besides the score. It separates timed score levels from timed objective levels
// in the table below.
bool hasObjective(const LevelData& d) {
    return d.picks.isObject() || d.drops.isObject() || d.ice() > 0 || d.flames > 0 || d.bubbles > 0;
}

// Each rule must be used by at least one level, so changing or removing the one level that uses it
// fails here with the rule's name. The pairs of special gems are checked afterwards over the whole
// pack.
TEST_F(PackTest, EveryRuleIsUsed) {
    using Check = std::function<bool(const LevelData&)>;
    // The kind is captured by value, because the returned check outlives the argument it was made
    // from.
    auto gemKind = [](const std::string& kind) {
        return Check(
            [kind](const LevelData& d) { return anyGem(d, [&](const Gem& g) { return g.type == kind; }); });
    };
    // A check sees one level at a time, so conditions joined in one entry must be met by the same
    // level and cannot be spread over several.
    const std::vector<std::pair<std::string, Check>> rules = {
        {"a plain score level",
         [](const LevelData& d) {
             // No goal besides the score, and no gem on the board with a kind of its own; placed
             // gems of kind "any" are allowed.
             return !d.picks.isObject() && !d.drops.isObject() && d.ice() == 0 && d.flames == 0 &&
                    d.bubbles == 0 && !anyGem(d, [](const Gem& g) { return g.type != "any"; });
         }},
        {"scripted generation", [](const LevelData& d) { return !d.gemsGenerated.empty(); }},
        {"a line pair across rows",
         [](const LevelData& d) {
             // Two gems with a row or column power, one directly below the other in the same
             // column. The power is optional, and an unset one equals neither text.
             return anyGem(d, [&](const Gem& a) {
                 return (a.power == "row" || a.power == "col") && anyGem(d, [&](const Gem& b) {
                            return (b.power == "row" || b.power == "col") && b.gridX == a.gridX &&
                                   b.gridY == a.gridY + 1;
                        });
             });
         }},
        {"holes",
         [](const LevelData& d) {
             // Loops by hand because anyCell passes over null cells, which are what is wanted
             // here.
             for (const auto& c : d.gridCells)
                 if (!c) return true;
             return false;
         }},
        {"a lower column start",
         [](const LevelData& d) {
             // A column whose top cell is a hole while its bottom cell exists, so that its first
             // usable cell lies further down.
             for (int x = 0; x < 9; ++x)
                 if (!d.getCell(x, 0) && d.getCell(x, 8)) return true;
             return false;
         }},
        {"box_1", gemKind("box_1")},
        {"box_2", gemKind("box_2")},
        {"box_3", gemKind("box_3")},
        {"box_4", gemKind("box_4")},
        {"box_5", gemKind("box_5")},
        {"box_99", gemKind("box_99")},
        {"plates", gemKind("plate")},
        {"plate chance", [](const LevelData& d) { return d.gemsPlates > 0; }},
        {"wrappers",
         [](const LevelData& d) { return anyGem(d, [](const Gem& g) { return g.wrappers > 0; }); }},
        {"generators of every kind",
         [](const LevelData& d) {
             // The checker allows generators from 0 to 4 and 0 is skipped, so four distinct values
             // mean that 1, 2, 3 and 4 all occur on one board.
             std::set<std::uint32_t> kinds;
             for (const auto& c : d.gridCells)
                 if (c && c->generator) kinds.insert(c->generator);
             return kinds.size() == 4;
         }},
        {"belt east",
         [](const LevelData& d) { return anyCell(d, [](const auto& c) { return c.convey == 1; }); }},
        {"belt west",
         [](const LevelData& d) { return anyCell(d, [](const auto& c) { return c.convey == 2; }); }},
        {"belt north",
         [](const LevelData& d) { return anyCell(d, [](const auto& c) { return c.convey == 3; }); }},
        {"generator on a north belt",
         [](const LevelData& d) {
             // Belt and generator must be on the same cell; having both somewhere on the board is
             // not enough.
             return anyCell(d, [](const auto& c) { return c.convey == 3 && c.generator; });
         }},
        {"portals from another column",
         [](const LevelData& d) {
             // A negative pX is passed over, and a source in the cell's own column does not count.
             return anyCell(d, [](const auto& c) { return c.pX >= 0 && c.pX != c.gridX; });
         }},
        {"ice of 1", [](const LevelData& d) { return anyCell(d, [](const auto& c) { return c.ice == 1; }); }},
        {"ice of 2", [](const LevelData& d) { return anyCell(d, [](const auto& c) { return c.ice == 2; }); }},
        {"ice of 3", [](const LevelData& d) { return anyCell(d, [](const auto& c) { return c.ice == 3; }); }},
        {"ice gems", gemKind("ice")},
        {"an ice count", [](const LevelData& d) { return d.iceCubes > 0; }},
        {"drops",
         [](const LevelData& d) {
             // Both kinds have to be asked for by one level.
             return d.drops.isObject() && d.drops.has("oldshoes") && d.drops.has("oldsock1");
         }},
        {"drop cells", [](const LevelData& d) { return anyCell(d, [](const auto& c) { return c.drop; }); }},
        {"a placed droppable", gemKind("oldshoes")},
        {"fly as a colour",
         [](const LevelData& d) {
             // As a colour fly is fine, though the checker refuses it among the drops.
             for (const auto& k : d.gemsAvailable)
                 if (k == "fly") return true;
             return false;
         }},
        {"picks with -1",
         [](const LevelData& d) {
             // Picks must be an object before its entries are walked. A count of -1 asks for every
             // gem of the kind, and a value that is no number reads as 0 and does not fit.
             if (!d.picks.isObject()) return false;
             for (const auto& [k, v] : d.picks.asObject())
                 if (v.numberOr(0) == -1) return true;
             return false;
         }},
        {"machines", gemKind("machine")},
        {"machine_1", gemKind("machine_1")},
        {"machine_5", gemKind("machine_5")},
        {"shoes", gemKind("shoe_red")},
        {"black shoes", gemKind("shoe_black")},
        {"rings", gemKind("ring")},
        {"flames",
         [](const LevelData& d) {
             // Wants the goal and a burning gem placed from the start in the same level.
             return d.flames > 0 && anyGem(d, [](const Gem& g) { return g.flames > 0; });
         }},
        {"flame rate", [](const LevelData& d) { return d.flamesRate > 0; }},
        {"a time limit", [](const LevelData& d) { return d.time > 0; }},
        {"three colours", [](const LevelData& d) { return d.gemsAvailable.size() == 3; }},
        {"four colours", [](const LevelData& d) { return d.gemsAvailable.size() == 4; }},
        {"six colours", [](const LevelData& d) { return d.gemsAvailable.size() == 6; }},
        {"a timed score level without a move limit",
         [](const LevelData& d) { return d.time > 0 && d.moves == -1 && !hasObjective(d); }},
        {"a timed objective level without a move limit",
         [](const LevelData& d) { return d.time > 0 && d.moves == -1 && hasObjective(d); }},
        {"bubbles with soaps and bubble cells",
         [](const LevelData& d) {
             // One level must have the goal, a placed soap, a cell with bubbles and a gem that
             // floats already, which is gravity -1.
             return d.bubbles > 0 && anyGem(d, [](const Gem& g) { return g.type == "soap"; }) &&
                    anyCell(d, [](const auto& c) { return c.bubbles > 0; }) &&
                    anyGem(d, [](const Gem& g) { return g.gravity == -1; });
         }},
        {"bubbles bound to fail",
         [](const LevelData& d) {
             // Asks for more bubbles than there are floating gems, with neither soap nor bubble
             // cells to supply others: a goal of 3 with 2 floating gems would fit.
             return d.bubbles > countGems(d, [](const Gem& g) { return g.gravity == -1; }) &&
                    !anyGem(d, [](const Gem& g) { return g.type == "soap"; }) &&
                    !anyCell(d, [](const auto& c) { return c.bubbles > 0; });
         }},
        {"ticking bombs",
         [](const LevelData& d) { return anyGem(d, [](const Gem& g) { return g.ticks > 0; }); }},
        {"a bush",
         [](const LevelData& d) {
             // The kind alone is not enough; the colour that the bush spreads must be set as well.
             return anyGem(d, [](const Gem& g) { return g.type == "bush" && g.bushType; });
         }},
        {"spreaders", gemKind("spreader")},
        {"spreader sources", gemKind("spreader_lock")},
        {"a board with no moves",
         [](const LevelData& d) {
             // A gem on each of the 81 cells. Placeholders are ruled out because their kinds are
             // unknown before the set-up draws them, and specials because they can be swapped
             // without a line. After that, an empty lineMoves means that no move exists.
             return d.gems.size() == 81 &&
                    !anyGem(d, [](const Gem& g) { return g.type == "any" || isSpecial(g); }) &&
                    lineMoves(d).empty();
         }},
        {"a corner where only specials move",
         [](const LevelData& d) {
             // The same full board without a line to make, but this time with special gems.
             if (d.gems.size() != 81 || anyGem(d, [](const Gem& g) { return g.type == "any"; }) ||
                 !lineMoves(d).empty())
                 return false;
             // Every special gem must lie in columns 6 to 8 and rows 6 to 8. This stays true with
             // no special gem at all, so the last condition also asks for a pair that can go off.
             bool inCorner = true;
             for (const auto& g : d.gems)
                 if (isSpecial(*g)) inCorner = inCorner && g->gridX >= 6 && g->gridY >= 6;
             return inCorner && !specialPairs(d).empty();
         }},
    };
    auto levels = all();
    for (const auto& [name, check] : rules) {
        bool used = false;
        for (const auto& l : levels) used = used || check(l.data());
        // Does not stop the loop, so one run names all the rules that are no longer used.
        EXPECT_TRUE(used) << "no level of the pack uses " << name;
    }

    // Gathers the pairs of all levels, so here, unlike in the table, the kinds may be spread over
    // the pack.
    std::set<std::string> pairs;
    for (const auto& l : levels) {
        auto p = specialPairs(l.data());
        pairs.insert(p.begin(), p.end());
    }
    // The names must be written the way specialPairs builds them, smaller part first: "row+col"
    // would not be found.
    for (const char* pair : {"row+row", "col+row", "col+col", "zone+zone", "row+zone", "col+zone",
                             "bomb+plain", "bomb+row", "bomb+col", "bomb+zone", "bomb+bomb", "other+other"})
        EXPECT_TRUE(pairs.count(pair)) << "no swap of " << pair << " is placed";
}

}  // namespace
