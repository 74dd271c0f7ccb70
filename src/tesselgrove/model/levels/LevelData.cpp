#include "tesselgrove/model/levels/LevelData.h"

#include "lib/utils/JSONUtils.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/levels/LevelRules.h"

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
    if (gridCells.data() != cellIceList_ || gridCells.size() != cellIceCount_) {
        std::uint32_t sum = 0;
        for (const auto& c : gridCells)
            if (c) sum += c->ice;
        cellIce_ = sum;
        cellIceList_ = gridCells.data();
        cellIceCount_ = gridCells.size();
    }
    return cellIce_;
}

// ---- Reading and checking ---------------------------------------------------------------------

namespace {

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

std::shared_ptr<LevelData> LevelData::map(const rt::Value& record, std::uint32_t levelId,
                                          std::shared_ptr<lib::Err>& error) {
    if ((error = checkRecord(record, levelId))) return nullptr;
    auto fresh = std::make_shared<LevelData>();
    try {
        lib::JSONUtils::fromJSON(fresh, record);
    } catch (const rt::Thrown& e) {
        error = fault(levelId, "record", "the record cannot be read: " + e.value.toString());
        return nullptr;
    }
    return fresh;
}

std::shared_ptr<lib::Err> LevelData::read(const rt::Value& record, std::uint32_t levelId) {
    std::shared_ptr<lib::Err> error;
    auto fresh = map(record, levelId, error);
    if (!fresh) return error;
    if ((error = fresh->validate(levelId))) return error;
    *this = *fresh;
    return nullptr;
}

std::shared_ptr<lib::Err> LevelData::validate(std::uint32_t levelId) const {
    const auto problems = LevelRules::check(*this);
    if (problems.empty()) return nullptr;
    return fault(levelId, problems.front().field, problems.front().field + ": " + problems.front().reason);
}

}  // namespace tesselgrove
