/*
 * Vets one level record in two stages and returns the problems found as pairs of field and reason.
 * The first stage walks the raw JSON value and collects problems in one list instead of stopping
 * at the first, so that one run reports as many as it can. Only when that list is empty is the
 * record mapped to level data and handed to the level rules, which can then rely on the names and
 * types tested before. The helper that tests a number tells whether it passed, and callers use
 * this to skip follow-up tests on a value of the wrong type.
 */
#include "levelc/LevelChecker.h"

#include <array>
#include <cmath>
#include <string_view>

#include "tesselgrove/model/GameVocabulary.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace levelc {

namespace {

using rt::Array;
using rt::Value;
using tesselgrove::LevelRules;
using V = tesselgrove::GameVocabulary;

// Cells are numbered row by row: x and y run from 0 to 8 and cell (x, y) has the index 9 * y + x,
// so (2, 1) is 11.
constexpr int SIDE = 9;
constexpr std::size_t CELL_COUNT = SIDE * SIDE;
constexpr std::size_t SCORE_COUNT = 3;
// The limits are doubles because the numbers compared with them are; a double holds each 32-bit
// integer exactly, so the comparisons at the edges are exact too.
constexpr double INT32_MIN_D = -2147483648.0;
constexpr double INT32_MAX_D = 2147483647.0;
constexpr double UINT32_MAX_D = 4294967295.0;

// The length is part of the type: one more key without raising it does not compile, while raising
// it without a key leaves an empty name at the end, and a field named "" would then be accepted.
constexpr std::array<std::string_view, 18> LEVEL_KEYS = {
    "mission",    "gridCells", "gems",     "gemsAvailable", "gemsPlates",    "gemsGenerated",
    "scores",     "picks",     "drops",    "dropsMinGems",  "dropsSameGems", "flames",
    "flamesRate", "bubbles",   "iceCubes", "moves",         "time",          "difficulty"};
constexpr std::array<std::string_view, 7> CELL_KEYS = {"drop",    "generator", "convey", "ice",
                                                       "bubbles", "pX",        "pY"};
constexpr std::array<std::string_view, 10> GEM_KEYS = {"gridX",    "gridY",  "type",  "power",   "lives",
                                                       "wrappers", "flames", "ticks", "gravity", "bushType"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view s) {
    for (auto item : list)
        if (item == s) return true;
    return false;
}

// Goes through the JSON writer, so that quotes or control characters inside a kind come out
// escaped in the message.
std::string quoted(const std::string& s) {
    return Value(s).toJSON();
}
std::string indexed(const std::string& field, std::size_t i) {
    return field + "[" + std::to_string(i) + "]";
}
std::string at(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// A gem of a fixed, matchable kind whose position is already known to lie on the board. checkGems
// collects them and checkSettled relies on both facts.
struct PlacedGem {
    std::string type;
    int x = 0;
    int y = 0;
};

// The form of a source record: what the game's reader would convert or default silently.
class FormCheck {
public:
    // Holds the record by reference, so the record must outlive this object.
    explicit FormCheck(const Value& record) : record_(record) {}

    // The order of the calls is the order of the problems in the result. Only a record that is no
    // object ends the run early, as there are no fields to look up in it.
    std::vector<LevelChecker::Problem> run() {
        if (!record_.isObject()) {
            fail("record", "a level record is an object, not " + record_.toJSON());
            return problems_;
        }
        // A misspelt optional field, such as "move" for "moves", would otherwise just look absent
        // and go unnoticed.
        for (const auto& [key, value] : record_.asObject())
            if (!contains(LEVEL_KEYS, key)) fail(key, "is not a field of a level record");
        // This asks only for presence; a value of the wrong type is left to the tests of each
        // field below.
        for (const char* key : {"mission", "scores"})
            if (!record_.has(key)) fail(key, "is missing; the game reads it from every record at start-up");

        // An undefined mission was reported as missing just above, so it is passed over here and
        // gives one problem, not two.
        Value mission = record_.get("mission");
        if (!mission.isUndefined() && !(mission.isString() && !mission.asString().empty()))
            fail("mission", "must be a non-empty text, not " + mission.toJSON());

        texts("gemsAvailable");
        texts("gemsGenerated");
        objective("picks");
        objective("drops");
        checkColours();
        checkCells();
        checkGems();
        checkScores();
        checkNumbers();
        return problems_;
    }

private:
    const Value& record_;
    std::vector<LevelChecker::Problem> problems_;

    void fail(const std::string& field, const std::string& reason) { problems_.push_back({field, reason}); }

    // A JSON number, whole when asked, that the reader's field holds exactly.
    bool number(const Value& v, const std::string& field, bool integral, double lo = INT32_MIN_D,
                double hi = INT32_MAX_D) {
        // The finite test matters most when no whole number is asked for: the range below is
        // applied to whole numbers only, so an infinity would otherwise pass.
        if (!v.isNumber() || !std::isfinite(v.asNumber())) {
            fail(field, "must be a number, not " + v.toJSON());
            return false;
        }
        const double n = v.asNumber();
        // Rounding down leaves a whole number as it is, so 4.0 passes and 4.5 fails. Both bounds
        // are included: with 0 and 8, 8 passes and 9 does not.
        if (integral && (n != std::floor(n) || n < lo || n > hi)) {
            fail(field, "must be a whole number from " + rt::numberToString(lo) + " to " +
                            rt::numberToString(hi) + ", not " + v.toJSON());
            return false;
        }
        return true;
    }

    // A null pointer means either an absent field, which is not reported here, or a value that is
    // no list, which is. Callers can return at once in both cases, unless absence is a problem for
    // them too.
    const Array* list(const std::string& field) {
        Value v = record_.get(field);
        if (v.isUndefined()) return nullptr;
        if (!v.isArray()) {
            fail(field, "must be a list, not " + v.toJSON());
            return nullptr;
        }
        return &v.asArray();
    }

    void texts(const std::string& field) {
        const Array* items = list(field);
        if (!items) return;
        for (std::size_t i = 0; i < items->size(); ++i)
            if (!(*items)[i].isString())
                fail(indexed(field, i), "must name a kind (a non-empty text other than \"any\"), not " +
                                            (*items)[i].toJSON());
    }

    void objective(const std::string& field) {
        Value v = record_.get(field);
        // Null and absent both mean that there is no such objective.
        if (v.isNullish()) return;
        if (!v.isObject()) {
            fail(field, "must be an object of kind to count, or null, not " + v.toJSON());
            return;
        }
        if (v.asObject().empty()) fail(field, "is empty; leave it out (or null) for no " + field + " objective");
        for (const auto& [kind, count] : v.asObject()) {
            const std::string name = field + "." + kind;
            // A count that is no whole number has been reported by now; going on would add a
            // second problem for it, or read a number from a value that has none.
            if (!number(count, name, true)) continue;
            const double n = count.asNumber();
            // The two objectives differ at -1: for picks, -1 and 1 pass while 0 and -2 fail; for
            // drops, -1 and 0 both fail.
            if (field == "picks" && n != -1 && n < 1)
                fail(name, "must be a whole number above 0, or -1 for every gem of the kind, not " + count.toJSON());
            if (field == "drops" && n < 1) fail(name, "must be a whole number above 0, not " + count.toJSON());
        }
    }

    // Our colours all match, and easing has one to choose: neither a pick kind nor "ice".
    void checkColours() {
        // Entries and objectives of the wrong type were reported by texts() and objective(), so
        // they are passed over silently here.
        const Value colours = record_.get("gemsAvailable");
        if (!colours.isArray()) return;
        const Value picks = record_.get("picks");
        // Becomes true with the first colour that easing may choose. For the colours A and "ice"
        // with picks {"A": 5}, A is a pick kind and ice is excluded, so it stays false; adding a
        // matchable B that is not picked makes it true.
        bool easeable = false;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            if (!colours[i].isString()) continue;
            const std::string& kind = colours[i].asString();
            if (!LevelRules::isMatchableKind(kind))
                fail(indexed("gemsAvailable", i), quoted(kind) + " cannot be matched, so it is no colour");
            else if (kind != V::GEM_TYPE_ANY && kind != V::GEM_TYPE_ICE && !(picks.isObject() && picks.has(kind)))
                easeable = true;
        }
        // An empty list is let through here; the complaint is only for colours that are given but
        // leave no choice.
        if (colours.size() > 0 && !easeable)
            fail("gemsAvailable", "needs a colour that is neither a pick kind nor \"ice\", for easing to choose");
    }

    void checkCells() {
        const Array* cells = list("gridCells");
        if (!cells) {
            // list() has already reported a gridCells of the wrong type, so only its absence is
            // still to be told.
            if (!record_.has("gridCells")) fail("gridCells", "is missing; the board needs its 81 cells");
            return;
        }
        bool dropCell = false;
        for (std::size_t i = 0; i < cells->size(); ++i) {
            const Value& cell = (*cells)[i];
            // A hole is a valid cell, but it keeps its index in the list, so later cells are still
            // named by their true place.
            if (cell.isNull()) continue;
            dropCell = dropCell || cell.get("drop").boolOr(false);
            std::string name = indexed("gridCells", i);
            if (!cell.isObject()) {
                fail(name, "must be a cell record or null (a hole), not " + cell.toJSON());
                continue;
            }
            // An absent coordinate counts as -1, the value for no portal. Both absent or both -1
            // therefore agree, while pX 3 without pY gives 3 and -1 and is refused.
            const double px = cell.get("pX").numberOr(-1), py = cell.get("pY").numberOr(-1);
            if ((px == -1) != (py == -1)) fail(name, "sets only one of pX and pY; a portal needs both");
            // pX and pY may be negative because of that -1; the other numeric fields of a cell
            // start at 0.
            for (const auto& [key, value] : cell.asObject()) {
                std::string field = name + "." + key;
                if (!contains(CELL_KEYS, key))
                    fail(field, "is not a field of a cell record");
                else if (key == "drop") {
                    if (!value.isBool()) fail(field, "must be true or false, not " + value.toJSON());
                } else if (key == "pX" || key == "pY")
                    number(value, field, true);
                else
                    number(value, field, true, 0, UINT32_MAX_D);
            }
        }
        // This has to wait for the end of the loop, since a single drop cell anywhere on the board
        // is enough.
        if (record_.get("drops").isObject() && !dropCell)
            fail("drops", "nothing can be collected: no cell is a drop cell");
    }

    void checkGems() {
        const Array* gems = list("gems");
        if (!gems) return;
        std::vector<PlacedGem> placed;
        for (std::size_t i = 0; i < gems->size(); ++i) {
            const Value& gem = (*gems)[i];
            std::string name = indexed("gems", i);
            if (!gem.isObject()) {
                fail(name, "must be a gem record, not " + gem.toJSON());
                continue;
            }
            for (const auto& [key, value] : gem.asObject())
                if (!contains(GEM_KEYS, key)) fail(name + "." + key, "is not a field of a gem record");
            // power and bushType may be null, but type may not. The key is wrapped in a
            // string_view because comparing two char pointers would compare addresses, not text.
            for (const char* key : {"type", "power", "bushType"}) {
                Value v = gem.get(key);
                if (!v.isUndefined() && !v.isString() && !(v.isNull() && std::string_view(key) != "type"))
                    fail(name + "." + key, "must be a text, not " + v.toJSON());
            }
            for (const char* key : {"lives", "wrappers", "flames", "ticks", "gravity"})
                if (gem.has(key)) number(gem.get(key), name + "." + key, true);
            // A gem without a text as its type skips the three tests below that depend on its
            // kind. In the test of the stage, absent lives count as 1: a kind with stage 3 must
            // state its lives, one with stage 1 need not.
            const Value type = gem.get("type");
            if (gem.get("gravity").numberOr(0) == -1 && type.isString() &&
                !LevelRules::isMatchableKind(type.asString()))
                fail(name + ".gravity", "a " + quoted(type.asString()) + " cannot float in a bubble");
            // A staged kind starts at its own stage.
            if (const std::int32_t stage = type.isString() ? LevelRules::stageLives(type.asString()) : -1;
                stage > 0 && gem.get("lives").numberOr(1) != stage)
                fail(name + ".lives", "a " + quoted(type.asString()) + " has " + std::to_string(stage) +
                                          " hits left, so lives " + std::to_string(stage) + ", not " +
                                          rt::numberToString(gem.get("lives").numberOr(1)));
            // Sources give every position: a gem left at the default (0, 0) is most likely a slip.
            bool placedOk = true;
            // Both coordinates are looked at even when the first one fails, so that one run
            // reports both.
            for (const char* key : {"gridX", "gridY"}) {
                if (!gem.has(key)) {
                    fail(name + "." + key, "is missing");
                    placedOk = false;
                } else {
                    // number() stands on the left of the && so that it runs, and reports, even
                    // when placedOk is already false.
                    placedOk = number(gem.get(key), name + "." + key, true, 0, SIDE - 1) && placedOk;
                }
            }
            // placedOk keeps the index that checkSettled computes within 0 to 80. The "any" kind
            // is left out because equal placeholders are not yet gems of one kind.
            if (placedOk && type.isString() && type.asString() != V::GEM_TYPE_ANY &&
                LevelRules::isMatchableKind(type.asString()))
                placed.push_back({type.asString(), static_cast<int>(gem.get("gridX").asNumber()),
                                  static_cast<int>(gem.get("gridY").asNumber())});
        }
        checkSettled(placed);
    }

    // The set-up re-draws placeholders until no line stands, but never changes a placed kind: placed
    // gems that already make a line or a square among themselves would keep it settling forever.
    void checkSettled(const std::vector<PlacedGem>& placed) {
        // An empty string marks a cell without a placed gem of a fixed kind.
        std::vector<std::string> board(CELL_COUNT);
        for (const auto& g : placed) board[static_cast<std::size_t>(SIDE * g.y + g.x)] = g.type;
        auto kindAt = [&](int x, int y) -> const std::string& {
            static const std::string none;
            // Only the upper edges need a test, as the offsets used below are 0 to 2 from a cell
            // on the board. Without the test of x, (9, 0) would give index 9, which is (0, 1), and
            // a row would seem to go on in the next one. The static string gives the returned
            // reference something that outlives the call.
            return x < SIDE && y < SIDE ? board[static_cast<std::size_t>(SIDE * y + x)] : none;
        };
        // Each gem is tried as the left or top end of a line and as the top left corner of a
        // square, so looking right and down is enough. A row of four from x 2 to 5 is reported
        // twice, from x 2 and from x 3.
        for (const auto& g : placed) {
            auto same = [&](int dx, int dy) { return kindAt(g.x + dx, g.y + dy) == g.type; };
            if (same(1, 0) && same(2, 0))
                fail("gems", "the placed " + quoted(g.type) + " gems from " + at(g.x, g.y) +
                                 " make a row of three before play, which the set-up can never settle");
            if (same(0, 1) && same(0, 2))
                fail("gems", "the placed " + quoted(g.type) + " gems from " + at(g.x, g.y) +
                                 " make a column of three before play, which the set-up can never settle");
            if (same(1, 0) && same(0, 1) && same(1, 1))
                fail("gems", "the placed " + quoted(g.type) + " gems from " + at(g.x, g.y) +
                                 " make a square before play, which the set-up can never settle");
        }
    }

    void checkScores() {
        const Array* scores = list("scores");
        if (!scores) return;
        // A wrong count ends the check, so the loop below can read exactly three entries.
        if (scores->size() != SCORE_COUNT) {
            fail("scores",
                 "has " + std::to_string(scores->size()) + " thresholds instead of 3 (one per star)");
            return;
        }
        for (std::size_t i = 0; i < SCORE_COUNT; ++i) number((*scores)[i], indexed("scores", i), true, 0, UINT32_MAX_D);
    }

    void checkNumbers() {
        // Absent fields are skipped, which makes all the fields listed below optional. A null is
        // not absent and is refused as no number.
        auto each = [&](const char* key, bool integral, double lo = INT32_MIN_D, double hi = INT32_MAX_D) {
            Value v = record_.get(key);
            if (!v.isUndefined()) number(v, key, integral, lo, hi);
        };
        each("gemsPlates", false);
        each("flamesRate", false);
        each("dropsMinGems", true);
        each("dropsSameGems", true);
        for (const char* key : {"flames", "bubbles", "iceCubes"}) each(key, true, 0, UINT32_MAX_D);
        each("moves", true);
        each("time", false);
        each("difficulty", false);
    }
};

}  // namespace

std::vector<LevelChecker::Problem> LevelChecker::check(const rt::Value& record) {
    auto problems = FormCheck(record).run();
    // Problems of form hide those of the level rules, so a record whose form has been put right
    // may show new ones on the next run.
    if (!problems.empty()) return problems;
    std::shared_ptr<lib::Err> error;
    // The mapping can still refuse a record of sound form. Its error then becomes the single
    // problem, with "record" and the full error text filling in for a field or reason it does not
    // give.
    auto data = tesselgrove::LevelData::map(record, 0, error);
    if (!data)
        return {{error->data.get("field").stringOr("record"), error->data.get("reason").stringOr(error->toString())}};
    return LevelRules::check(*data);
}

}  // namespace levelc
