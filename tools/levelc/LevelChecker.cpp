#include "levelc/LevelChecker.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "tesselgrove/model/GameVocabulary.h"

namespace levelc {

namespace {

using rt::Array;
using rt::Value;
using V = tesselgrove::GameVocabulary;

constexpr int SIDE = 9;
constexpr std::size_t CELL_COUNT = SIDE * SIDE;
constexpr std::size_t SCORE_COUNT = 3;
constexpr double INT32_MAX_D = 2147483647.0;
constexpr double UINT32_MAX_D = 4294967295.0;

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

std::string quoted(const std::string& s) {
    return Value(s).toJSON();
}
std::string indexed(const std::string& field, std::size_t i) {
    return field + "[" + std::to_string(i) + "]";
}
std::string at(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The lives a box or machine of this kind must have so that its kind follows its lives after a hit;
// nullopt for kinds without stages ("box_99" included).
std::optional<int> stageLives(const std::string& kind) {
    for (int n = 1; n <= 5; ++n)
        if (kind == "box_" + std::to_string(n)) return n;
    if (kind == V::GEM_TYPE_MACHINE) return 1;
    for (int k = 1; k <= 5; ++k)
        if (kind == "machine_" + std::to_string(k)) return k + 1;
    return std::nullopt;
}

struct PlacedGem {
    std::string type;
    int x = 0;
    int y = 0;
};

class RecordCheck {
public:
    explicit RecordCheck(const Value& record) : record_(record) {}

    std::vector<LevelChecker::Problem> run() {
        if (!record_.isObject()) {
            fail("record", "a level record is an object, not " + record_.toJSON());
            return problems_;
        }
        for (const auto& [key, value] : record_.asObject())
            if (!contains(LEVEL_KEYS, key)) fail(key, "is not a field of a level record");
        for (const char* key : {"mission", "scores"})
            if (!record_.has(key)) fail(key, "is missing; the game reads it from every record at start-up");

        Value mission = record_.get("mission");
        if (!mission.isUndefined() && !(mission.isString() && !mission.asString().empty()))
            fail("mission", "must be a non-empty text, not " + mission.toJSON());

        checkNames();
        checkCells();
        checkGems();
        checkScores();
        checkObjectives();
        checkNumbers();
        return problems_;
    }

private:
    const Value& record_;
    std::vector<LevelChecker::Problem> problems_;
    std::set<std::string> known_;    // kinds the level names, besides the fixed ones
    std::set<std::string> colours_;  // gemsAvailable
    std::vector<bool> holes_ = std::vector<bool>(CELL_COUNT, true);
    bool cellsRead_ = false;
    bool hasDropCell_ = false;

    void fail(const std::string& field, const std::string& reason) { problems_.push_back({field, reason}); }

    bool isKnown(const std::string& kind) const { return V::isFixedKind(kind) || known_.count(kind) > 0; }

    // A whole number in [lo, hi] written as a JSON number.
    bool whole(const Value& v, const std::string& field, double lo, double hi) {
        if (!v.isNumber()) {
            fail(field, "must be a number, not " + v.toJSON());
            return false;
        }
        double n = v.asNumber();
        if (!std::isfinite(n) || n != std::floor(n) || n < lo || n > hi) {
            fail(field, "must be a whole number from " + rt::numberToString(lo) + " to " +
                            rt::numberToString(hi) + ", not " + v.toJSON());
            return false;
        }
        return true;
    }

    bool real(const Value& v, const std::string& field, double lo, double hi) {
        if (!v.isNumber() || !std::isfinite(v.asNumber()) || v.asNumber() < lo || v.asNumber() > hi) {
            fail(field, "must be a number from " + rt::numberToString(lo) + " to " + rt::numberToString(hi) +
                            ", not " + v.toJSON());
            return false;
        }
        return true;
    }

    // -1 (none) or a value above 0.
    void limit(const Value& v, const std::string& field, bool integral) {
        bool ok = v.isNumber() && std::isfinite(v.asNumber()) && (v.asNumber() == -1 || v.asNumber() > 0) &&
                  (!integral || (v.asNumber() == std::floor(v.asNumber()) && v.asNumber() <= INT32_MAX_D));
        if (!ok)
            fail(field, "must be -1 (no limit) or " + std::string(integral ? "a whole number" : "a number") +
                            " above 0, not " + v.toJSON());
    }

    const Array* list(const std::string& field) {
        Value v = record_.get(field);
        if (v.isUndefined()) return nullptr;
        if (!v.isArray()) {
            fail(field, "must be a list, not " + v.toJSON());
            return nullptr;
        }
        return &v.asArray();
    }

    // A list of kind names; each must be a non-empty text other than the placeholder.
    std::vector<std::string> kinds(const std::string& field) {
        std::vector<std::string> out;
        const Array* items = list(field);
        if (!items) return out;
        for (std::size_t i = 0; i < items->size(); ++i) {
            const Value& v = (*items)[i];
            if (!v.isString() || v.asString().empty() || v.asString() == V::GEM_TYPE_ANY)
                fail(indexed(field, i),
                     "must name a kind (a non-empty text other than \"any\"), not " + v.toJSON());
            else
                out.push_back(v.asString());
        }
        return out;
    }

    // An objective record of kind -> count, or null; the kinds, or empty when absent or broken.
    std::vector<std::string> objectiveKinds(const std::string& field) {
        std::vector<std::string> out;
        Value v = record_.get(field);
        if (v.isNullish()) return out;
        if (!v.isObject()) {
            fail(field, "must be an object of kind to count, or null, not " + v.toJSON());
            return out;
        }
        if (v.asObject().empty())
            fail(field, "is empty; leave it out (or null) for no " + field + " objective");
        for (const auto& [kind, count] : v.asObject()) {
            std::string name = field + "." + kind;
            if (kind.empty() || kind == V::GEM_TYPE_ANY) fail(name, "must name a kind");
            if (field == "picks") {
                bool ok = count.isNumber() &&
                          (count.asNumber() == -1 ||
                           (count.asNumber() >= 1 && count.asNumber() == std::floor(count.asNumber()) &&
                            count.asNumber() <= INT32_MAX_D));
                if (!ok)
                    fail(name, "must be a whole number above 0, or -1 for every gem of the kind, not " +
                                   count.toJSON());
            } else {
                whole(count, name, 1, INT32_MAX_D);
                if (!LevelChecker::isDroppableKind(kind))
                    fail(name, quoted(kind) + " is not a droppable kind (\"oldshoes\", \"oldsock1\")");
            }
            out.push_back(kind);
        }
        return out;
    }

    void checkNames() {
        Value given = record_.get("gemsAvailable");
        if (given.isUndefined() || (given.isArray() && given.size() == 0))
            fail("gemsAvailable", "is empty; random gems need at least one colour to draw from");
        std::vector<std::string> available = kinds("gemsAvailable");
        for (std::size_t i = 0; i < available.size(); ++i) {
            const std::string& kind = available[i];
            if (!LevelChecker::isMatchableKind(kind))
                fail(indexed("gemsAvailable", i), quoted(kind) + " cannot be matched, so it is no colour");
            if (!colours_.insert(kind).second)
                fail(indexed("gemsAvailable", i), quoted(kind) + " is listed twice");
        }
        for (const auto& kind : kinds("gemsGenerated")) known_.insert(kind);
        std::vector<std::string> picks = objectiveKinds("picks");
        for (const auto& kind : picks) known_.insert(kind);
        for (const auto& kind : objectiveKinds("drops")) known_.insert(kind);
        known_.insert(colours_.begin(), colours_.end());

        if (!colours_.empty()) {
            bool easeable = false;
            for (const auto& kind : colours_) {
                bool isPick = false;
                for (const auto& p : picks) isPick = isPick || p == kind;
                if (!isPick && kind != V::GEM_TYPE_ICE) easeable = true;
            }
            if (!easeable)
                fail("gemsAvailable",
                     "needs a colour that is neither a pick kind nor \"ice\", for easing to choose");
        }
    }

    void checkCells() {
        const Array* cells = list("gridCells");
        if (!cells) {
            if (!record_.has("gridCells")) fail("gridCells", "is missing; the board needs its 81 cells");
            return;
        }
        if (cells->size() != CELL_COUNT) {
            fail("gridCells",
                 "has " + std::to_string(cells->size()) + " entries instead of 81 (9 rows of 9)");
            return;
        }
        cellsRead_ = true;
        for (std::size_t i = 0; i < CELL_COUNT; ++i) {
            const Value& cell = (*cells)[i];
            if (cell.isNull()) continue;
            std::string name = indexed("gridCells", i);
            if (!cell.isObject()) {
                fail(name, "must be a cell record or null (a hole), not " + cell.toJSON());
                continue;
            }
            holes_[i] = false;
            for (const auto& [key, value] : cell.asObject()) {
                std::string field = name + "." + key;
                if (!contains(CELL_KEYS, key))
                    fail(field, "is not a field of a cell record");
                else if (key == "drop") {
                    if (!value.isBool()) fail(field, "must be true or false, not " + value.toJSON());
                    hasDropCell_ = hasDropCell_ || value.boolOr(false);
                } else if (key == "generator")
                    whole(value, field, 0, 4);
                else if (key == "convey")
                    whole(value, field, 0, 3);
                else if (key == "ice" || key == "bubbles")
                    whole(value, field, 0, UINT32_MAX_D);
                else
                    whole(value, field, -1, SIDE - 1);
            }
        }
        for (std::size_t i = 0; i < CELL_COUNT; ++i) {
            const Value& cell = (*cells)[i];
            if (!cell.isObject()) continue;
            Value px = cell.get("pX"), py = cell.get("pY");
            int sx = px.isNumber() ? static_cast<int>(px.asNumber()) : -1;
            int sy = py.isNumber() ? static_cast<int>(py.asNumber()) : -1;
            if (sx == -1 && sy == -1) continue;
            std::string name = indexed("gridCells", i);
            if (sx < 0 || sy < 0 || sx >= SIDE || sy >= SIDE) {
                fail(name, "sets only one of pX and pY; a portal needs both");
                continue;
            }
            std::size_t source = static_cast<std::size_t>(SIDE * sy + sx);
            if (source == i)
                fail(name, "is a portal from itself");
            else if (holes_[source])
                fail(name, "is a portal from the hole at " + at(sx, sy));
        }
    }

    void checkGems() {
        const Array* gems = list("gems");
        if (!gems) return;
        std::vector<int> standing(CELL_COUNT, -1);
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

            std::string type = std::string(V::GEM_TYPE_ANY);
            Value t = gem.get("type");
            if (!t.isUndefined()) {
                if (!t.isString() || t.asString().empty())
                    fail(name + ".type", "must be a kind, not " + t.toJSON());
                else if (!isKnown(t.asString()))
                    fail(name + ".type",
                         quoted(t.asString()) +
                             " is no kind of the game and the level names it nowhere (gemsAvailable, "
                             "gemsGenerated, picks, drops)");
                else
                    type = t.asString();
            }
            bool matchable = LevelChecker::isMatchableKind(type);

            Value power = gem.get("power");
            if (!power.isNullish()) {
                if (!power.isString() || !V::isPower(power.asString()))
                    fail(name + ".power",
                         "must be one of row, col, zone, zone_big, zone_row, zone_col or null, not " +
                             power.toJSON());
                else if (!matchable)
                    fail(name + ".power", "a " + quoted(type) + " cannot carry a power");
            }

            int lives = 1;
            if (gem.has("lives") && whole(gem.get("lives"), name + ".lives", 1, INT32_MAX_D))
                lives = static_cast<int>(gem.get("lives").asNumber());
            if (auto stage = stageLives(type); stage && *stage != lives)
                fail(name + ".lives", "a " + quoted(type) + " has " + std::to_string(*stage) +
                                          " hits left, so lives " + std::to_string(*stage) + ", not " +
                                          std::to_string(lives));
            for (const char* key : {"wrappers", "flames", "ticks"})
                if (gem.has(key)) whole(gem.get(key), name + "." + key, 0, INT32_MAX_D);
            if (gem.has("gravity") && whole(gem.get("gravity"), name + ".gravity", -1, 0) &&
                gem.get("gravity").asNumber() == -1 && !matchable)
                fail(name + ".gravity", "a " + quoted(type) + " cannot float in a bubble");

            Value bushType = gem.get("bushType");
            if (type == V::GEM_TYPE_BUSH) {
                if (!bushType.isString() || !isKnown(bushType.asString()) ||
                    !LevelChecker::isMatchableKind(bushType.asString()) ||
                    bushType.asString() == V::GEM_TYPE_ANY)
                    fail(name + ".bushType", "a bush needs the colour it spreads, not " + bushType.toJSON());
            } else if (!bushType.isNullish()) {
                fail(name + ".bushType", "only a bush has a bushType");
            }

            bool xOk = coordinate(gem, name, "gridX");
            bool yOk = coordinate(gem, name, "gridY");
            if (!xOk || !yOk) continue;
            int x = static_cast<int>(gem.get("gridX").asNumber());
            int y = static_cast<int>(gem.get("gridY").asNumber());
            std::size_t cell = static_cast<std::size_t>(SIDE * y + x);
            if (cellsRead_ && holes_[cell]) {
                fail(name, "stands on the hole at " + at(x, y));
                continue;
            }
            if (standing[cell] >= 0) {
                fail(name, "stands at " + at(x, y) + " like " +
                               indexed("gems", static_cast<std::size_t>(standing[cell])));
                continue;
            }
            standing[cell] = static_cast<int>(i);
            if (type != V::GEM_TYPE_ANY && matchable) placed.push_back({type, x, y});
        }
        checkSettled(placed);
    }

    // Sources give every position: a gem left at the default (0, 0) is most likely a slip.
    bool coordinate(const Value& gem, const std::string& name, const char* key) {
        if (gem.has(key)) return whole(gem.get(key), name + "." + key, 0, SIDE - 1);
        fail(name + "." + key, "is missing");
        return false;
    }

    // The set-up re-draws placeholders until no line stands, but never changes a placed kind: placed
    // gems that already make a line or a square among themselves would keep it settling forever.
    void checkSettled(const std::vector<PlacedGem>& placed) {
        std::vector<std::string> board(CELL_COUNT);
        for (const auto& g : placed) board[static_cast<std::size_t>(SIDE * g.y + g.x)] = g.type;
        auto kindAt = [&](int x, int y) -> const std::string& {
            static const std::string none;
            return x < SIDE && y < SIDE ? board[static_cast<std::size_t>(SIDE * y + x)] : none;
        };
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
        if (scores->size() != SCORE_COUNT) {
            fail("scores",
                 "has " + std::to_string(scores->size()) + " thresholds instead of 3 (one per star)");
            return;
        }
        for (std::size_t i = 0; i < SCORE_COUNT; ++i)
            if (!whole((*scores)[i], indexed("scores", i), 0, UINT32_MAX_D)) return;
        for (std::size_t i = 1; i < SCORE_COUNT; ++i)
            if ((*scores)[i].asNumber() <= (*scores)[i - 1].asNumber())
                fail(indexed("scores", i),
                     "must rise: " + (*scores)[i].toJSON() + " follows " + (*scores)[i - 1].toJSON());
    }

    void checkObjectives() {
        if (record_.get("drops").isObject() && cellsRead_ && !hasDropCell_)
            fail("drops", "nothing can be collected: no cell is a drop cell");
    }

    void checkNumbers() {
        auto each = [&](const char* key, auto check) {
            Value v = record_.get(key);
            if (!v.isUndefined()) check(v, std::string(key));
        };
        each("gemsPlates", [&](const Value& v, const std::string& f) { real(v, f, 0, 1); });
        each("flamesRate", [&](const Value& v, const std::string& f) { real(v, f, 0, 1); });
        each("dropsMinGems", [&](const Value& v, const std::string& f) { whole(v, f, 0, INT32_MAX_D); });
        each("dropsSameGems", [&](const Value& v, const std::string& f) { whole(v, f, 1, INT32_MAX_D); });
        for (const char* key : {"flames", "bubbles", "iceCubes"})
            each(key, [&](const Value& v, const std::string& f) { whole(v, f, 0, UINT32_MAX_D); });
        each("moves", [&](const Value& v, const std::string& f) { limit(v, f, true); });
        each("time", [&](const Value& v, const std::string& f) { limit(v, f, false); });
        each("difficulty", [&](const Value& v, const std::string& f) { real(v, f, 0, 1e9); });
    }
};

}  // namespace

std::vector<LevelChecker::Problem> LevelChecker::check(const rt::Value& record) {
    return RecordCheck(record).run();
}

bool LevelChecker::isMatchableKind(const std::string& kind) {
    static const std::set<std::string_view> unmatchable = {
        V::GEM_TYPE_BOMB,      V::GEM_TYPE_BOX_1,     V::GEM_TYPE_BOX_2,     V::GEM_TYPE_BOX_3,
        V::GEM_TYPE_BOX_4,     V::GEM_TYPE_BOX_5,     V::GEM_TYPE_BOX_99,    V::GEM_TYPE_PLATE,
        V::GEM_TYPE_SOAP,      V::GEM_TYPE_BUSH,      V::GEM_TYPE_SPREADER,  V::GEM_TYPE_SPREADER_LOCK,
        V::GEM_OLDSHOE,        V::GEM_OLDSOCK,        V::GEM_SHOE_BLACK,     V::GEM_SHOE_RED,
        V::GEM_RING,           V::GEM_TYPE_MACHINE,   V::GEM_TYPE_MACHINE_1, V::GEM_TYPE_MACHINE_2,
        V::GEM_TYPE_MACHINE_3, V::GEM_TYPE_MACHINE_4, V::GEM_TYPE_MACHINE_5};
    return unmatchable.count(kind) == 0;
}

bool LevelChecker::isDroppableKind(const std::string& kind) {
    return kind == V::GEM_OLDSHOE || kind == V::GEM_OLDSOCK;
}

}  // namespace levelc
