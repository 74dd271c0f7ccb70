// The definition of one level, read from its record in the level files. The board is built from
// clones of its cells and gems, so the definition itself never changes during play.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/Err.h"
#include "runtime/ClassInfo.h"
#include "runtime/Value.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GridCell.h"

namespace tesselgrove {

class LevelData : public rt::Instance {
    RT_CLASS(LevelData, "tesselgrove.model.levels")

    std::string mission{GameVocabulary::MISSION_DEFAULT};
    std::vector<std::shared_ptr<GridCell>> gridCells;  // index 9*y + x; null is a hole
    std::vector<std::shared_ptr<Gem>> gems;            // the placed gems, in file order
    std::vector<std::string> gemsAvailable;
    double gemsPlates = 0;
    std::vector<std::string> gemsGenerated;
    std::vector<std::uint32_t> scores;  // the three star thresholds, lowest first
    rt::Value picks = rt::Value::null();  // kind -> count, -1 for every gem of the kind
    rt::Value drops = rt::Value::null();  // droppable kind -> count
    std::int32_t dropsMinGems = 10;
    std::int32_t dropsSameGems = 2;
    std::uint32_t flames = 0;
    double flamesRate = 0;
    std::uint32_t bubbles = 0;
    std::uint32_t iceCubes = 0;
    std::int32_t moves = -1;  // -1: no move limit
    double time = -1;         // seconds; -1: no time limit
    double difficulty = 1;

    // The first placed gem at (x, y), or null.
    std::shared_ptr<Gem> getGem(std::int32_t x, std::int32_t y) const;
    // The cell record at (x, y); null for a hole and off the board.
    std::shared_ptr<GridCell> getCell(std::int32_t x, std::int32_t y) const;
    std::vector<std::shared_ptr<Gem>> cloneGems() const;
    // 81 entries: a clone of each cell, null for a hole.
    std::vector<std::shared_ptr<GridCell>> cloneCells() const;
    // The ice objective: iceCubes when above 0, else the sum of the cells' ice. The sum is counted
    // once per cell list (a list replaced or resized is counted again): the cells of a definition
    // keep their ice, as the board plays on clones.
    std::uint32_t ice() const;

    // Reads a whole level record (a plain object from a level file) into this definition. The record
    // is read into a fresh definition and checked against the level rules (LevelRules) first; a
    // record that breaks one leaves this definition as it was and gives an Err "invalidData" whose
    // data holds `level`, `field` and a `reason` text naming both. Null on success.
    std::shared_ptr<lib::Err> read(const rt::Value& record, std::uint32_t levelId);

    // A fresh definition mapped from a record, before the level rules: null with `error` set when
    // the record is no object, holds a list, keyed object or record as another kind, or cannot be
    // mapped.
    static std::shared_ptr<LevelData> map(const rt::Value& record, std::uint32_t levelId,
                                          std::shared_ptr<lib::Err>& error);

    // The first level rule the definition breaks, as read() reports it; null when it keeps them all.
    std::shared_ptr<lib::Err> validate(std::uint32_t levelId) const;

private:
    // The cells' ice sum and the list it was counted from; the defaults hold for an empty list.
    mutable std::uint32_t cellIce_ = 0;
    mutable const void* cellIceList_ = nullptr;
    mutable std::size_t cellIceCount_ = 0;

    static std::shared_ptr<lib::Err> fault(std::uint32_t levelId, const std::string& field,
                                           const std::string& what);
    static std::shared_ptr<lib::Err> checkRecord(const rt::Value& record, std::uint32_t levelId);
};

}  // namespace tesselgrove
