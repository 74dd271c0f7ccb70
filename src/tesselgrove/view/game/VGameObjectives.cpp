/*
 * Turns a level's goals into a list of counters and keeps them in step with a running game. Call
 * setup first to build the objectives, then setupGame to subscribe to the grid's signals and fill
 * in the current values. Counter values change only through updateObjectives, while the signals
 * just launch flying icon copies. Each objective sits in one ordered list for layout and is also
 * reachable by its kind or gem type, so both views must be filled and emptied together.
 */
#include "tesselgrove/view/game/VGameObjectives.h"

#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/game/VGameObjective.h"

namespace tesselgrove {

VGameObjectives::VGameObjectives(std::shared_ptr<VGameHost> host, std::uint32_t color)
    : _host(std::move(host)), _color(color) {}

VGameObjectives::~VGameObjectives() {
    unlisten();
}

std::shared_ptr<rt::Texture> VGameObjectives::gemTexture(const std::string& type) const {
    auto texture = _host->gridTexture("gem_" + type);
    return texture ? texture : _host->gridTexture("gem_any");
}

std::shared_ptr<VGameObjective> VGameObjectives::addObjective(std::shared_ptr<rt::Texture> texture,
                                                              const std::string& text) {
    // The objective joins the display tree and the layout list here; the caller stores the
    // returned pointer under its kind, which is how updates and flights find it.
    auto objective = std::make_shared<VGameObjective>(_host, std::move(texture), text);
    addChild(objective);
    _objectives.push_back(objective);
    return objective;
}

void VGameObjectives::removeObjectives() {
    for (auto& objective : _objectives) removeChild(objective, true);
    _objectives.clear();
    _objectivePicks.clear();
    _objectiveDrops.clear();
    // These pointers and the maps share ownership with the list. Any left set would keep a removed
    // objective alive and still receiving values.
    _objectiveIce = _objectiveFlames = _objectiveBubbles = _objectiveScore = nullptr;
}

void VGameObjectives::setup(std::shared_ptr<Level> level) {
    removeObjectives();
    _level = std::move(level);
    if (_level && _level->levelData) {
        const LevelData& data = *_level->levelData;
        // The count is cut to a whole number, so 12 gives "x12".
        const auto times = [](double n) { return "x" + std::to_string(static_cast<long long>(n)); };
        if (const auto ice = data.ice(); ice > 0) _objectiveIce = addObjective(_host->gridTexture("cell_ice_broken"), times(ice));
        if (data.flames > 0) _objectiveFlames = addObjective(_host->gridTexture("flame"), times(data.flames));
        if (data.bubbles > 0) _objectiveBubbles = addObjective(_host->gridTexture("bubble"), times(data.bubbles));
        if (data.picks.isObject())
            for (const auto& [type, count] : data.picks.asObject()) {
                // A count of -1 means every gem of the type, which has no fixed number to show, so
                // the label stays empty until the first update writes the gems left.
                const double n = count.numberOr(0);
                _objectivePicks[type] = addObjective(gemTexture(type), n == -1 ? std::string() : times(n));
            }
        if (data.drops.isObject())
            for (const auto& [type, count] : data.drops.asObject())
                _objectiveDrops[type] = addObjective(gemTexture(type), times(count.numberOr(0)));
        if (_level->isScoreObjective())
            _objectiveScore = addObjective(_host->gridTexture("score_threshold_0"), _host->number(_level->minScore()));
    }
    // Positions are set only by this call, so it has to follow the last addObjective.
    setOrientation(VGameHost::PORTRAIT);
}

void VGameObjectives::setupGame(std::shared_ptr<Game> game, std::shared_ptr<VGame> vgame) {
    // The old slots go first, because the ids and the grid they belong to are overwritten below.
    unlisten();
    _game = std::move(game);
    _vgame = vgame;
    if (_game && _game->grid) {
        // The grid is remembered separately and weakly, so unlisten reaches the one that issued
        // the slot ids without keeping it alive.
        _grid = _game->grid;
        // The handlers hold the panel weakly, so the grid's signals do not keep it alive.
        std::weak_ptr<VGameObjectives> weak = std::static_pointer_cast<VGameObjectives>(self());
        _gemsSlot = _game->grid->signalObjectiveGems.add([weak](const Grid::GemList& gems, double dieTime) {
            if (auto panel = weak.lock()) panel->gemObjectives(gems, dieTime);
        });
        _cellsSlot = _game->grid->signalObjectiveCells.add([weak](const Grid::CellList& cells, double dieTime) {
            if (auto panel = weak.lock()) panel->iceObjectives(cells, dieTime);
        });
    }
    updateObjectives(_game);
}

void VGameObjectives::unlisten() {
    // If the grid is already gone there is nothing to remove and the ids are just dropped.
    // Resetting them makes repeated calls harmless, which the destructor relies on after clearup.
    if (auto grid = _grid.lock()) {
        if (_gemsSlot) grid->signalObjectiveGems.remove(*_gemsSlot);
        if (_cellsSlot) grid->signalObjectiveCells.remove(*_cellsSlot);
    }
    _gemsSlot.reset();
    _cellsSlot.reset();
    _grid.reset();
}

void VGameObjectives::clearup() {
    if (!_game) return;
    removeObjectives();
    unlisten();
    _game.reset();
    _vgame.reset();
}

void VGameObjectives::setOrientation(const std::string& o) {
    _orientation = o;
    const bool portrait = o == VGameHost::PORTRAIT;
    for (std::size_t i = 0; i < _objectives.size(); ++i) {
        auto& objective = *_objectives[i];
        // The objective must turn first, since its layout size depends on its orientation.
        objective.setOrientation(o);
        const unsigned w = objective.layoutWidth(), h = objective.layoutHeight();
        objective.setPivotX(w >> 1);
        objective.setPivotY(h >> 1);
        // In portrait each objective is 170 wide, so the centres fall at x 85, 255 and so on.
        // Otherwise each is 105 high with a gap of 10, giving centres at y 57.5 and 172.5 in a
        // column centred on x 0.
        if (portrait)
            objective.setPosition((i + 0.5) * w, h >> 1);
        else
            objective.setPosition(0, (h + 10) * (i + 0.5));
    }
}

unsigned VGameObjectives::layoutWidth() const {
    if (_objectives.empty()) return 0;
    // The first objective can stand for the others because the size depends only on the
    // orientation they share.
    const unsigned w = _objectives.front()->layoutWidth();
    return _orientation == VGameHost::PORTRAIT ? static_cast<unsigned>(_objectives.size()) * w : w;
}

unsigned VGameObjectives::layoutHeight() const {
    if (_objectives.empty()) return 0;
    const unsigned h = _objectives.front()->layoutHeight();
    return _orientation == VGameHost::PORTRAIT ? h : static_cast<unsigned>(_objectives.size()) * h;
}

void VGameObjectives::updateObjectives(const std::shared_ptr<Game>& game, bool cross, double time) {
    if (!game || !_level || !_level->levelData) return;
    const LevelData& data = *_level->levelData;
    // A type with no entry in the game's counts reads as 0.
    const auto count = [](const Game::Counts& counts, const std::string& type) -> double {
        const auto found = counts.find(type);
        return found == counts.end() ? 0 : found->second;
    };
    if (_objectiveIce) _objectiveIce->setValue(game->iceTotal, data.ice(), cross, time);
    if (_objectiveFlames) _objectiveFlames->setValue(game->flamesTotal, data.flames, cross, time);
    if (_objectiveBubbles) _objectiveBubbles->setValue(game->bubblesTotal, data.bubbles, cross, time);
    for (const auto& [type, objective] : _objectivePicks) {
        const double goal = data.picks.get(type).numberOr(0);
        // Ordinary picks count upwards from the game's tally, but a goal of -1 takes the gems of
        // that type still on the grid, or 0 without a grid. With 14 left, the objective receives
        // 14 and is met at 0.
        const double value =
            goal == -1 ? (game->grid ? game->grid->nbType(type) : 0) : count(game->pickedByType, type);
        objective->setValue(value, goal, cross, time);
    }
    for (const auto& [type, objective] : _objectiveDrops)
        objective->setValue(count(game->droppedByType, type), data.drops.get(type).numberOr(0), cross, time);
    if (_objectiveScore) _objectiveScore->setValue(game->score(), _level->minScore(), cross, time);
}

void VGameObjectives::flyFrom(VGameObjective& objective, std::int32_t gridX, std::int32_t gridY, double dieTime) {
    auto vgame = _vgame.lock();
    if (!vgame) return;
    const rt::Point onScreen(vgame->toPixelsX(gridX), vgame->toPixelsY(gridY));
    // The cell is converted from the game view's pixels to global and then to the objective's own
    // coordinates, because the flying copy becomes the objective's child.
    objective.objectiveFrom(objective.globalToLocal(vgame->localToGlobal(onScreen)), dieTime);
}

void VGameObjectives::gemObjectives(const Grid::GemList& gems, double dieTime) {
    const auto find = [](const auto& map, const std::string& type) -> VGameObjective* {
        const auto found = map.find(type);
        return found == map.end() ? nullptr : found->second.get();
    };
    for (const auto& gem : gems) {
        if (!gem) continue;
        VGameObjective* target = nullptr;
        // The first matching kind wins, with no fallback. A flaming gem flies only to the flames
        // objective, so in a level without one it launches nothing, even when its type is among
        // the picks.
        if (gem->isFlaming())
            target = _objectiveFlames.get();
        else if (gem->isDroppable())
            target = find(_objectiveDrops, gem->type);
        else if (gem->isFloating())
            target = _objectiveBubbles.get();
        else
            target = find(_objectivePicks, gem->type);
        if (target) flyFrom(*target, gem->gridX, gem->gridY, dieTime);
    }
}

void VGameObjectives::iceObjectives(const Grid::CellList& cells, double dieTime) {
    if (!_objectiveIce) return;
    // Each listed cell launches its own copy, so a cell listed twice sends two.
    for (const auto& cell : cells)
        if (cell) flyFrom(*_objectiveIce, cell->gridX, cell->gridY, dieTime);
}

}  // namespace tesselgrove
