#include "tesselgrove/model/levels/LevelData.h"

#include <set>

#include "lib/utils/JSONUtils.h"
#include "tesselgrove/model/Grid.h"

namespace tesselgrove {

RT_DEFINE_CLASS(LevelData, rt::Instance) {
    c.annotate("ToJSON", {{"attributes",
                           "mission,gridCells,gems,gemsAvailable,gemsPlates,gemsGenerated,scores,picks,drops,"
                           "dropsMinGems,dropsSameGems,flames,flamesRate,bubbles,iceCubes,moves,time,difficulty"}});
    RT_VARIABLE(mission);
    RT_VARIABLE(gridCells);
    RT_VARIABLE(gems);
    RT_VARIABLE(gemsAvailable);
    RT_VARIABLE(gemsPlates);
    RT_VARIABLE(gemsGenerated);
    RT_VARIABLE(scores);
    RT_VARIABLE(picks, "Object");
    RT_VARIABLE(drops, "Object");
    RT_VARIABLE(dropsMinGems);
    RT_VARIABLE(dropsSameGems);
    RT_VARIABLE(flames);
    RT_VARIABLE(flamesRate);
    RT_VARIABLE(bubbles);
    RT_VARIABLE(iceCubes);
    RT_VARIABLE(moves);
    RT_VARIABLE(time);
    RT_VARIABLE(difficulty);
    c.readonly("ice", &LevelData::ice);
}

std::shared_ptr<Gem> LevelData::getGem(std::int32_t x, std::int32_t y) const {
    for (const auto& g : gems)
        if (g && g->gridX == x && g->gridY == y) return g;
    return nullptr;
}

std::shared_ptr<GridCell> LevelData::getCell(std::int32_t x, std::int32_t y) const {
    if (!Grid::inBounds(x, y)) return nullptr;
    std::size_t i = static_cast<std::size_t>(Grid::CELLS * y + x);
    return i < gridCells.size() ? gridCells[i] : nullptr;
}

std::vector<std::shared_ptr<Gem>> LevelData::cloneGems() const {
    std::vector<std::shared_ptr<Gem>> out;
    out.reserve(gems.size());
    for (const auto& g : gems)
        if (g) out.push_back(g->clone());
    return out;
}

std::vector<std::shared_ptr<GridCell>> LevelData::cloneCells() const {
    std::vector<std::shared_ptr<GridCell>> out(Grid::CELL_COUNT);
    for (std::size_t i = 0; i < out.size() && i < gridCells.size(); ++i)
        if (gridCells[i]) out[i] = gridCells[i]->clone();
    return out;
}

std::uint32_t LevelData::ice() const {
    if (iceCubes > 0) return iceCubes;
    std::uint32_t sum = 0;
    for (const auto& c : gridCells)
        if (c) sum += c->ice;
    return sum;
}

// ---- Reading and checking ---------------------------------------------------------------------

namespace {

std::string quoted(const std::string& s) { return rt::Value(s).toJSON(); }

std::string at(std::int32_t x, std::int32_t y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string entry(const char* field, std::size_t i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

}  // namespace

std::shared_ptr<lib::Err> LevelData::fault(std::uint32_t levelId, const std::string& field, const std::string& what) {
    rt::Value data = rt::Value::object({{"level", levelId},
                                        {"field", field},
                                        {"reason", "level " + std::to_string(levelId) + ": " + what}});
    return std::make_shared<lib::Err>(lib::Err::INVALID_DATA, data);
}

// What the mapper would smooth over: lists and keyed objects of another kind, and entries of the
// cell and gem lists that are not records.
std::shared_ptr<lib::Err> LevelData::checkRecord(const rt::Value& record, std::uint32_t levelId) {
    if (!record.isObject()) return fault(levelId, "record", "the record is not an object but " + record.toJSON());
    for (const char* field : {"gridCells", "gems", "gemsAvailable", "gemsGenerated", "scores"}) {
        rt::Value v = record.get(field);
        if (!v.isNullish() && !v.isArray() && !v.isObject())
            return fault(levelId, field, std::string(field) + " is not a list but " + v.toJSON());
    }
    for (const char* field : {"picks", "drops"}) {
        rt::Value v = record.get(field);
        if (!v.isNullish() && !v.isObject())
            return fault(levelId, field, std::string(field) + " is not a keyed object but " + v.toJSON());
    }
    rt::Value cells = record.get("gridCells");
    if (cells.isArray())
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (!cells[i].isNullish() && !cells[i].isObject())
                return fault(levelId, "gridCells", entry("gridCells", i) + " is neither a cell record nor null");
    rt::Value placed = record.get("gems");
    if (placed.isArray())
        for (std::size_t i = 0; i < placed.size(); ++i)
            if (!placed[i].isObject()) return fault(levelId, "gems", entry("gems", i) + " is not a gem record");
    return nullptr;
}

std::shared_ptr<lib::Err> LevelData::read(const rt::Value& record, std::uint32_t levelId) {
    if (auto err = checkRecord(record, levelId)) return err;
    auto fresh = std::make_shared<LevelData>();
    try {
        lib::JSONUtils::fromJSON(fresh, record);
    } catch (const rt::Thrown& e) {
        return fault(levelId, "record", "the record cannot be read: " + e.value.toString());
    }
    if (auto err = fresh->validate(levelId)) return err;
    *this = *fresh;
    return nullptr;
}

std::shared_ptr<lib::Err> LevelData::validate(std::uint32_t levelId) const {
    if (gridCells.size() != Grid::CELL_COUNT)
        return fault(levelId, "gridCells",
                     "gridCells has " + std::to_string(gridCells.size()) + " entries instead of " +
                         std::to_string(Grid::CELL_COUNT));

    if (scores.size() < MIN_SCORES)
        return fault(levelId, "scores",
                     "scores has " + std::to_string(scores.size()) + " thresholds, at least " +
                         std::to_string(MIN_SCORES) + " are needed");
    for (std::size_t i = 1; i < scores.size(); ++i)
        if (scores[i] <= scores[i - 1])
            return fault(levelId, "scores",
                         "scores do not rise: " + entry("scores", i) + " is " + std::to_string(scores[i]) +
                             " after " + std::to_string(scores[i - 1]));

    if (gemsAvailable.empty()) return fault(levelId, "gemsAvailable", "gemsAvailable is empty");
    for (std::size_t i = 0; i < gemsAvailable.size(); ++i)
        if (gemsAvailable[i].empty() || gemsAvailable[i] == GameVocabulary::GEM_TYPE_ANY)
            return fault(levelId, "gemsAvailable",
                         entry("gemsAvailable", i) + " is not a colour: " + quoted(gemsAvailable[i]));
    for (std::size_t i = 0; i < gemsGenerated.size(); ++i)
        if (gemsGenerated[i].empty())
            return fault(levelId, "gemsGenerated", entry("gemsGenerated", i) + " is an empty kind");

    std::set<std::string, std::less<>> named(gemsAvailable.begin(), gemsAvailable.end());
    named.insert(gemsGenerated.begin(), gemsGenerated.end());
    for (const rt::Value* objective : {&picks, &drops})
        if (objective->isObject())
            for (const auto& [kind, count] : objective->asObject()) named.insert(kind);
    auto known = [&](const std::string& kind) { return GameVocabulary::isFixedKind(kind) || named.count(kind) > 0; };

    std::vector<int> standing(Grid::CELL_COUNT, -1);
    for (std::size_t i = 0; i < gems.size(); ++i) {
        const auto& g = gems[i];
        std::string name = entry("gems", i);
        if (!g) return fault(levelId, "gems", name + " is not a gem record");
        if (!Grid::inBounds(g->gridX, g->gridY))
            return fault(levelId, "gems", name + " stands off the board at " + at(g->gridX, g->gridY));
        std::size_t cell = static_cast<std::size_t>(Grid::CELLS * g->gridY + g->gridX);
        if (!gridCells[cell]) return fault(levelId, "gems", name + " stands on a hole at " + at(g->gridX, g->gridY));
        if (standing[cell] >= 0)
            return fault(levelId, "gems",
                         name + " stands at " + at(g->gridX, g->gridY) + " like " +
                             entry("gems", static_cast<std::size_t>(standing[cell])));
        standing[cell] = static_cast<int>(i);
        if (!known(g->type)) return fault(levelId, "gems", name + " has the unknown kind " + quoted(g->type));
        if (g->power && !GameVocabulary::isPower(*g->power))
            return fault(levelId, "gems", name + " has the unknown power " + quoted(*g->power));
        if (g->bushType && !known(*g->bushType))
            return fault(levelId, "gems", name + " has the unknown bushType " + quoted(*g->bushType));
    }
    return nullptr;
}

}  // namespace tesselgrove
